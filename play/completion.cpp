// Solving a board, and completing an exam: its total time, grade, finish time and the
// school's progress.
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"
#include "play/grading.hpp"
#include "progression/school_records.hpp"
#include "play/time_counter.hpp"
#include "rules/progress_keys.hpp"
#include "platform/texts.hpp"

std::vector<std::string> TimerTextParts(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ':')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

namespace {
float ParseDecimal(const std::string& text) { return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr); }

// The part at `i`, or 0 when a malformed text has fewer parts: a bad saved time costs
// the player nothing worse than a better grade.
float PartAt(const std::vector<std::string>& parts, size_t i) { return i < parts.size() ? ParseDecimal(parts[i]) : 0.0f; }
}  // namespace

float TotalSolveSeconds(const std::vector<std::string>& timeTexts) {
  float hours = 0, minutes = 0, seconds = 0;
  for (const std::string& text : timeTexts) {
    std::vector<std::string> parts = TimerTextParts(text);
    if (parts.size() == 2) {
      minutes += PartAt(parts, 0);
      seconds += PartAt(parts, 1);
    } else {
      hours += PartAt(parts, 0);
      minutes += PartAt(parts, 1);
      seconds += PartAt(parts, 2);
    }
  }
  return seconds + (minutes * 60.0f + (hours * 60.0f) * 60.0f);
}

std::string FinishTimeText(float totalSeconds) {
  int hours = static_cast<int>(std::floor(totalSeconds / 3600.0f));
  int minutes = static_cast<int>(std::fmod(std::floor(totalSeconds / 60.0f), 60.0f));
  return TimeCounter::TimerText(hours, minutes, std::fmod(totalSeconds, 60.0f));
}

ExamGrade GradeExam(float t, float p) {
  float h = p * 0.5f;
  // TRANSLATORS: the praise words of the grades, from the best (A+) down; shown large at an
  // exam's end.
  if (t <= p) return {"A+", N_("GENIUS")};
  if (t <= h + p) return {"A-", N_("CLEVER")};
  if (t <= (h + h) + p) return {"B+", N_("PERFECT")};
  if (t <= h * 3.0f + p) return {"B-", N_("GREAT")};
  if (t <= h * 4.0f + p) return {"C+", N_("WONDERFUL")};
  return {"C-", N_("GOOD")};
}

namespace {
void ShowResults(GamePlayManager& gm, const ExamGrade& grade, const std::string& finishText) {
  gm.temenni->GetInChildren<Label>()->text = texts::Tr(grade.praise);
  gm.derece->child(0)->Get<Label>()->text = grade.grade;
  gm.finishTime->child(0)->Get<Label>()->text = finishText;
}

// One exam further; the last exam of a school outside challenge mode graduates it. The writes
// go into `batch`.
void AdvanceSchool(GamePlayManager& gm, KeyValueStore::Batch& batch) {
  SchoolSetup& school = gm.SelectedSchool();
  ++school.currentExam;
  if (school.currentExam > school.examCount) {
    school.currentExam = school.examCount;
    if (!school.challengeMode) {
      gm.block->SetActive(true);
      gm.graduateBtn->interactable = true;
      school.finised = true;
      batch.push_back({keys::Finished(school.sName), int32_t{1}});
    }
  }
  batch.push_back({keys::CurExam(school.sName), school.currentExam});
}
}  // namespace

void GamePlayManager::Success() {
  assert(solvedTabelaInd >= 0 && solvedTabelaInd < static_cast<int>(tabelas.size()));
  Tabela* solved = tabelas[solvedTabelaInd];
  solved->solved = true;
  solveOrder.push_back(solvedTabelaInd);
  // The solve's writes: the reward it owes, and with the last board the exam's progress.
  KeyValueStore::Batch writes;
  const int reward = NoteReward(solved->piCount, writes);
  if (codedExam) NoteCodeBoardPaid(solvedTabelaInd, writes);
  // Its first step copies the timer text into the board, before the reset below.
  element->world()->sequences.Start(SuccessAnim(solved, reward));
  ResetResult();
  timeCounter->ResetTimer();
  solvedTabelaInd = -1;
  ++solveCount;
  makeNoise->PlaySFX(Effect::Solve);
  if (solveCount != static_cast<int>(tabelas.size())) {
    Store().Apply(writes);
    return;
  }

  examStart = false;
  timeCounter->startTimer = false;
  std::vector<std::string> times;
  for (Tabela* t : tabelas) {
    geniusSolveTime += t->solveTime;
    times.push_back(t->timeText->text);
  }
  float total = TotalSolveSeconds(times);
  ExamGrade grade = GradeExam(total, geniusSolveTime);
  ShowResults(*this, grade, FinishTimeText(total));
  // The progress and the records of an exam land together, so that neither can stand without
  // the other after a kill.
  KeyValueStore::Batch progress = std::move(writes);
  RecordExam({GradeRank(grade.grade), total}, progress);  // before the school moves past this exam
  writeResultCard_ = ResultCardOfThisExam(grade.grade, grade.praise, FinishTimeText(total));
  resultCard = writeResultCard_();
  examCodeText->text = examCode;
  newBestText->text = BestNewsText(bestNews);
  shownPraise_ = grade.praise;
  if (!codedExam) AdvanceSchool(*this, progress);
  LearnLesson(progress);
  if (!Store().Apply(progress))
    LogNotice("could not store the completed exam; it counts until the game is closed");

  Scheduler& sequences = element->world()->sequences;
  sequences.Stop(gameOverAnimRun_);
  gameOverAnimRun_ = sequences.Start(GameOverAnim());
}
