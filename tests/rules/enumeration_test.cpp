/*
 * Checks the enumeration that turns drawn numbers and signs into reachable targets with their
 * formulas. Worked examples fix the values, formulas and order by hand, and random inputs then
 * compare the same function with a second, literal implementation. The permutation helper, the
 * yes-or-no query on a draw and the input validator are tested beside it. Results are compared as
 * one text, so a change of order fails just as a wrong value does.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "rules/enumeration.hpp"
#include "rules/literal_oracle.hpp"

namespace {

// "score formula" pairs, the form the worked examples are written in.
std::string Describe(const std::vector<ScorePtr>& scores) {
  std::ostringstream out;
  // Every entry ends in "; ", the last one too, so expected strings need that trailing separator
  // and an empty result is the empty string.
  for (const ScorePtr& s : scores) out << s->score << ' ' << s->formul << "; ";
  return out.str();
}

// One call of AllScores with its expected listing. Signs are codes: 0 is +, 1 is -, 2 is X and 3
// is /.
struct EnumerationCase {
  const char* name;
  std::vector<int> numbers;
  int signCount;
  std::vector<int> signs;
  // True drops results equal to zero; with false, the numbers 3 and 3 with a minus list "0 3-3".
  bool cantBeZero;
  bool cantBeMinus;
  // The highest value still listed: 2+3X4 makes 20 and appears with maximum 20 but not with 19.
  int maximum;
  const char* expected;
};

class WorkedExamples : public testing::TestWithParam<EnumerationCase> {};

TEST_P(WorkedExamples, GiveTheListedScoresInOrder) {
  const EnumerationCase& c = GetParam();
  std::vector<ScorePtr> scores = AllScores(c.numbers, c.signCount, c.signs, c.cantBeZero, c.cantBeMinus, c.maximum);
  EXPECT_EQ(Describe(scores), c.expected);
  for (const ScorePtr& s : scores) {
    EXPECT_FALSE(s->solved);
    EXPECT_EQ(s->solveTime, "");
    EXPECT_EQ(s->ipucuUseCount, 0);
    // Evaluates the text again as a cross-check of the stored score. Formulas run strictly left to
    // right without precedence, so 2+3X4 is (2+3)X4 = 20, not 14.
    EXPECT_EQ(EvaluateFormula(s->formul), s->score) << s->formul;
  }
}

// Each value is listed once, with the first formula that reaches it; number orders form the outer
// loop and sign orders the inner one. In ZeroRunningValueNeverDivided, 3-3/1 comes first but would
// divide a running 0, so 0 is credited to 3/3-1. In NeverADrawnNumber, 1+2 is left out because 3
// is among the numbers. In DivisionOfOneRefused, 1-5/2 is (1-5)/2 = -2.
INSTANTIATE_TEST_SUITE_P(
    Enumeration, WorkedExamples,
    testing::Values(
        EnumerationCase{"PlusTimes", {2, 3, 4}, 2, {0, 2}, true, true, 20,
                        "20 2+3X4; 10 2X3+4; 18 2+4X3; 11 2X4+3; 14 3+4X2; "},
        EnumerationCase{"MaximumIsExclusiveAbove", {2, 3, 4}, 2, {0, 2}, true, true, 19,
                        "10 2X3+4; 18 2+4X3; 11 2X4+3; 14 3+4X2; "},
        EnumerationCase{"DivideMinus", {6, 3, 2}, 1, {3, 1}, true, false, 9, "4 6-2; -3 3-6; 1 3-2; -1 2-3; -4 2-6; "},
        EnumerationCase{"DivisionOfOneRefused", {5, 1, 2}, 2, {3, 1}, true, false, 20, "3 5/1-2; -2 1-5/2; -3 2/1-5; "},
        EnumerationCase{"ZeroAndMinusAllowed", {3, 3}, 1, {1}, false, false, 9, "0 3-3; "},
        EnumerationCase{"ZeroRunningValueNeverDivided", {3, 3, 1}, 2, {1, 3}, false, false, 9,
                        "0 3/3-1; "},
        EnumerationCase{"SignCountZero", {2, 3, 4}, 0, {0, 2}, false, false, 99, ""},
        EnumerationCase{"NoNumbers", {}, 1, {0}, false, false, 99, ""},
        EnumerationCase{"NoSigns", {2, 3}, 1, {}, false, false, 99, ""},
        EnumerationCase{"RepeatedNumbers", {2, 2, 3}, 1, {0}, false, false, 99, "4 2+2; 5 2+3; "},
        EnumerationCase{"RepeatedSigns", {2, 5}, 1, {2, 2}, false, false, 99, "10 2X5; "},
        EnumerationCase{"NeverADrawnNumber", {1, 2, 3, 9}, 1, {0}, false, false, 99, "4 1+3; 10 1+9; 5 2+3; 11 2+9; 12 3+9; "}),
    [](const auto& info) { return std::string(info.param.name); });

struct PermutCase {
  std::vector<int> list;
  // Length of the prefix kept from each permutation; 0 yields a single empty prefix, unless the
  // list itself is empty.
  int t;
  std::vector<std::string> expected;
};

class PrnPermutCases : public testing::TestWithParam<PermutCase> {};

TEST_P(PrnPermutCases, KeepsEachDistinctPrefixAtItsFirstAppearance) {
  PermutCase c = GetParam();
  std::vector<int> list = c.list;
  std::vector<std::string> out;
  // The upper bound is the last index, not the size, so an empty list passes -1.
  PrnPermut(out, list, 0, static_cast<int>(list.size()) - 1, c.t);
  EXPECT_EQ(out, c.expected);
  // The helper works on the caller's list, which must be back in its starting order when the call
  // returns.
  EXPECT_EQ(list, c.list);
}

// The order is that of swapping each element into first place: exchanging the ends of 123 gives
// 321, hence 321 before 312.
INSTANTIATE_TEST_SUITE_P(Enumeration, PrnPermutCases,
                         testing::Values(PermutCase{{1, 2, 3}, 3, {"123", "132", "213", "231", "321", "312"}},
                                         PermutCase{{1, 2, 3}, 2, {"12", "13", "21", "23", "32", "31"}},
                                         PermutCase{{2, 2, 3}, 2, {"22", "23", "32"}},
                                         PermutCase{{4, 5}, 0, {""}}, PermutCase{{}, 0, {}}));

// The literal enumeration and the game's agree on every value, formula and position.
TEST(EnumerationOracle, AgreesWithTheLiteralAlgorithmOnRandomInputs) {
  // A fixed seed repeats the same inputs on every run with a given standard library.
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 1500; ++round) {
    int signCount = pick(0, 4);
    // Few distinct digits now and then, so that repeats are common.
    int digitTop = pick(0, 2) == 0 ? pick(1, 3) : 9;
    // Normally signCount + 1 to 6 numbers, since n signs join n + 1 numbers. Every 25th round
    // allows 7, and about half of the rounds divisible by 50 use an empty list.
    std::vector<int> numbers(static_cast<size_t>(pick(0, 1) == 0 && round % 50 == 0 ? 0 : pick(signCount + 1, round % 25 == 0 ? 7 : 6)));
    for (int& n : numbers) n = pick(1, digitTop);
    // At least signCount signs, as the validator demands, except for the rounds that try an empty
    // list.
    std::vector<int> signs(static_cast<size_t>(round % 60 == 1 ? 0 : pick(std::max(signCount, 1), 5)));
    int signTop = pick(0, 3);
    for (int& s : signs) s = pick(0, signTop);
    bool cantBeZero = pick(0, 1);
    bool cantBeMinus = pick(0, 1);
    // A quarter of the rounds have in effect no maximum: five digits and four signs reach at most
    // 9X9X9X9X9 = 59049. The rest include negative maxima.
    int maximum = pick(0, 3) == 0 ? 1000000 : pick(-5, 120);
    std::string input = "numbers " + testing::PrintToString(numbers) + " signs " + testing::PrintToString(signs) +
                        " count " + std::to_string(signCount) + " zero " + std::to_string(cantBeZero) + " minus " +
                        std::to_string(cantBeMinus) + " max " + std::to_string(maximum);
    ASSERT_EQ(Describe(AllScores(numbers, signCount, signs, cantBeZero, cantBeMinus, maximum)),
              Describe(literal::AllScores(numbers, signCount, signs, cantBeZero, cantBeMinus, maximum)))
        << input;
    // One DrawTargets serves many draws: asked about another draw first, it still answers right.
    DrawTargets targets(signCount, signs, cantBeZero, cantBeMinus, maximum);
    std::vector<int> other = numbers;
    for (int& n : other) n = pick(1, 9);
    // The answer is discarded; the call is there so that anything the object keeps from one draw
    // could spoil the next.
    targets.Any(other);
    ASSERT_EQ(targets.Any(numbers),
              !AllScores(numbers, signCount, signs, cantBeZero, cantBeMinus, maximum).empty())
        << input;
  }
}

TEST(EnumerationOracle, LeavesTheInputListsUnchanged) {
  // Unsorted lists with repeats, so sorting them or removing duplicates in place would show.
  const std::vector<int> numbers{5, 1, 2, 2}, signs{3, 1, 1};
  std::vector<int> n = numbers, s = signs;
  AllScores(n, 2, s, true, false, 50);
  EXPECT_EQ(n, numbers);
  EXPECT_EQ(s, signs);
}

struct InvalidInput {
  std::vector<int> numbers;
  int signCount;
  std::vector<int> signs;
  const char* message;
};

class InvalidEnumerationInput : public testing::TestWithParam<InvalidInput> {};

TEST_P(InvalidEnumerationInput, IsNamed) {
  const InvalidInput& c = GetParam();
  EXPECT_EQ(ValidEnumerationInput(c.numbers, c.signCount, c.signs), c.message);
}

// An empty message means the input is valid. Empty number and sign lists pass even with sign count
// 3, so the length rules apply to lists that have entries.
INSTANTIATE_TEST_SUITE_P(
    Enumeration, InvalidEnumerationInput,
    testing::Values(InvalidInput{{1, 2}, 1, {0}, ""}, InvalidInput{{}, 3, {}, ""},
                    InvalidInput{{1, 2}, -1, {0}, "the sign count must be 0 or more, is -1"},
                    InvalidInput{{1, 10}, 1, {0}, "number 10 is not a single digit from 1 to 9"},
                    InvalidInput{{0, 1}, 1, {0}, "number 0 is not a single digit from 1 to 9"},
                    InvalidInput{{1, 2}, 1, {4}, "sign 4 is not 0 to 3"},
                    InvalidInput{{1, 2}, 2, {0, 1}, "sign count 2 needs at least 3 numbers, got 2"},
                    InvalidInput{{1, 2, 3}, 2, {0}, "sign count 2 needs at least 2 signs, got 1"}));

}  // namespace
