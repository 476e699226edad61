// Building chains with the finger: failing, stepping back, the division rule, equal targets, key A.
#include "play_fixture.hpp"

namespace playtest {
namespace {

// Alpha's first exam: numbers 6 2 3 4 1 5 on numberBtns[0..5], "/" and "+" on signBtns[0..1].
class ChainTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    PlayFromMenu();
  }

  void ExpectStartingLook() {
    GamePlayManager& gm = c();
    EXPECT_TRUE(gm.selectedConnectLines.empty());
    EXPECT_TRUE(gm.selectedNumberValues.empty());
    EXPECT_TRUE(gm.selectedSigns.empty());
    EXPECT_EQ(gm.selectedInd, 0);
    for (size_t i = 0; i < gm.usedNumbers.size(); ++i) {
      EXPECT_TRUE(Usable(number(i))) << "number " << i;
      EXPECT_EQ(number(i).image->color, gm.numberColor) << "number " << i;
      EXPECT_TRUE(number(i).line->points.empty()) << "number " << i;
    }
    for (size_t i = 0; i < gm.usedSigns.size(); ++i) {
      EXPECT_TRUE(Dimmed(sign(i))) << "sign " << i;
      EXPECT_EQ(sign(i).image->color, gm.signColors[static_cast<size_t>(sign(i).islem)]) << "sign " << i;
      EXPECT_TRUE(sign(i).line->points.empty()) << "sign " << i;
    }
  }
};

TEST_F(ChainTest, ReleaseWithoutAMatchFailsAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> path;
  };
  // 2+3 = 5 is no target; a lone 3 equals a target but a one-number chain never matches.
  const Case cases[] = {{"2+3", {N(1), S(1), N(2)}}, {"lone 3", {N(2)}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto storeBefore = driver->store().All();
    driver->Drag(k.path);
    GamePlayManager& gm = c();
    EXPECT_EQ(LastSound(), "Fail");
    EXPECT_EQ(gm.solveCount, 0);
    EXPECT_EQ(gm.result, 0);
    EXPECT_EQ(gm.solvedTabelaInd, -1);
    EXPECT_TRUE(gm.examStart);
    EXPECT_EQ(LastTrigger(gm.resultText), "Disapare");
    EXPECT_EQ(LastTrigger(gm.resultUnderline), "LineOut");
    for (Tabela* t : gm.tabelas) {
      EXPECT_FALSE(t->solved);
      EXPECT_EQ(LastTrigger(t->scoreText), "Default");
    }
    ExpectStartingLook();
    driver->Wait(1);
    EXPECT_EQ(driver->store().All(), storeBefore);
  }
}

TEST_F(ChainTest, ARunningChainShowsItsResultAndMatchesABoard) {
  GamePlayManager& gm = c();
  driver->Press(N(0));
  EXPECT_EQ(gm.resultText->text, "6");
  EXPECT_EQ(LastTrigger(gm.resultUnderline), "LineIn");
  EXPECT_EQ(gm.solvedTabelaInd, -1);
  // After a number only the signs are touchable.
  EXPECT_TRUE(Usable(sign(0)));
  EXPECT_TRUE(Dimmed(number(1)));

  driver->Move(S(0));
  EXPECT_TRUE(gm.resultSign->child(static_cast<size_t>(Islem::divide))->activeSelf());
  EXPECT_FALSE(gm.resultSign->child(static_cast<size_t>(Islem::plus))->activeSelf());
  EXPECT_EQ(LastTrigger(gm.resultSign), "Highlight");

  driver->Move(N(1));
  Tabela* three = gm.secondRowTabelas[0];
  ASSERT_EQ(gm.solvedTabelaInd, std::find(gm.tabelas.begin(), gm.tabelas.end(), three) - gm.tabelas.begin());
  EXPECT_EQ(gm.result, 3);
  EXPECT_EQ(LastTrigger(three->scoreText), "Blink");
  EXPECT_EQ(LastTrigger(gm.firstRowTabelas[0]->scoreText), "Default");
  EXPECT_EQ(LastTrigger(gm.resultText), "Blink");
  EXPECT_EQ(gm.resultText->color, gm.islemColors[0]);

  // The melody: the first two buttons play note 0, the third note 1.
  std::vector<int> notes;
  for (auto& r : gm.makeNoise->requests)
    if (r.name == "DoRe") notes.push_back(r.variant);
  EXPECT_EQ(notes, (std::vector<int>{0, 0, 1}));

  // The lines run from each chosen button to the next, the last one to the finger.
  EXPECT_EQ(number(0).line->points.size(), 2u);
  EXPECT_EQ(number(0).line->points[1], sign(0).element->WorldPosition());
  driver->Frames(1);
  EXPECT_EQ(number(1).line->points[0], number(1).element->WorldPosition());
  EXPECT_EQ(number(1).line->points[1].xy(), driver->PositionOf(N(1)));
}

TEST_F(ChainTest, SteppingBackTakesTheLastButtonOut) {
  GamePlayManager& gm = c();
  driver->Press(N(0));
  driver->Move(S(0));
  driver->Move(N(1));
  driver->Move(S(1));
  // Only the last two chain buttons stay reachable.
  EXPECT_FALSE(number(0).hitArea->enabled);
  EXPECT_FALSE(sign(0).hitArea->enabled);
  EXPECT_TRUE(number(1).hitArea->enabled);

  // Back onto the number before a trailing operation: the operation leaves, the result stays.
  driver->Move(N(1));
  EXPECT_EQ(gm.selectedConnectLines.size(), 3u);
  EXPECT_TRUE(gm.selectedSigns == std::vector<Islem>{Islem::divide});
  EXPECT_EQ(gm.result, 3);
  EXPECT_TRUE(sign(1).line->points.empty());
  EXPECT_EQ(sign(1).image->color, gm.signColors[static_cast<size_t>(Islem::plus)]);
  EXPECT_EQ(gm.makeNoise->requests.back().name, "DoReR");
  EXPECT_EQ(gm.makeNoise->requests.back().variant, 3);

  // Back onto the operation before the last number: the number leaves and the result is 6 again.
  driver->Move(S(0));
  EXPECT_EQ(gm.selectedConnectLines.size(), 2u);
  EXPECT_EQ(gm.selectedNumberValues, std::vector<int>{6});
  EXPECT_EQ(gm.result, 6);
  EXPECT_EQ(gm.solvedTabelaInd, -1);
  EXPECT_EQ(number(1).image->color, gm.numberColor);
  EXPECT_TRUE(gm.resultSign->child(static_cast<size_t>(Islem::divide))->activeSelf());
  EXPECT_EQ(gm.makeNoise->requests.back().variant, 2);

  // And on again through another number: 6/3 = 2 is no target, so the release fails.
  driver->Move(N(2));
  EXPECT_EQ(gm.result, 2);
  driver->Release();
  EXPECT_EQ(LastSound(), "Fail");
  ExpectStartingLook();
}

TEST_F(ChainTest, AfterADivideSignOnlyExactDivisorsAreTouchable) {
  driver->Press(N(0));  // 6
  driver->Move(S(0));   // /
  EXPECT_TRUE(Usable(number(0))) << "the 6 before the sign, for stepping back";
  for (int i : {1, 2, 4}) EXPECT_TRUE(Usable(number(i))) << "divisor " << number(i).numberValue;
  for (int i : {3, 5}) EXPECT_TRUE(Dimmed(number(i))) << "non-divisor " << number(i).numberValue;
  EXPECT_TRUE(Dimmed(sign(1)));

  // A drag over the dimmed 4 leaves the chain as it was.
  driver->Move(N(3));
  EXPECT_EQ(c().selectedConnectLines.size(), 2u);

  // After "+", every free number is touchable again.
  driver->Move(N(1));
  driver->Move(S(1));
  for (int i : {2, 3, 4, 5}) EXPECT_TRUE(Usable(number(i))) << number(i).numberValue;
  driver->Release();
  // A release on a trailing operation keeps the match of the numbers before it.
  EXPECT_TRUE(c().secondRowTabelas[0]->solved);
}

TEST_F(ChainTest, KeyAStartsANewExamEvenMidDrag) {
  GamePlayManager& gm = c();
  driver->Drag({N(0), S(0), N(1)});
  ASSERT_EQ(gm.solveCount, 1);
  driver->Press(N(0));
  driver->Move(S(0));

  driver->Key("a");
  EXPECT_TRUE(gm.examStart);
  EXPECT_EQ(gm.solveCount, 0);
  for (Tabela* t : gm.tabelas) EXPECT_FALSE(t->solved);
  EXPECT_FALSE(gm.timeCounter->startTimer);
  EXPECT_EQ(gm.timerText->text, "0:00");
  // The chain held across the new exam is dropped, so its old values cannot solve a board.
  EXPECT_TRUE(gm.selectedConnectLines.empty());
  EXPECT_EQ(number(0).image->color, gm.numberColor);

  // The finger is still down: once the buttons are back, a fresh chain starts under it.
  WaitForButtons();
  driver->Move(N(1));
  EXPECT_EQ(gm.selectedNumberValues, std::vector<int>{2});
  driver->Release();
  EXPECT_EQ(LastSound(), "Fail");
}

TEST_F(ChainTest, KeyAOnTheMenuLeavesTheSavedExamAlone) {
  GamePlayManager& gm = c();
  driver->Drag({N(0), S(0), N(1)});
  driver->Tap("gameMenuBtn");
  ASSERT_TRUE(gm.menuUI->activeSelf());
  ASSERT_TRUE(gm.SelectedSchool().hasSavedLevel);

  driver->Key("a");
  EXPECT_TRUE(gm.SelectedSchool().hasSavedLevel);
  EXPECT_EQ(driver->store().GetInt(keys::HasSavedLevel("Alpha")), 1);
  EXPECT_NE(LastSound(), "Play") << "no exam starts behind the menu";

  // The exam left unfinished is the one that comes back.
  PlayFromMenu();
  EXPECT_EQ(gm.solveCount, 1);
}

// Closing the hint panel turns the chain input on again with the pointer as it is: a mouse that
// clicked the close control and then passes over the buttons, unpressed, builds no chain.
TEST_F(ChainTest, AfterTheHintPanelAPointerNotHeldBuildsNoChain) {
  GamePlayManager& gm = c();
  driver->Tap("firstRowTabelas[0].formulBtn");
  ASSERT_TRUE(gm.cheatPanel->activeSelf());
  driver->Tap("cheatCloseBtn");
  ASSERT_FALSE(gm.cheatPanel->activeSelf());
  EXPECT_FALSE(gm.touched);
  driver->Move(N(0));
  driver->Move(S(0));
  EXPECT_TRUE(gm.selectedConnectLines.empty());
  EXPECT_FALSE(gm.timeCounter->startTimer);

  driver->Drag({N(0), S(0), N(1)});
  EXPECT_TRUE(gm.secondRowTabelas[0]->solved) << "a press builds chains as before";
}

class EqualTargetsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    PlayAlphaExam(2);
  }
};

TEST_F(EqualTargetsTest, TheLaterBoardIsSolvedFirstThenTheOther) {
  GamePlayManager& gm = c();
  ASSERT_EQ(gm.tabelas.size(), 2u);
  ASSERT_EQ(gm.tabelas[0]->score, gm.tabelas[1]->score);
  driver->Drag({N(0), S(0), N(1)});  // 3+4
  EXPECT_TRUE(gm.tabelas[1]->solved);
  EXPECT_FALSE(gm.tabelas[0]->solved);
  driver->Drag({N(2), S(0), N(3)});  // 2+5
  EXPECT_TRUE(gm.tabelas[0]->solved);
  EXPECT_EQ(gm.solveCount, 2);
}

}  // namespace
}  // namespace playtest
