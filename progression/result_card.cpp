// The result card and its share control on the exam's end.
#include "progression/result_card.hpp"

#include <algorithm>

#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "platform/world.hpp"
#include "progression/school_btn.hpp"
#include "services/services.hpp"
#include "platform/texts.hpp"
#include "progression/school_names.hpp"

using texts::Fill;
using texts::Tr;

namespace {
constexpr const char* kDot = " \xC2\xB7 ";  // " · "
// Squares in the boards' colours: sky, green, amber, lavender.
constexpr const char* kSquares[] = {"\xF0\x9F\x9F\xA6", "\xF0\x9F\x9F\xA9", "\xF0\x9F\x9F\xA8", "\xF0\x9F\x9F\xAA"};
constexpr const char* kBulb = "\xF0\x9F\x92\xA1";
constexpr float kShareNoticeSeconds = 1.6f;

std::string Title(const ResultCardFacts& f) {
  if (f.dailyQuiz) return Tr("Daily Quiz");
  std::string title = f.school;
  if (f.challenge)
    title += std::string(kDot) + Tr("Challenge");
  else if (f.examNumber > 0)
    // TRANSLATORS: on a shared result: {0} the exam's number, {1} how many the school has.
    title += std::string(kDot) + Fill(Tr("Exam {0}/{1}"), {std::to_string(f.examNumber), std::to_string(f.examCount)});
  return title;
}
}  // namespace

std::string BoardMark(const ResultCardFacts::Board& board) {
  if (board.hinted) return kBulb;
  // The clamp keeps the index inside kSquares: a count of 0 takes the first square, and 5 or more
  // take the fourth.
  return kSquares[std::clamp(board.signCount, 1, 4) - 1];
}

std::string ResultCardText(const ResultCardFacts& f) {
  std::string text = "Sumtrail" + std::string(kDot) + Title(f) + "\n";
  text += f.grade + " " + f.praise + kDot + f.finishTime + "\n";
  for (const ResultCardFacts::Board& board : f.boards) text += BoardMark(board);
  // TRANSLATORS: on a shared result: {0} the exam's code, which a friend types to play it.
  if (!f.code.empty()) text += "\n" + Fill(Tr("Code {0}"), {f.code});
  return text;
}

std::function<std::string()> GamePlayManager::ResultCardOfThisExam(const std::string& grade, const std::string& praise,
                                                                   const std::string& finishTime) const {
  ResultCardFacts facts;
  facts.dailyQuiz = dailyQuiz;
  facts.grade = grade;
  facts.finishTime = finishTime;
  facts.code = examCode;
  const int from = codedExam ? codedExam->schoolIndex : schoolInd;
  std::shared_ptr<SchoolSetup> shared = schoolBtns[size_t(from)]->school;
  const SchoolSetup& school = *shared;
  facts.examCount = school.examCount;
  if (codedExam) {
    facts.examNumber = codedExam->level.examNumber;
  } else if (school.challengeMode) {
    facts.challenge = true;
  } else {
    facts.examNumber = school.currentExam;
  }
  // Boards that came back solved with a saved exam were solved first, in their rows' order.
  std::vector<int> order;
  for (size_t i = 0; i < tabelas.size(); ++i)
    if (tabelas[i]->solved && std::find(solveOrder.begin(), solveOrder.end(), int(i)) == solveOrder.end())
      order.push_back(int(i));
  order.insert(order.end(), solveOrder.begin(), solveOrder.end());
  for (int i : order) facts.boards.push_back({tabelas[size_t(i)]->signCount, tabelas[size_t(i)]->ipucuUseCount > 0});
  // The facts are kept as they are now (the school moves on to its next exam); the words are
  // looked up each time the card is written.
  return [facts, school = std::move(shared), praise]() mutable {
    facts.school = SchoolTitle(*school, false);
    facts.praise = Tr(praise);
    return ResultCardText(facts);
  };
}

void GamePlayManager::ShareResult() {
  if (resultCard.empty()) return;
  // Copied by value into the callback, while examSerial_ is read afresh when the answer arrives;
  // the two differ once another exam has begun.
  const int exam = examSerial_;
  sharing->Share(resultCard, [this, exam](ShareOutcome outcome) {
    // A share sheet may answer after the player has moved on to the next exam.
    if (exam == examSerial_) ShowShareNotice(outcome);
  });
}

void GamePlayManager::ShowShareNotice(ShareOutcome outcome) {
  if (outcome == ShareOutcome::Cancelled) return;
  shareNotice->text = Tr(outcome == ShareOutcome::Copied   ? N_("Copied")
                         : outcome == ShareOutcome::Shared ? N_("Shared")
                                                           : N_("Could not share"));
  shareNotice->element->SetActive(true);
  Scheduler& sequences = element->world()->sequences;
  sequences.Stop(shareNoticeRun_);
  shareNoticeRun_ = sequences.Start([](Label* notice) -> Sequence {
    co_await Wait{kShareNoticeSeconds};
    notice->element->SetActive(false);
  }(shareNotice));
}
