// Leaving an unfinished exam and finding it again, also after the program was closed.
#include <nlohmann/json.hpp>

#include "rules/level_json.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "play/time_counter.hpp"
#include "progression_fixture.hpp"
#include "support/log_capture.hpp"

namespace progression_test {
namespace {

// What a player sees of one board.
struct BoardView {
  int32_t score;
  std::string formul;
  bool solved;
  std::string time;
  int32_t hints;
  std::string formulText;
  bool formulTextShown;
  bool operator==(const BoardView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BoardView& b) {
  return out << b.score << " " << b.formul << (b.solved ? " solved " : " open ") << b.time << " hints " << b.hints
             << " '" << b.formulText << "'" << (b.formulTextShown ? " shown" : "");
}

// Whole seconds of a minutes:seconds timer text.
int Seconds(const std::string& text) {
  size_t colon = text.find(':');
  return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
}

class SavedExamTest : public ProgressionTest {
 protected:
  std::vector<BoardView> Boards() {
    std::vector<BoardView> out;
    for (const Tabela* t : game().tabelas)
      out.push_back({t->score, t->formul, t->solved, t->timeText->text, t->ipucuUseCount,
                     t->solved ? "" : t->formulText->text, t->formulText->element->activeSelf()});
    return out;
  }

  // Buys the first hint of `board` by video and the second with pi.
  void BuyTwoHints(Tabela* board) {
    Tap(NameOf(board) + ".formulBtn");
    ASSERT_TRUE(Shown("videoBtn"));
    Tap("videoBtn");
    ads().FinishNow();
    ASSERT_EQ(board->ipucuUseCount, 1);
    Tap("piCribBtn");
    ASSERT_EQ(board->ipucuUseCount, 2);
    Tap(kCheatClose);
  }
};

TEST_F(SavedExamTest, AnExamLeftWithTwoBoardsSolvedAndHintsBoughtComesBackAfterARestart) {
  Start(AuthoredSchools(1), /*persistent=*/true);
  store().SetInt(keys::PiCount, 100);
  Restart();
  PlayFromMenu();
  ASSERT_EQ(game().tabelas.size(), 6u);

  Tabela* hinted = BoardWithHint(3);
  ASSERT_NE(hinted, nullptr);
  driver->Wait(1.0f);
  SolveBoard(UnsolvedBoardOtherThan(hinted));
  driver->Wait(2.0f);
  SolveBoard(UnsolvedBoardOtherThan(hinted));
  driver->Wait(1.0f);  // the solved boards' pi lands
  const int piBeforeHints = Pi();
  BuyTwoHints(hinted);
  EXPECT_EQ(Pi(), piBeforeHints - 40) << "the video hint is free, the second costs the full 40";
  driver->Wait(3.0f);

  const std::string hintButton = NameOf(hinted) + ".formulBtn";  // the board itself goes with the restart
  const std::vector<int> numbers = game().usedNumbers;
  const std::vector<int> signs = game().usedSigns;
  const std::vector<BoardView> boards = Boards();
  const std::string timeAtLeaving = game().timerText->text;
  BackToMenu();
  EXPECT_EQ(store().GetInt(keys::HasSavedLevel("Alpha")), 1);
  EXPECT_TRUE(store().GetString(keys::SavedLevel("Alpha")).has_value());

  Restart();
  ASSERT_TRUE(school(0).hasSavedLevel);
  PlayFromMenu();
  EXPECT_EQ(store().GetInt(keys::HasSavedLevel("Alpha")), 0) << "taken up: the flag is cleared at once";
  EXPECT_EQ(game().usedNumbers, numbers);
  EXPECT_EQ(game().usedSigns, signs);
  EXPECT_EQ(Boards(), boards);
  EXPECT_EQ(game().solveCount, 2);
  EXPECT_FALSE(driver->Resolve(hintButton)->activeSelf()) << "two hints on a board of three operations: no third";

  // The timer waits for the first touch, then counts on from the time at leaving.
  EXPECT_EQ(game().timerText->text, timeAtLeaving);
  driver->Wait(2.0f);
  EXPECT_EQ(game().timerText->text, timeAtLeaving);
  driver->Press("numberBtns[0]");
  driver->Wait(1.5f);
  driver->Release();
  EXPECT_EQ(Seconds(game().timerText->text), Seconds(timeAtLeaving) + 1);

  // Solving the rest completes the exam; the stored times count towards the total.
  const int piBefore = Pi();
  FinishExam();
  EXPECT_EQ(game().solveCount, static_cast<int>(game().tabelas.size()));
  int totalSeconds = 0, paid = 0;
  for (size_t i = 0; i < game().tabelas.size(); ++i) {
    const Tabela* t = game().tabelas[i];
    totalSeconds += Seconds(t->timeText->text);
    if (boards[i].solved) EXPECT_EQ(t->timeText->text, boards[i].time) << "a stored time stays as it was";
    else paid += t->piCount;
  }
  EXPECT_EQ(game().finishTime->child(0)->Get<Label>()->text,
            TimeCounter::TimerText(0, totalSeconds / 60, static_cast<float>(totalSeconds % 60)));
  EXPECT_EQ(Pi(), piBefore + paid) << "the boards solved before leaving pay nothing again";
  EXPECT_EQ(school(0).currentExam, 2);
}

TEST_F(SavedExamTest, ADailyQuizIsNeverSavedAndLeavesTheSavedExamInPlace) {
  Start(AuthoredSchools(3));
  store().SetInt(keys::Finished("Alpha"), 1);
  Restart();
  PlayFromMenu();
  driver->Solve(1);
  const std::vector<int> numbers = game().usedNumbers;
  BackToMenu();
  const std::optional<std::string> saved = store().GetString(keys::SavedLevel("Alpha"));
  ASSERT_TRUE(saved);

  Tap("dailyQuizBtn");
  driver->Wait(0.2f);
  ASSERT_TRUE(game().dailyQuiz);
  EXPECT_EQ(store().GetInt(keys::HasSavedLevel("Alpha")), 1) << "a daily quiz does not take the saved exam";
  driver->Solve(1);
  BackToMenu();
  EXPECT_EQ(store().GetInt(keys::HasSavedLevel("Alpha")), 1);
  EXPECT_EQ(store().GetString(keys::SavedLevel("Alpha")), saved);

  PlayFromMenu();
  EXPECT_EQ(game().usedNumbers, numbers);
  EXPECT_EQ(game().solveCount, 1);
}

TEST_F(SavedExamTest, LeavingACompleteExamSavesNothing) {
  Start(Schools(1, 3));
  PastSplash();
  PlayFromMenu();
  FinishExam();
  BackToMenu();
  EXPECT_FALSE(store().HasKey(keys::HasSavedLevel("Alpha")));
  EXPECT_FALSE(school(0).hasSavedLevel);
}

TEST_F(SavedExamTest, AFailedStoreWriteKeepsTheFlagAndTheExamTogetherAndTheExamForThisRun) {
  Start(AuthoredSchools(1));
  PastSplash();
  PlayFromMenu();
  driver->Solve(1);
  dynamic_cast<MemoryStore&>(store()).FailNextBatchAfter(1);
  BackToMenu();
  EXPECT_FALSE(store().HasKey(keys::HasSavedLevel("Alpha")));
  EXPECT_FALSE(store().HasKey(keys::SavedLevel("Alpha")));

  PlayFromMenu();
  EXPECT_EQ(game().solveCount, 1) << "the exam is still resumed in this run";
}

// The timer shows 60 seconds for the one frame before it carries; an exam left in that frame
// must still come back after a restart.
TEST_F(SavedExamTest, AnExamLeftAtTheTimersCarryFrameComesBack) {
  Start(AuthoredSchools(1));
  PastSplash();
  PlayFromMenu();
  driver->Wait(1.0f);
  driver->Tap("numberBtns[0]");  // the first touch starts the timer
  for (int frame = 0; frame < 2 * 60 * 60 && game().timerText->text != "0:60"; ++frame) driver->Frames(1);
  ASSERT_EQ(game().timerText->text, "0:60");
  game().Menu();  // as a tap released in this very frame

  Restart();
  ASSERT_TRUE(school(0).hasSavedLevel);
  PlayFromMenu();
  EXPECT_EQ(game().timerText->text, "1:00");
  EXPECT_EQ(game().timeCounter->minuteCount, 1);
}

// A flag of 1 whose exam cannot be read: the school holds none, the flag is stored as 0, and
// the next exam is generated as usual.
class CorruptSavedExamTest : public ProgressionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptSavedExamTest, StartsANewExamInstead) {
  Start(Schools(1, 3));
  store().SetInt(keys::HasSavedLevel("Alpha"), 1);
  if (std::string(GetParam()) != "<missing>") store().SetString(keys::SavedLevel("Alpha"), GetParam());
  LogCapture log;
  Restart();
  EXPECT_TRUE(log.Has("the unfinished exam of Alpha cannot be resumed")) << "the player is told";

  EXPECT_FALSE(school(0).hasSavedLevel);
  EXPECT_FALSE(school(0).savedLevel.has_value());
  EXPECT_EQ(store().GetInt(keys::HasSavedLevel("Alpha")), 0);
  PlayFromMenu();
  EXPECT_EQ(HitCategories().back(), "g_Alpha 1") << "a generated exam";
  EXPECT_EQ(game().solveCount, 0);
}

const std::string kDeeplyNested = std::string(100000, '[') + std::string(100000, ']');

INSTANTIATE_TEST_SUITE_P(
    Payloads, CorruptSavedExamTest,
    ::testing::Values("<missing>", "not json {", "[1, 2, 3]", R"({"examNumber": 1})", kDeeplyNested.c_str(),
                      R"({"examNumber": 1e400})",
                      // Well formed, but the second row would have boards of no operation.
                      R"({"examNumber":1,"currentTime":"0:05","maximumScores":[9],"scoresCanBeMinus":[false],
                          "usedNumbers":[1,2],"signPatern":{"signs":[0]},"signCount":1,
                          "firstRow":{"tabelas":[{"score":3,"formul":"1+2"}]},
                          "secondRow":{"tabelas":[{"score":1,"formul":"1"}]},"thirdRow":{"tabelas":[]}})",
                      // Well formed, but a board needs a 3 and a 4 that no button shows: never finished.
                      R"({"examNumber":1,"currentTime":"0:05","maximumScores":[20],"scoresCanBeMinus":[false],
                          "usedNumbers":[1,1,1,1],"signPatern":{"signs":[2]},"signCount":1,
                          "firstRow":{"tabelas":[{"score":12,"formul":"3X4"}]},
                          "secondRow":{"tabelas":[]},"thirdRow":{"tabelas":[]}})",
                      // No boards, or every board solved: an exam that would never end.
                      R"({"examNumber":1,"currentTime":"0:05","maximumScores":[20],"scoresCanBeMinus":[false],
                          "usedNumbers":[1,2],"signPatern":{"signs":[0]},"signCount":1,
                          "firstRow":{"tabelas":[]},"secondRow":{"tabelas":[]},"thirdRow":{"tabelas":[]}})",
                      R"({"examNumber":1,"currentTime":"0:05","maximumScores":[20],"scoresCanBeMinus":[false],
                          "usedNumbers":[1,2],"signPatern":{"signs":[0]},"signCount":1,
                          "firstRow":{"tabelas":[{"score":3,"formul":"1+2","solved":true,"solveTime":"0:04"}]},
                          "secondRow":{"tabelas":[]},"thirdRow":{"tabelas":[]}})"));

}  // namespace
}  // namespace progression_test
