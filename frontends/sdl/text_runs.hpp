#pragma once
// A line of text as the runs it is drawn in: split where the face or the direction changes
// (FriBidi's levels), in the order they stand on screen from left to right, so that Arabic
// reads right to left with its numbers and Latin words still left to right inside it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The characters of UTF-8 text; a byte that starts none is U+FFFD.
std::u32string Characters(std::string_view utf8);

enum class Face : uint8_t { kLatin, kArabic, kJapanese };
inline constexpr int kFaceCount = 3;

// The face a character's script needs, or kLatin for a letter of any other script; a sign, a
// digit or a space (which take the face of the text around them) also gives kLatin.
Face ScriptFaceOf(char32_t c);

struct TextRun {
  std::string utf8;  // in reading order
  Face face;
  bool rightToLeft;  // shaped and drawn from right to left
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// `hasGlyph` says whether a face draws a character: a sign or a space stays in the face of the
// letters before it (after it, at the start) where that face has it, and is DejaVu's otherwise.
// The line is a paragraph read right to left or left to right as `rightToLeft` says (the
// layout's, from the language), whatever its first letter.
std::vector<TextRun> VisualRuns(std::string_view line, const std::function<bool(Face, char32_t)>& hasGlyph,
                                bool rightToLeft);
