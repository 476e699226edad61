// Hints and the store panel: prices, buying with pi, and the store's rewarded video.
#include "rules/progress_keys.hpp"
#include "play/time_counter.hpp"
#include "progression_fixture.hpp"

namespace progression_test {
namespace {

using HintsTest = ProgressionTest;

// One board state and the price its next hint must have; hintsBought is put into the board's
// ipucuUseCount.
struct PriceCase {
  int signCount;
  int32_t score;
  int hintsBought;
  int price;
};

TEST_F(HintsTest, HintPrices) {
  // The first hint costs 10, 20 or 40 for two, three or four signs, and later ones cost double. A
  // negative target adds 10 after the doubling: three signs, target -4 and one hint bought give 20
  // * 2 + 10 = 50. A third hint costs the same as the second, and sign counts outside 2 to 4 give
  // 0.
  const PriceCase cases[] = {
      {2, 7, 0, 10},  {2, 7, 1, 20},  {3, 12, 0, 20}, {3, 12, 1, 40}, {4, 30, 0, 40},  {4, 30, 1, 80},
      {4, 30, 2, 80}, {2, -3, 0, 20}, {3, -4, 0, 30}, {3, -4, 1, 50}, {4, -9, 0, 50},  {4, -9, 1, 90},
      {1, 5, 0, 0},   {5, 5, 1, 0},
  };
  Start(Schools(1));
  PastSplash();
  PlayFromMenu();
  Tabela* board = game().firstRowTabelas[0];
  // CalculateCheetPiCount takes no argument and prices the board in cheatTabela, so one board is
  // enough and its fields are overwritten for each case.
  game().cheatTabela = board;
  for (const PriceCase& c : cases) {
    board->signCount = c.signCount;
    board->score = c.score;
    board->ipucuUseCount = c.hintsBought;
    EXPECT_EQ(game().CalculateCheetPiCount(), c.price)
        << c.signCount << " signs, target " << c.score << ", " << c.hintsBought << " hints bought";
  }
}

class HintPanelTest : public ProgressionTest {
 protected:
  // An exam of a school whose first row has three operations, and one of its boards.
  Tabela* StartWithBoardOfThree(int pi) {
    // The pi count is stored before the restart, which makes the game load it. The result can be
    // null: ASSERT macros cannot be used in a function that returns a value, so each caller
    // asserts on the pointer itself.
    Start(AuthoredSchools(1));
    store().SetInt(keys::PiCount, pi);
    Restart();
    PlayFromMenu();
    driver->Wait(1.0f);
    Tabela* board = BoardWithHint(3);
    EXPECT_NE(board, nullptr);
    return board;
  }

  // Takes the board from no hints to one without spending pi and leaves the panel open for a
  // second purchase. A failed ASSERT here returns from this helper only, not from the test that
  // called it.
  void FirstHintByVideo(Tabela* board) {
    Tap(NameOf(board) + ".formulBtn");
    ASSERT_TRUE(Shown("cheatPanel"));
    ASSERT_TRUE(Shown("videoBtn")) << "a video is ready: the first hint is offered for it";
    EXPECT_FALSE(Shown("piCribBtn"));
    Tap("videoBtn");
    ads().FinishNow();
  }
};

TEST_F(HintPanelTest, AFirstHintByVideoIsFreeAndTheSecondCostsTheFullPrice) {
  Tabela* board = StartWithBoardOfThree(40);
  ASSERT_NE(board, nullptr);
  FirstHintByVideo(board);
  EXPECT_EQ(board->ipucuUseCount, 1);
  EXPECT_EQ(Pi(), 40);
  // The first hint shows three characters, the second five. A formula 2+3X4-1 would read "2+3..."
  // and then "2+3X4...".
  EXPECT_EQ(board->formulText->text, board->formul.substr(0, 3) + "...");
  EXPECT_EQ(game().cheatFormul->text, board->formulText->text);
  EXPECT_TRUE(Shown("piCribBtn"));
  // The video hint counts as the first, so the price is already the doubled one: 20 * 2 = 40 for
  // three signs.
  for (const Label* price : game().piCribPriceTexts) EXPECT_EQ(price->text, "40 " + game().piChar);

  // Exactly the price: bought, nothing left, and the limit of two hints is reached.
  Tap("piCribBtn");
  EXPECT_EQ(board->ipucuUseCount, 2);
  EXPECT_EQ(Pi(), 0);
  EXPECT_EQ(board->formulText->text, board->formul.substr(0, 5) + "...");
  EXPECT_FALSE(Shown("piCribBtn"));
  // With the limit reached the board loses its hint button, so no third hint can be asked for.
  EXPECT_FALSE(board->formulBtn->activeSelf());
  EXPECT_TRUE(Shown("cheatPanel")) << "the panel stays open after a hint";
  EXPECT_EQ(game().makeNoise->requests.back().name, "Cheated");
}

TEST_F(HintPanelTest, OnePiShortOpensTheStoreAndBuysNothing) {
  // One less than the 40 that the second hint costs, to test the edge of the price check.
  Tabela* board = StartWithBoardOfThree(39);
  ASSERT_NE(board, nullptr);
  FirstHintByVideo(board);
  Tap("piCribBtn");
  EXPECT_EQ(board->ipucuUseCount, 1);
  EXPECT_EQ(Pi(), 39);
  EXPECT_TRUE(Shown("store"));
  EXPECT_TRUE(Shown("cheatPanel"));
}

TEST_F(HintPanelTest, WhileThePanelIsOpenNoChainIsBuilt) {
  Tabela* board = StartWithBoardOfThree(0);
  ASSERT_NE(board, nullptr);
  Tap(NameOf(board) + ".formulBtn");
  // Opening the panel clears examStart and closing it sets it again; in between, the drag must
  // select nothing.
  EXPECT_FALSE(game().examStart);
  driver->Drag({"numberBtns[0]", "signBtns[0]", "numberBtns[1]"});
  EXPECT_TRUE(game().selectedNumberValues.empty());
  Tap(kCheatClose);
  EXPECT_FALSE(Shown("cheatPanel"));
  EXPECT_TRUE(game().examStart);
  // A mouse that only passes over the buttons after the close builds nothing.
  driver->Move("numberBtns[0]");
  driver->Move("signBtns[0]");
  EXPECT_TRUE(game().selectedConnectLines.empty());
  EXPECT_FALSE(game().timeCounter->startTimer);
  driver->Solve(1);
  EXPECT_EQ(game().solveCount, 1) << "after closing the panel a drag works as before";
}

TEST_F(HintPanelTest, WithNoVideoReadyTheFirstHintIsOfferedAtHalfPrice) {
  Tabela* board = StartWithBoardOfThree(100);
  ASSERT_NE(board, nullptr);
  // Right after a video the next one is not ready yet.
  Tap(kGameStoreOpen);
  Tap("storeVideoRewardBtn");
  // Skipping uses up the ready video without paying, so the pi stays as it was.
  ads().SkipNow();
  Tap(kStoreClose);
  Tap(NameOf(board) + ".formulBtn");
  EXPECT_FALSE(Shown("videoBtn"));
  EXPECT_TRUE(Shown("videoNotReadyBtn"));
  // Half of the second hint's 40, which is the first-hint price for three signs.
  for (const Label* price : game().piCribPriceTexts) EXPECT_EQ(price->text, "20 " + game().piChar);
}

// The store's rewarded video, watched to the end, skipped, or failing.
enum class Outcome { Watched, Skipped, Failed };

class StoreVideoTest : public ProgressionTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(StoreVideoTest, PaysThirtyOnlyWhenWatchedToTheEnd) {
  const Outcome outcome = GetParam();
  Start(Schools(1));
  PastSplash();
  Tap(kStoreOpen);
  ASSERT_TRUE(Shown("store"));
  ASSERT_TRUE(Shown("storeVideoRewardBtn"));
  // The failure has to be armed before the tap, because the tap is what starts the show.
  if (outcome == Outcome::Failed) ads().FailNextShow();
  Tap("storeVideoRewardBtn");

  if (outcome == Outcome::Failed) {
    EXPECT_FALSE(ads().showing());
  } else {
    ASSERT_TRUE(ads().showing());
    EXPECT_TRUE(ads().overlay()->activeInHierarchy());
    EXPECT_TRUE(ads().testBadge()->activeInHierarchy()) << "TEST in test mode";
    EXPECT_EQ(ads().countdown()->text, "5");
  }
  // The extra 0.2 s carries the wait past the end of the video, so it finishes by itself and not
  // through FinishNow.
  if (outcome == Outcome::Watched) driver->Wait(SimulatedAdService::kVideoSeconds + 0.2f);
  if (outcome == Outcome::Skipped) Tap("adSkipBtn");
  driver->Wait(0.1f);

  EXPECT_FALSE(ads().showing());
  const bool paid = outcome == Outcome::Watched;
  EXPECT_EQ(Pi(), paid ? 30 : 0);
  EXPECT_EQ(Shown("store"), !paid) << "the reward closes the store";
  EXPECT_EQ(game().piCounts.front()->text, (paid ? "30 " : "0 ") + game().piChar);
  const auto categories = HitCategories();
  EXPECT_EQ(std::count(categories.begin(), categories.end(), "g_Rewarded"), paid ? 1 : 0);
  bool rewardSound = false;
  // Searches all the requests, not just the last, since the order of the reward sound among others
  // does not matter here.
  for (const auto& r : game().makeNoise->requests) rewardSound = rewardSound || r.name == "Reward";
  EXPECT_EQ(rewardSound, paid);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StoreVideoTest, ::testing::Values(Outcome::Watched, Outcome::Skipped, Outcome::Failed));

TEST_F(HintsTest, TheStoreHidesItsVideoOfferWhileNoVideoIsReady) {
  Start(Schools(1));
  PastSplash();
  Tap(kStoreOpen);
  Tap("storeVideoRewardBtn");
  // A skipped video is used up as well, so when the store is reopened right away no video is
  // ready.
  ads().SkipNow();
  Tap(kStoreClose);
  Tap(kStoreOpen);
  EXPECT_TRUE(Shown("store"));
  EXPECT_FALSE(Shown("storeVideoRewardBtn"));
}

}  // namespace
}  // namespace progression_test
