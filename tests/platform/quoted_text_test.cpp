// Quoting outside text in messages: whole characters kept, everything else escaped.
#include <gtest/gtest.h>

#include <string>

#include "platform/quoted_text.hpp"

namespace {

struct QuoteCase {
  const char* name;
  std::string text;
  std::string quoted;
};

TEST(QuotedText, KeepsWholeCharactersAndEscapesTheRest) {
  const QuoteCase cases[] = {
      {"Plain", "7K2", "\"7K2\""},
      {"TwoBytes", "\xC3\xA9", "\"\xC3\xA9\""},
      {"ThreeBytes", "\xEF\xBC\x97", "\"\xEF\xBC\x97\""},  // a full-width 7
      {"FourBytes", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"ALeadByteAlone", "\xC3", "\"\\xC3\""},
      {"ALeadByteBeforeALetter", "\xC3" "A", "\"\\xC3A\""},
      {"AContinuationAlone", "\xA9", "\"\\xA9\""},
      {"Overlong", "\xC0\xAF", "\"\\xC0\\xAF\""},
      {"ASurrogate", "\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
      {"PastTheLastCharacter", "\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
      {"ControlCharacters", "a\nb\x7F", "\"a\\x0Ab\\x7F\""},
      {"QuotesAndBackslashes", "a\"b\\", "\"a\\\"b\\\\\""},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.name;
}

TEST(QuotedText, CutsBetweenCharacters) {
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";  // 1 + 2 + 4 bytes
  EXPECT_EQ(CutAtCharacter(text, 2), "a");
  EXPECT_EQ(CutAtCharacter(text, 3), "a\xC3\xA9");
  EXPECT_EQ(CutAtCharacter(text, 6), "a\xC3\xA9");
  EXPECT_EQ(CutAtCharacter(text, 7), text);
  EXPECT_EQ(CutAtCharacter("\xC3\xC3", 1), "\xC3");  // a stray byte is one
}

}  // namespace
