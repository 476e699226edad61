#include "rules/generation.hpp"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "rules/generator.hpp"
#include "rules/enumeration.hpp"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Trunc(float f) { return static_cast<int>(f); }
int Size(const std::vector<ScorePtr>& list) { return static_cast<int>(list.size()); }

// The candidates of the row with `rowIndex` fewer signs than the first; none when that leaves
// no operation.
std::vector<ScorePtr> RowCandidates(const ExamValues& v, size_t rowIndex) {
  int rowSigns = v.signCount - static_cast<int>(rowIndex);
  if (rowSigns < 1) return {};
  return AllScores(v.usedNumbers, rowSigns, v.usedSigns, v.scoreCantBeZero, v.scoresCantBeMinus[rowIndex],
                   v.maximumScoreValues[rowIndex]);
}

// Drops from `from` every candidate whose score `other` has too, keeping the order.
void RemoveShared(std::vector<ScorePtr>& from, const std::vector<ScorePtr>& other) {
  std::unordered_set<int32_t> scores;
  for (const ScorePtr& s : other) scores.insert(s->score);
  std::erase_if(from, [&](const ScorePtr& s) { return scores.count(s->score) > 0; });
}

void DrawRows(ExamValues& v, const std::array<std::vector<ScorePtr>, 3>& candidates, const ColumnPatern& limits,
              Random& random) {
  int lo = random.Range(0, 3) == 0 ? 0 : 1;
  const float rowLimits[3] = {limits.x, limits.y, limits.z};
  const int lowerBounds[3] = {lo, 1, 1};
  for (size_t row = 0; row < 3; ++row) {
    float f = random.Range(static_cast<float>(lowerBounds[row]), rowLimits[row]);
    const std::vector<ScorePtr>& c = candidates[row];
    if (!c.empty())
      v.rows[row] = Generator::GenerateRandomScoreList(random, c, Clamp(Trunc(f), lowerBounds[row], Size(c)));
  }
  bool noBoards = std::all_of(v.rows.begin(), v.rows.end(), [](const auto& r) { return r.empty(); });
  if (!noBoards) return;
  // One row at its full limit. With no candidate in any row there is nothing to draw: the
  // content loader refuses schools whose draws can come to that.
  for (size_t row = 0; row < 3; ++row) {
    const std::vector<ScorePtr>& c = candidates[row];
    if (c.empty()) continue;
    v.rows[row] = Generator::GenerateRandomScoreList(random, c, Clamp(Trunc(rowLimits[row]), 1, Size(c)));
    return;
  }
}

}  // namespace

ExamValues GenerateExamValues(const SchoolSetup& school, Random& random) {
  assert(!school.signPaterns.empty());
  ExamValues v;
  v.scoreCantBeZero = true;
  v.maximumScoreValues = school.maximumScores;
  for (bool canBeMinus : school.scoresCanBeMinus) v.scoresCantBeMinus.push_back(!canBeMinus);
  v.signCount = school.signCount;
  v.numberRange = school.numbers;
  v.usedNumbers = Generator::GenerateRandomList(random, school.numbers, school.numberCount);
  int pattern = random.Range(0, static_cast<int>(school.signPaterns.size()));
  v.usedSigns = IslemCodes(school.signPaterns[static_cast<size_t>(pattern)].signs);

  std::array<std::vector<ScorePtr>, 3> candidates;
  for (size_t row = 0; row < 3; ++row) candidates[row] = RowCandidates(v, row);
  // A value reachable in several rows stays with the row of the fewest signs.
  RemoveShared(candidates[1], candidates[2]);
  RemoveShared(candidates[0], candidates[2]);
  RemoveShared(candidates[0], candidates[1]);
  DrawRows(v, candidates, school.columnPatern, random);
  return v;
}
