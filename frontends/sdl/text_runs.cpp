#include "frontends/sdl/text_runs.hpp"

#include <fribidi.h>

#include <algorithm>
#include <climits>

namespace {

struct Range {
  char32_t first, last;
};
// The same ranges as scripts/subset_fonts.py cuts the faces to.
constexpr Range kArabic[] = {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};
constexpr Range kJapanese[] = {{0x3000, 0x30FF}, {0x31F0, 0x31FF}, {0x3400, 0x4DBF},
                               {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF}};

template <size_t N>
bool In(const Range (&ranges)[N], char32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges), [c](Range r) { return c >= r.first && c <= r.last; });
}

// LRI, RLI, FSI and PDI: they set the direction of what they hold and are drawn as nothing.
bool IsIsolate(char32_t c) { return c >= 0x2066 && c <= 0x2069; }

bool IsLetter(FriBidiCharType type) { return FRIBIDI_IS_STRONG(type) != 0; }

// Each character's face: its script's, or for a sign, digit or space that of the letters
// beside it, where that face draws it.
std::vector<Face> FacesOf(const std::vector<FriBidiChar>& text, const std::vector<FriBidiCharType>& types,
                          const std::function<bool(Face, char32_t)>& hasGlyph) {
  std::vector<Face> faces(text.size(), Face::kLatin);
  std::vector<bool> own(text.size(), false);
  for (size_t i = 0; i < text.size(); ++i) {
    faces[i] = ScriptFaceOf(text[i]);
    own[i] = faces[i] != Face::kLatin || IsLetter(types[i]);
  }
  const auto first = std::find(own.begin(), own.end(), true);
  Face around = first == own.end() ? Face::kLatin : faces[static_cast<size_t>(first - own.begin())];
  for (size_t i = 0; i < text.size(); ++i) {
    if (own[i]) {
      around = faces[i];
    } else {
      faces[i] = around != Face::kLatin && hasGlyph(around, text[i]) ? around : Face::kLatin;
    }
  }
  return faces;
}

std::string Utf8(const FriBidiChar* text, size_t length) {
  std::string out(length * 4 + 1, '\0');
  out.resize(static_cast<size_t>(fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, text,
                                                             static_cast<FriBidiStrIndex>(length), out.data())));
  return out;
}

}  // namespace

std::u32string Characters(std::string_view utf8) {
  std::vector<FriBidiChar> text(utf8.size());
  text.resize(static_cast<size_t>(fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                             static_cast<FriBidiStrIndex>(utf8.size()), text.data())));
  return {text.begin(), text.end()};
}

Face ScriptFaceOf(char32_t c) {
  if (In(kArabic, c)) return Face::kArabic;
  if (In(kJapanese, c)) return Face::kJapanese;
  return Face::kLatin;
}

std::vector<TextRun> VisualRuns(std::string_view line, const std::function<bool(Face, char32_t)>& hasGlyph,
                                bool rightToLeft) {
  if (line.empty()) return {};
  if (!rightToLeft && std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return {{std::string(line), Face::kLatin, false}};
  const std::u32string characters = Characters(line);
  const std::vector<FriBidiChar> text(characters.begin(), characters.end());
  const auto length = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi_get_bidi_types(text.data(), length, types.data());
  fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
  FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
  const std::vector<Face> faces = FacesOf(text, types, hasGlyph);

  struct Span {
    size_t start, end;
    FriBidiLevel level;
  };
  std::vector<Span> spans;
  for (size_t i = 0; i < text.size(); ++i) {
    // An isolate is a span of its own: its level keeps apart what it bounds as they turn round.
    const bool isolate = IsIsolate(text[i]) || (i > 0 && IsIsolate(text[i - 1]));
    if (spans.empty() || isolate || levels[i] != spans.back().level || faces[i] != faces[spans.back().start])
      spans.push_back({i, i, levels[i]});
    spans.back().end = i + 1;
  }
  // From the highest level down to the lowest odd one, each stretch of spans at that level or
  // above turns round; inside a span, the shaping of its direction orders its characters.
  int highest = 0, lowestOdd = INT_MAX;
  for (const Span& s : spans) {
    highest = std::max(highest, static_cast<int>(s.level));
    if (s.level % 2 == 1) lowestOdd = std::min(lowestOdd, static_cast<int>(s.level));
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level)
    for (auto it = spans.begin(); it != spans.end();) {
      if (it->level < level) {
        ++it;
        continue;
      }
      auto end = std::find_if(it, spans.end(), [level](const Span& s) { return s.level < level; });
      std::reverse(it, end);
      it = end;
    }

  std::vector<TextRun> runs;
  for (const Span& s : spans)
    if (!IsIsolate(text[s.start])) runs.push_back({Utf8(&text[s.start], s.end - s.start), faces[s.start], s.level % 2 == 1});
  return runs;
}
