// Exams opened from a code: played as an extra exam, as the daily quiz is one. Each board pays
// its pi once for the code, they keep their records by code, advance no school and take or
// leave no saved exam.
#include <utility>

#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "platform/log.hpp"
#include "progression/school_records.hpp"
#include "rules/progress_keys.hpp"
#include "progression/school_btn.hpp"
#include "services/services.hpp"

namespace {
SchoolList Schools(const std::vector<SchoolBtn*>& buttons) {
  SchoolList schools;
  for (const SchoolBtn* button : buttons) schools.push_back(button->school);
  return schools;
}
}  // namespace

texts::Phrase GamePlayManager::OpenExamCode(const std::string& code) {
  ExamCodeResult decoded = DecodeExamCode(code, Schools(schoolBtns));
  if (!decoded.exam) return decoded.error;
  // Until the splash has ended the menu is not there to come back to.
  if (splashUI->activeSelf()) {
    pendingCodedExam_ = std::move(decoded.exam);
    return {};
  }
  // An unfinished exam is left as through the menu control, and so saved.
  if (gameUI->activeSelf()) Menu();
  PlayCodedExam(std::move(*decoded.exam));
  return {};
}

void GamePlayManager::EnterExamCode() {
  if (codeEntry) codeEntry->Open();
}

void GamePlayManager::PlayPendingCodedExam() {
  if (!pendingCodedExam_) return;
  CodedExam exam = std::move(*pendingCodedExam_);
  pendingCodedExam_.reset();
  PlayCodedExam(std::move(exam));
}

void GamePlayManager::PlayCodedExam(CodedExam exam) {
  if (store->activeSelf()) OpenCloseStore();
  if (recordsPanel->activeSelf()) OpenCloseRecords();
  codedExam = std::move(exam);
  PlayGame();
}

std::string GamePlayManager::CodeOfThisExam(int schoolIndex, int examNumber) const {
  CodedExam exam{schoolIndex, {}};
  exam.level.examNumber = examNumber;
  exam.level.usedNumbers = usedNumbers;
  for (int code : usedSigns) exam.level.signPatern.signs.push_back(static_cast<Islem>(code));
  exam.level.signCount = signCount;
  const std::pair<const std::vector<ScorePtr>*, CustomColumnPatern*> rows[] = {
      {&firstRowScores, &exam.level.firstRow},
      {&secondRowScores, &exam.level.secondRow},
      {&thirdRowScores, &exam.level.thirdRow}};
  for (auto [scores, row] : rows)
    for (const ScorePtr& s : *scores) row->tabelas.push_back({s->score, s->formul});
  std::string error;
  std::string code = EncodeExamCode(exam, Schools(schoolBtns), &error);
  if (code.empty()) LogNotice(error);
  return code;
}

void GamePlayManager::ForgoPaidCodeRewards() {
  std::vector<std::string> problems;
  codePaidBoards_ = ReadCodePaidBoards(Store(), examCode, problems);
  for (const std::string& problem : problems) LogNotice(problem);
  for (size_t i = 0; i < tabelas.size(); ++i)
    if (codePaidBoards_ & (1 << i)) ShowBoardPi(tabelas[i], 0);
}

void GamePlayManager::NoteCodeBoardPaid(int board, KeyValueStore::Batch& batch) {
  codePaidBoards_ |= 1 << board;
  batch.push_back({keys::CodePaidBoards(examCode), codePaidBoards_});
}
