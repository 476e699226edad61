// The controller's side of exam generation: the drawn values land on its fields.
#include <cassert>

#include "rules/generation.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/world.hpp"
#include "progression/school_btn.hpp"

// Writes the same exam fields that CustomLevel fills from a record, so Fill works from either
// source. Only fields change here; the boards and buttons follow when Fill runs. The three score
// rows keep their order, top to bottom.
void GamePlayManager::GenerateLevelValues(int schlInd) {
  assert(schlInd >= 0 && schlInd < static_cast<int>(schoolBtns.size()));
  ExamValues values = GenerateExamValues(*schoolBtns[schlInd]->school, element->world()->random);
  maximumScoreValues = std::move(values.maximumScoreValues);
  scoreCantBeZero = values.scoreCantBeZero;
  scoresCantBeMinus = std::move(values.scoresCantBeMinus);
  signCount = values.signCount;
  numberRange = std::move(values.numberRange);
  usedNumbers = std::move(values.usedNumbers);
  usedSigns = std::move(values.usedSigns);
  firstRowScores = std::move(values.rows[0]);
  secondRowScores = std::move(values.rows[1]);
  thirdRowScores = std::move(values.rows[2]);
}
