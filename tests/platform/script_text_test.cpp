#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontends/sdl/software_screen.hpp"
#include "frontends/sdl/text_runs.hpp"

namespace {

// A face that has every character but the ones named (the Arabic face lacks '?' here).
bool FakeGlyphs(Face face, char32_t c) { return !(face == Face::kArabic && c == U'?'); }

TEST(TextRuns, SplitWhereTheFaceOrTheDirectionChangesInScreenOrder) {
  const Face L = Face::kLatin, A = Face::kArabic, J = Face::kJapanese;
  constexpr bool kLtr = false, kRtl = true;  // the paragraph's direction, the layout's
  struct Case {
    const char* line;
    bool rightToLeft;
    std::vector<TextRun> runs;  // left to right as drawn
  } cases[] = {
      {"Score 12", kLtr, {{"Score 12", L, false}}},
      {"Ünïtè ёж", kLtr, {{"Ünïtè ёж", L, false}}},
      {"سلام", kRtl, {{"سلام", A, true}}},
      // Numbers read left to right inside Arabic, which reads from the right.
      {"امتحان 12 من 30", kRtl, {{"30", A, false}, {" من ", A, true}, {"12", A, false}, {"امتحان ", A, true}}},
      // A left-to-right paragraph that starts in Latin keeps its Arabic word to the right.
      {"Sumtrail سلام", kLtr, {{"Sumtrail ", L, false}, {"سلام", A, true}}},
      {"سلام Sumtrail", kRtl, {{"Sumtrail", L, false}, {"سلام ", A, true}}},
      // A right-to-left paragraph reads from the right even when it starts in Latin or with a
      // number: the first word stands at the right.
      {"Sumtrail سلام", kRtl, {{"سلام", A, true}, {" ", L, true}, {"Sumtrail", L, false}}},
      {"A+", kRtl, {{"+", L, true}, {"A", L, false}}},
      {"A+", kLtr, {{"A+", L, false}}},
      // An isolated argument (as Fill puts one into a right-to-left sentence) keeps its own
      // direction, and the isolates are drawn as nothing.
      {"كان \u2068A-\u2069", kRtl, {{"A-", L, false}, {"كان ", A, true}}},
      {"\u2068A\u2069\u2068B\u2069", kRtl, {{"B", L, false}, {"A", L, false}}},
      // A sign the face lacks goes to DejaVu; the punctuation of the script stays in its face.
      {"سلام?", kRtl, {{"?", L, true}, {"سلام", A, true}}},
      {"أحسنت!", kRtl, {{"أحسنت!", A, true}}},
      {"試験 12 / 30", kLtr, {{"試験 12 / 30", J, false}}},
      {"よくできました！", kLtr, {{"よくできました！", J, false}}},
      {"Exam 試験", kLtr, {{"Exam ", L, false}, {"試験", J, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(VisualRuns(c.line, FakeGlyphs, c.rightToLeft), c.runs) << c.line << (c.rightToLeft ? " (rtl)" : "");
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class ScriptFaces : public ::testing::Test {
 protected:
  SoftwareScreen screen_;
  SdlPainter& painter() { return *screen_.painter(); }
};

// The faces compiled in draw every character of the samples, in both weights.
TEST_F(ScriptFaces, DrawEveryCharacterOfTheSamples) {
  ASSERT_NE(screen_.painter(), nullptr);
  const std::vector<std::string> samples = Lines(SUMTRAIL_SOURCE_DIR "/tests/platform/script_samples.txt");
  ASSERT_FALSE(samples.empty());
  for (const std::string& line : samples)
    for (bool bold : {false, true}) EXPECT_EQ(painter().MissingCharacters(line, bold), U"") << line << (bold ? " bold" : "");
  // The check sees a character no face has.
  EXPECT_EQ(painter().MissingCharacters("a\U0001F9A9b", false), U"\U0001F9A9");
}

// Arabic letters join: shaped, a word is narrower than its letters kept apart (U+200C), which
// take their wider standalone forms; unshaped, the two are alike.
TEST_F(ScriptFaces, ArabicIsShaped) {
  ASSERT_NE(screen_.painter(), nullptr);
  const float joined = painter().MeasureText("سلام", 40, false).x;
  const float apart = painter().MeasureText("س\u200cل\u200cا\u200cم", 40, false).x;
  EXPECT_GT(joined, 0);
  EXPECT_LT(joined, apart * 0.9f);
}

}  // namespace
