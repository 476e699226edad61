// Reading damaged or hostile JSON: a clear message with the place, never a throw or a deep recursion.
#include <gtest/gtest.h>

#include "platform/json_text.hpp"

namespace {

// Nested(2) gives "[[1]]". The depth must not be negative, since the cast to size_t would turn it
// into a huge length.
std::string Nested(int depth, std::string inner = "1") {
  return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

struct Refused {
  const char* what;
  std::string text;
  // A part of the expected message, not always the whole: the UTF-8 case leaves out the column.
  std::string error;
};

TEST(JsonText, RefusesWhatCannotBeReadAndSaysWhere) {
  // Lines and columns count from 1. The second comma in "syntax" is column 10, the cut-short text
  // fails one past its 11 characters, and an out-of-range number is placed at its first character.
  const Refused cases[] = {
      {"syntax", "{\n  \"a\": 1,,\n}", "malformed JSON at line 2, column 10"},
      {"cut short", "{\"a\": [1, 2", "malformed JSON at line 1, column 12"},
      {"number too large for a double", "{\"ads\": {\n \"x\": [1, 1e400]}}",
       "malformed JSON at line 2, column 11: the number 1e400 is out of range"},
      {"negative overflow", "-1e999", "malformed JSON at line 1, column 1: the number -1e999 is out of range"},
      {"one level too deep", Nested(kMaxJsonDepth + 1),
       "malformed JSON at line 1, column " + std::to_string(kMaxJsonDepth + 1) + ": nested deeper than " +
           std::to_string(kMaxJsonDepth) + " levels"},
      {"a hundred thousand arrays", Nested(100000), "nested deeper than"},
      {"deep objects, unterminated", std::string(100000, '{'), "nested deeper than"},
      {"invalid UTF-8", "[\"\xff\"]", "malformed JSON at line 1"},
      {"empty", "", "malformed JSON at line 1, column 1"},
  };
  for (const Refused& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseJsonText(c.text, error).has_value()) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(JsonText, ReadsDocumentsUpToTheDepthLimit) {
  std::string error;
  std::optional<nlohmann::json> deepest = ParseJsonText(Nested(kMaxJsonDepth), error);
  // Stops the test here on failure, because the next line dereferences the optional.
  ASSERT_TRUE(deepest.has_value()) << error;
  // dump() without an indent writes no whitespace, so the text must come back exactly.
  EXPECT_EQ(deepest->dump(), Nested(kMaxJsonDepth));

  // Brackets inside strings, escaped quotes among them, are text, not nesting.
  std::string text = "{\"k\": \"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\", \"n\": 1.5e300}";
  std::optional<nlohmann::json> strings = ParseJsonText(text, error);
  ASSERT_TRUE(strings.has_value()) << error;
  // 100 + 1 + 100: the escaped quote is two characters in the JSON but one once decoded.
  EXPECT_EQ((*strings)["k"].get<std::string>().size(), 201u);
}

}  // namespace
