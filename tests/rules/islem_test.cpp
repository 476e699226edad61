/*
 * Checks the arithmetic that formulas rest on: digits 1 to 9 joined by one-character signs and
 * worked out strictly left to right, with no precedence. Tables of cases drive the evaluator, the
 * refusal of malformed texts and the exact-division test, while single tests cover writing
 * formulas and mapping signs to characters.
 */
#include <gtest/gtest.h>

#include "rules/islem.hpp"

namespace {

struct FormulaCase {
  const char* text;
  int32_t value;
};

class FormulaValues : public testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaValues, EvaluateStrictlyLeftToRight) {
  EXPECT_EQ(EvaluateFormula(GetParam().text), GetParam().value) << GetParam().text;
}

// Without precedence 3+4X2 is 7 X 2 = 14 and 9-6/3 is 3 / 3 = 1. Division here truncates and needs
// no exact result, so 3-3/7 is 0.
INSTANTIATE_TEST_SUITE_P(Islem, FormulaValues,
                         testing::Values(FormulaCase{"7", 7}, FormulaCase{"3+4X2", 14}, FormulaCase{"9-6/3", 1},
                                         FormulaCase{"2-9", -7}, FormulaCase{"1-8X3", -21},
                                         FormulaCase{"1-8/3", -2},  // -7 / 3 truncates toward zero
                                         FormulaCase{"3-3/7", 0}, FormulaCase{"9X9X9X9X9", 59049}));

class NotFormulas : public testing::TestWithParam<const char*> {};

TEST_P(NotFormulas, HaveNoValue) { EXPECT_EQ(EvaluateFormula(GetParam()), std::nullopt) << GetParam(); }

// Multiplication is a capital X alone; zero, two-digit numbers and spaces are refused as well.
INSTANTIATE_TEST_SUITE_P(Islem, NotFormulas,
                         testing::Values("", "3+", "+3", "0+1", "3x4", "3*4", "34", "3 + 4", "3++4", "a"));

TEST(Islem, ChainEndingInAnOperationIgnoresIt) {
  // Two digits use up just the plus, and the multiply finds no digit to work on.
  EXPECT_EQ(EvaluateChain({3, 4}, {Islem::plus, Islem::multiply}), 7);
}

TEST(Islem, FormulaTextWritesDigitsAndCharacters) {
  EXPECT_EQ(FormulaText({7}, {}), "7");
  EXPECT_EQ(FormulaText({3, 4, 2}, {Islem::plus, Islem::multiply}), "3+4X2");
  EXPECT_EQ(FormulaText({9, 6, 3}, {Islem::minus, Islem::divide}), "9-6/3");
  EXPECT_EQ(FormulaSignCount("9-6/3"), 2);
  EXPECT_EQ(FormulaSignCount("9"), 0);
}

TEST(Islem, CharactersMapBothWays) {
  // The cast relies on the sign codes running from 0 without gaps.
  for (int i = 0; i < kIslemCount; ++i) {
    Islem islem = static_cast<Islem>(i);
    EXPECT_EQ(IslemFromChar(IslemChar(islem)), islem);
  }
  EXPECT_EQ(IslemFromChar('x'), std::nullopt);
}

struct DivisionCase {
  int32_t r, d;
  bool exact;
};

class ExactDivision : public testing::TestWithParam<DivisionCase> {};

TEST_P(ExactDivision, UsesTheRemainderWithTheSignOfR) {
  EXPECT_EQ(DividesExactly(GetParam().r, GetParam().d), GetParam().exact) << GetParam().r << " / " << GetParam().d;
}

// The remainder of -6 / 4 is -2, not 0, so it is not exact. 1 / 1 counts as exact here; the ban on
// dividing a chain that stands at 1 belongs to the enumeration.
INSTANTIATE_TEST_SUITE_P(Islem, ExactDivision,
                         testing::Values(DivisionCase{-7, 3, false}, DivisionCase{-6, 3, true},
                                         DivisionCase{-6, 4, false}, DivisionCase{0, 7, true},
                                         DivisionCase{1, 1, true}, DivisionCase{9, 2, false}));

}  // namespace
