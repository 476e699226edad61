#pragma once
// One generated exam's values, as GenerateLevelValues leaves them on the controller.
#include <array>
#include <vector>

#include "rules/records.hpp"
#include "platform/random.hpp"
#include "rules/islem.hpp"

struct ExamValues {
  std::vector<int32_t> maximumScoreValues;
  bool scoreCantBeZero = true;
  std::vector<bool> scoresCantBeMinus;
  int signCount = 0;
  std::vector<int> numberRange;
  std::vector<int> usedNumbers;
  std::vector<int> usedSigns;
  std::array<std::vector<ScorePtr>, 3> rows;  // first, second, third row, in draw order
};

// Draws numbers, a sign pattern and each row's targets from the school, in the draw order
// that a seed replays exactly.
ExamValues GenerateExamValues(const SchoolSetup& school, Random& random);
