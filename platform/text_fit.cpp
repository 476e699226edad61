#include "platform/text_fit.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/components.hpp"
#include "platform/painter.hpp"
#include "platform/quoted_text.hpp"

namespace {

// The first character of UTF-8 text as a code point (a stray byte as itself).
char32_t FirstCharacter(std::string_view s, size_t& bytes) {
  bytes = std::max<size_t>(1, CharacterBytes(s));
  const auto b = static_cast<unsigned char>(s[0]);
  if (bytes == 1) return b;
  char32_t c = b & (0xFF >> (bytes + 1));
  for (size_t i = 1; i < bytes; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

// Chinese and Japanese write no spaces: a line may break between any two of their characters.
bool WrittenWithoutSpaces(char32_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); }

// What may not start a line in Japanese: closing signs, the long vowel, the small kana.
bool ClosesLine(char32_t c) {
  constexpr std::u32string_view kClosing = U"、。，．！？」』）〕】〉》・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
  return kClosing.find(c) != std::u32string_view::npos;
}

// The text cut into the pieces that stay on one line: each piece keeps the space it ends with.
// A '\n' of the text ends a piece and marks a break that must stay.
struct Piece {
  std::string text;
  bool breakAfter = false;  // a line break the text holds
};

std::vector<Piece> Pieces(std::string_view text) {
  std::vector<Piece> pieces(1);
  char32_t last = 0;
  for (size_t at = 0, bytes = 0; at < text.size(); at += bytes) {
    const char32_t c = FirstCharacter(text.substr(at), bytes);
    if (c == '\n') {
      pieces.back().breakAfter = true;
      pieces.emplace_back();
      last = 0;
      continue;
    }
    const bool breaks = last != 0 && !ClosesLine(c) && (last == ' ' || WrittenWithoutSpaces(last) || WrittenWithoutSpaces(c));
    if (breaks && c != ' ' && !pieces.back().text.empty()) pieces.emplace_back();
    pieces.back().text.append(text.substr(at, bytes));
    last = c;
  }
  return pieces;
}

std::string TrimmedEnd(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The pieces in lines no wider than `width` where a piece allows, filled greedily.
std::vector<std::string> Lines(const std::vector<Piece>& pieces, float width, float size, bool bold, Painter& m) {
  std::vector<std::string> lines{""};
  for (const Piece& p : pieces) {
    const std::string joined = lines.back() + p.text;
    if (lines.back().empty() || m.MeasureText(TrimmedEnd(joined), size, bold).x <= width)
      lines.back() = joined;
    else
      lines.push_back(p.text);
    if (p.breakAfter) lines.emplace_back();
  }
  for (std::string& line : lines) line = TrimmedEnd(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

}  // namespace

FittedText FitText(const std::string& text, Vec2 box, float size, bool bold, int maxLines,
                   std::span<const float> scale, Painter& measurer) {
  // Most texts fit on one line as they are, and every frame fits every label: one measure.
  if (text.find('\n') == std::string::npos && measurer.MeasureText(text, size, bold).x <= box.x)
    return {text, size, true};
  std::vector<float> sizes{size};
  for (auto it = scale.rbegin(); it != scale.rend(); ++it)
    if (*it < size) sizes.push_back(*it);
  const std::vector<Piece> pieces = Pieces(text);
  FittedText fitted;
  for (float s : sizes) {
    const std::vector<std::string> lines =
        maxLines > 1 ? Lines(pieces, box.x, s, bold, measurer) : std::vector<std::string>{text};
    fitted = {Joined(lines), s, false};
    const Vec2 extent = measurer.MeasureText(fitted.text, s, bold);
    // One line needs only the width: a label's box is often no taller than its text.
    fitted.fits = static_cast<int>(lines.size()) <= std::max(1, maxLines) && extent.x <= box.x &&
                  (lines.size() == 1 || extent.y <= box.y);
    if (fitted.fits) return fitted;
  }
  return fitted;
}

FittedText FitLabel(const Label& label, Vec2 box, Painter& measurer) {
  if (label.maxLines <= 1 && label.fitSizes.empty()) return {label.text, label.fontSize, true};
  return FitText(label.text, box, label.fontSize, label.bold, label.maxLines, label.fitSizes, measurer);
}
