/*
 * Runs exam generation over many fixed seeds and checks it in two ways: against rules restated
 * here, and against the slow literal generator fed with the same seed. The setups come from School
 * and EverySignCount, and a second Random of equal seed replays single draws. A replay works just
 * as long as test and generator draw in the same order and with the same bounds, so changing the
 * draw order breaks these tests even when the exams stay valid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "rules/limits.hpp"
#include "rules/generation.hpp"
#include "rules/generator.hpp"
#include "rules/literal_oracle.hpp"

namespace {

std::vector<int32_t> Scores(const std::vector<ScorePtr>& row) {
  std::vector<int32_t> scores;
  for (const ScorePtr& s : row) scores.push_back(s->score);
  return scores;
}

// Maxima and minus flags are fixed for the schools made here: rows one to three stop at 60, 40 and
// 30, and the second row alone refuses negative values.
SchoolSetup School(int signCount, std::vector<int> numbers, int numberCount,
                   std::vector<std::vector<Islem>> patterns, ColumnPatern limits) {
  SchoolSetup s;
  s.sName = "Test";
  s.signCount = signCount;
  s.numbers = std::move(numbers);
  s.numberCount = numberCount;
  for (auto& p : patterns) s.signPaterns.push_back({p});
  s.maximumScores = {60, 40, 30};
  s.scoresCanBeMinus = {true, false, true};
  s.columnPatern = limits;
  return s;
}

using I = Islem;

// Schools of every sign count, with repeated numbers and repeated signs in their patterns.
std::vector<SchoolSetup> EverySignCount() {
  // A first-row chain takes signCount signs and signCount + 1 numbers, so patterns and numberCount
  // must be at least that long. Sign count 4, for example, needs five numbers and gets six.
  return {School(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, {{I::plus, I::plus}, {I::minus, I::multiply}}, {4, 0, 0}),
          School(2, {2, 2, 3, 5, 7, 9}, 4, {{I::plus, I::multiply}, {I::divide, I::minus, I::minus}}, {3, 1, 0}),
          School(3, {1, 2, 3, 4, 6, 8}, 5, {{I::plus, I::minus, I::multiply}, {I::divide, I::divide, I::plus, I::minus}},
                 {3, 3, 2}),
          School(4, {3, 4, 5, 6, 7, 8, 9}, 6, {{I::plus, I::minus, I::multiply, I::divide, I::plus}}, {4, 4, 4})};
}

TEST(Generator, DrawsWithoutReplacementAndLeavesTheListAlone) {
  Random random(5);
  const std::vector<int> pool{4, 4, 4, 7, 9};
  std::vector<int> drawn = Generator::GenerateRandomList(random, pool, 5);
  // Drawing as many as the pool holds must give a permutation of it. The pool is written in
  // ascending order, so a sorted copy compares directly.
  std::vector<int> sorted = drawn;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, pool);
  EXPECT_EQ(pool, (std::vector<int>{4, 4, 4, 7, 9}));
  EXPECT_TRUE(Generator::GenerateRandomList(random, pool, 0).empty());
  EXPECT_TRUE(Generator::GenerateRandomList(random, pool, -2).empty());
  EXPECT_TRUE(Generator::GenerateRandomList(random, 5, 5, 0).empty());
}

// With repeats, the entry removed is the first equal one: the pool's order decides later draws.
TEST(Generator, RemovesTheFirstEqualEntry) {
  const std::vector<int> pool{2, 3, 2, 5};
  for (uint64_t seed = 0; seed < 50; ++seed) {
    Random random(seed), replay(seed);
    std::vector<int> drawn = Generator::GenerateRandomList(random, pool, 3);
    std::vector<int> left = pool, expected;
    for (int n = 0; n < 3; ++n) {
      int value = left[static_cast<size_t>(replay.Range(0, static_cast<int>(left.size())))];
      expected.push_back(value);
      // Erasing by value, not by the drawn index, is the point. From {2, 3, 2, 5} index 2 draws a
      // 2, but the first 2 goes and {3, 2, 5} is left; erasing at the index would leave {2, 3, 5}
      // and change what later draws hit.
      left.erase(std::find(left.begin(), left.end(), value));
    }
    ASSERT_EQ(drawn, expected) << "seed " << seed;
  }
}

TEST(Generator, ScoreDrawsKeepTheSameObjects) {
  std::vector<ScorePtr> pool;
  for (int i = 0; i < 6; ++i) pool.push_back(std::make_shared<Score>(Score{i, std::to_string(i)}));
  Random random(9);
  std::vector<ScorePtr> drawn = Generator::GenerateRandomScoreList(random, pool, 4);
  ASSERT_EQ(drawn.size(), 4u);
  for (const ScorePtr& s : drawn) EXPECT_NE(std::find(pool.begin(), pool.end(), s), pool.end());
  // The set holds pointers, so a size of 4 means that no object was drawn twice.
  EXPECT_EQ(std::set<ScorePtr>(drawn.begin(), drawn.end()).size(), 4u);
}

// The whole generation, draw for draw, equals the literal reference: same numbers, pattern,
// row values, formulas and order for every seed.
TEST(Generation, MatchesTheLiteralReferenceForEverySeed) {
  for (const SchoolSetup& school : EverySignCount())
    for (uint64_t seed = 0; seed < 40; ++seed) {
      Random fast(seed), slow(seed);
      ExamValues a = GenerateExamValues(school, fast);
      ExamValues b = literal::GenerateExamValues(school, slow);
      ASSERT_EQ(a.usedNumbers, b.usedNumbers) << "sign count " << school.signCount << " seed " << seed;
      ASSERT_EQ(a.usedSigns, b.usedSigns);
      for (size_t r = 0; r < 3; ++r) {
        // Stops the test on a mismatch, because the formula loop below indexes both rows and
        // relies on equal lengths.
        ASSERT_EQ(Scores(a.rows[r]), Scores(b.rows[r])) << "row " << r << " seed " << seed;
        for (size_t i = 0; i < a.rows[r].size(); ++i) EXPECT_EQ(a.rows[r][i]->formul, b.rows[r][i]->formul);
      }
      // Equal next values show that both generators stand at the same place in the stream. An
      // extra draw would show here even if the exams agreed.
      EXPECT_EQ(fast.NextU64(), slow.NextU64()) << "the same number of draws";
    }
}

TEST(Generation, RowsFollowTheirRules) {
  for (const SchoolSetup& school : EverySignCount())
    for (uint64_t seed = 0; seed < 100; ++seed) {
      Random random(seed);
      ExamValues exam = GenerateExamValues(school, random);
      SCOPED_TRACE("sign count " + std::to_string(school.signCount) + " seed " + std::to_string(seed));
      EXPECT_EQ(exam.signCount, school.signCount);
      EXPECT_TRUE(exam.scoreCantBeZero);
      ASSERT_EQ(exam.scoresCantBeMinus.size(), school.scoresCanBeMinus.size());
      // The setup says what may be negative and the exam says what may not, so each flag is
      // inverted.
      for (size_t i = 0; i < exam.scoresCantBeMinus.size(); ++i)
        EXPECT_EQ(exam.scoresCantBeMinus[i], !school.scoresCanBeMinus[i]);
      EXPECT_EQ(exam.usedNumbers.size(), static_cast<size_t>(school.numberCount));
      // The signs are the chosen pattern's, in its order.
      bool isAPattern = false;
      for (const SignPaternSetup& p : school.signPaterns) {
        std::vector<int> codes;
        for (Islem s : p.signs) codes.push_back(static_cast<int>(s));
        isAPattern = isAPattern || codes == exam.usedSigns;
      }
      EXPECT_TRUE(isAPattern);

      // Shared by the three rows, so a repeated value fails within one row as well as across rows.
      std::set<int32_t> seen;
      size_t boards = 0;
      const float limits[3] = {school.columnPatern.x, school.columnPatern.y, school.columnPatern.z};
      for (size_t r = 0; r < 3; ++r) {
        // Each row has one operation less than the row before. Sign count 2 gives rows of 2, 1 and
        // 0 operations, and the last must stay empty.
        int rowSigns = school.signCount - static_cast<int>(r);
        if (rowSigns < 1) {
          EXPECT_TRUE(exam.rows[r].empty()) << "a row without operations";
        }
        // The limit is truncated, and a row that has candidates gets one board even at limit 0.
        // Limits of 4, 0 and 0 thus allow up to 4, 1 and 1 boards.
        EXPECT_LE(exam.rows[r].size(), static_cast<size_t>(std::max(1, static_cast<int>(limits[r]))));
        boards += exam.rows[r].size();
        for (const ScorePtr& s : exam.rows[r]) {
          EXPECT_TRUE(seen.insert(s->score).second) << "value " << s->score << " in two rows";
          EXPECT_EQ(FormulaSignCount(s->formul), rowSigns);
          // EvaluateFormula returns an optional, so a text it can't read compares unequal and
          // fails too.
          EXPECT_EQ(EvaluateFormula(s->formul), s->score);
          EXPECT_LE(s->score, school.maximumScores[r]);
          EXPECT_NE(s->score, 0);
          if (!school.scoresCanBeMinus[r]) {
            EXPECT_GE(s->score, 0);
          }
          // A target that equals one of the exam's own numbers would need no operation, so it must
          // not appear.
          EXPECT_EQ(std::count(exam.usedNumbers.begin(), exam.usedNumbers.end(), s->score), 0);
        }
      }
      EXPECT_GE(boards, 1u);
    }
}

// Values reachable in several rows stay with the row of the fewest signs.
TEST(Generation, SharedValuesStayWithTheRowOfFewestSigns) {
  SchoolSetup school = School(3, {2, 3, 4, 5, 6}, 5, {{I::plus, I::minus, I::multiply}}, {4, 4, 4});
  for (uint64_t seed = 0; seed < 30; ++seed) {
    Random random(seed);
    ExamValues exam = GenerateExamValues(school, random);
    // Enumerates afresh what a row could reach with this exam's numbers, signs and limits, whether
    // or not a board was drawn for it. A value must stay out of an earlier row even if the later
    // row did not draw it.
    auto reachable = [&](int signs, size_t row) {
      std::set<int32_t> values;
      for (const ScorePtr& s : AllScores(exam.usedNumbers, signs, exam.usedSigns, true, exam.scoresCantBeMinus[row],
                                         exam.maximumScoreValues[row]))
        values.insert(s->score);
      return values;
    };
    std::set<int32_t> second = reachable(2, 1), third = reachable(1, 2);
    for (const ScorePtr& s : exam.rows[0]) EXPECT_FALSE(second.count(s->score) || third.count(s->score));
    for (const ScorePtr& s : exam.rows[1]) EXPECT_FALSE(third.count(s->score));
  }
}

// Sign count 1 and a first-row draw below 1.0: the fallback gives the first row trunc(x) boards.
TEST(Generation, FallbackFillsTheFirstRowAtItsLimit) {
  SchoolSetup school = School(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, {{I::plus, I::multiply}}, {3.5f, 0, 0});
  int fallbacks = 0;
  for (uint64_t seed = 0; seed < 200; ++seed) {
    Random random(seed), replay(seed);
    ExamValues exam = GenerateExamValues(school, random);
    // Replay the draws up to the first row's size to see whether it came out as 0.
    Generator::GenerateRandomList(replay, school.numbers, school.numberCount);
    // This draw picks the pattern. With one pattern the result is known, but the draw has to be
    // made to keep the replay in step.
    replay.Range(0, 1);
    int lo = replay.Range(0, 3) == 0 ? 0 : 1;
    // A size below 1.0 truncates to 0 and leaves the first row empty; the other rows have no
    // operations at sign count 1, so the fallback runs. It truncates 3.5 to the 3 boards expected
    // below.
    if (lo == 0 && replay.Range(0.0f, 3.5f) < 1.0f) {
      ++fallbacks;
      EXPECT_EQ(exam.rows[0].size(), 3u) << "seed " << seed;
    } else {
      EXPECT_LE(exam.rows[0].size(), 3u);
      EXPECT_GE(exam.rows[0].size(), 1u);
    }
    EXPECT_TRUE(exam.rows[1].empty());
    EXPECT_TRUE(exam.rows[2].empty());
  }
  // Without this check the loop could pass with the fallback branch never taken.
  EXPECT_GT(fallbacks, 0) << "no seed exercised the fallback";
}

// A row limit of 1 gives that row exactly one board whenever it has a candidate.
TEST(Generation, RowLimitOneGivesOneBoard) {
  SchoolSetup school = School(2, {2, 3, 4, 5, 6, 7}, 4, {{I::plus, I::multiply, I::minus}}, {3, 1, 0});
  for (uint64_t seed = 0; seed < 50; ++seed) {
    Random random(seed);
    EXPECT_EQ(GenerateExamValues(school, random).rows[1].size(), 1u) << "seed " << seed;
  }
}

// Every value the draw reaches is forbidden: no boards, and no draw from an empty pool.
TEST(Generation, NoCandidateAnywhereGivesNoBoards) {
  // The draw gives 1 and 1 and the one sign is divide. A chain that stands at 1 is not divided,
  // and 1/1 would equal a used number anyway, so the fallback finds nothing either.
  SchoolSetup school = School(1, {1, 1, 1}, 2, {{I::divide}}, {4, 0, 0});
  Random random(1);
  ExamValues exam = GenerateExamValues(school, random);
  for (const auto& row : exam.rows) EXPECT_TRUE(row.empty());
}

}  // namespace
