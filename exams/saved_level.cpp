// Saved and authored exams: the snapshot of an unfinished exam, its storage beside its flag,
// and turning an exam record back into the exam being played.
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/level_json.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "play/grading.hpp"
#include "play/time_counter.hpp"

namespace {

// Seconds of a timer text ("12:30", "1:2:05"), or a negative value when it is not one.
float TimerTextSeconds(const std::string& text) {
  std::vector<std::string> parts = TimerTextParts(text);
  if (parts.size() < 2) return -1;
  float values[3] = {0, 0, 0};  // hours, minutes, seconds
  size_t first = parts.size() == 2 ? 1 : 0;
  for (size_t i = 0; i + first < 3; ++i) {
    const std::string& part = parts[i];
    char* end = nullptr;
    values[i + first] = std::strtof(part.c_str(), &end);
    if (part.empty() || *end != '\0' || !std::isfinite(values[i + first]) || values[i + first] < 0) return -1;
  }
  return values[2] + values[1] * 60 + values[0] * 60 * 60;
}

// The timer shows 60 seconds for the one frame before it carries ("0:60"); the record keeps
// the same time in the carried form, which is the form that reads back.
std::string CarriedTimerText(const std::string& text) {
  float total = TimerTextSeconds(text);
  return total < 0 ? text : FinishTimeText(total);
}

CustomColumnPatern SnapshotRow(const std::vector<ScorePtr>& scores, const std::vector<Tabela*>& boards) {
  assert(boards.size() >= scores.size());
  CustomColumnPatern row;
  for (size_t i = 0; i < scores.size(); ++i) {
    const Tabela& t = *boards[i];
    row.tabelas.push_back({t.score, t.formul, t.solved, CarriedTimerText(t.timeText->text), t.ipucuUseCount});
  }
  return row;
}

std::vector<ScorePtr> RestoreRow(const CustomColumnPatern& row) {
  std::vector<ScorePtr> scores;
  for (const CustomTabela& t : row.tabelas)
    scores.push_back(std::make_shared<Score>(Score{t.score, t.formul, t.solved, t.solveTime, t.ipucuUseCount}));
  return scores;
}

}  // namespace

void GamePlayManager::SaveLevel() {
  // A complete exam leaves nothing to resume.
  if (solveCount == static_cast<int>(tabelas.size())) return;
  SchoolSetup& s = SelectedSchool();

  ::CustomLevel level;
  level.currentTime = CarriedTimerText(timerText->text);
  level.examNumber = s.currentExam;
  level.maximumScores = s.maximumScores;
  level.scoresCanBeMinus = s.scoresCanBeMinus;
  level.signCount = s.signCount;
  level.usedNumbers = usedNumbers;
  for (int code : usedSigns)
    if (code >= 0 && code < kIslemCount) level.signPatern.signs.push_back(static_cast<Islem>(code));
  level.firstRow = SnapshotRow(firstRowScores, firstRowTabelas);
  level.secondRow = SnapshotRow(secondRowScores, secondRowTabelas);
  level.thirdRow = SnapshotRow(thirdRowScores, thirdRowTabelas);

  s.savedLevel = level;
  s.hasSavedLevel = true;
  // The flag and its exam land together, so a flag never stands without its exam.
  KeyValueStore::Batch batch{{keys::HasSavedLevel(s.sName), int32_t{1}},
                             {keys::SavedLevel(s.sName), CustomLevelToJson(level).dump()}};
  if (!Store().Apply(batch))
    LogNotice("could not store the unfinished exam of " + s.sName + "; it can be resumed until the game is closed");
}

void GamePlayManager::CustomLevel() {
  assert(customLevel);
  const ::CustomLevel& r = *customLevel;

  if (!r.currentTime.empty()) {
    float total = TimerTextSeconds(r.currentTime);
    if (total >= 0) {
      timeCounter->secondsCount = std::fmod(total, 60.0f);
      timeCounter->minuteCount = static_cast<int32_t>(std::floor(total / 60)) % 60;
      timeCounter->hourCount = static_cast<int32_t>(std::floor(total / 3600));
      timerText->text =
          TimeCounter::TimerText(timeCounter->hourCount, timeCounter->minuteCount, timeCounter->secondsCount);
    }
  }

  maximumScoreValues = r.maximumScores;
  scoreCantBeZero = true;
  scoresCantBeMinus.clear();
  for (bool canBeMinus : r.scoresCanBeMinus) scoresCantBeMinus.push_back(!canBeMinus);

  signCount = r.signCount;
  usedNumbers = r.usedNumbers;
  usedSigns = IslemCodes(r.signPatern.signs);

  firstRowScores = RestoreRow(r.firstRow);
  secondRowScores = RestoreRow(r.secondRow);
  thirdRowScores = RestoreRow(r.thirdRow);
}

void GamePlayManager::LoadSavedLevel(SchoolSetup& school) {
  KeyValueStore& store = Store();
  const std::string flagKey = keys::HasSavedLevel(school.sName);
  school.savedLevel.reset();
  school.hasSavedLevel = false;
  if (store.GetInt(flagKey) == 0) return;

  std::string problem;
  std::optional<::CustomLevel> level;
  std::optional<std::string> text = store.GetString(keys::SavedLevel(school.sName));
  if (!text) problem = "it is missing";
  else level = ReadSavedLevel(*text, problem);
  if (level) {
    school.savedLevel = std::move(level);
    school.hasSavedLevel = true;
    return;
  }
  // The flag goes back to 0, so the next start does not meet the same bad record.
  store.SetInt(flagKey, 0);
  LogNotice("the unfinished exam of " + school.sName + " cannot be resumed (" + problem + "); a new exam starts instead");
}
