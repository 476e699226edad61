// The school menu as a player meets it: locks, the selected school, challenge mode and the
// daily quiz.
#include <algorithm>

#include "rules/progress_keys.hpp"
#include "progression_fixture.hpp"

namespace progression_test {
namespace {

// Counts every Blink in the trigger history of the cap. lastTrigger could not tell one blink from
// two, nor show a blink that another trigger followed.
int BlinkCount(const SchoolBtn* button) {
  const auto& history = button->cap->history;
  return static_cast<int>(std::count(history.begin(), history.end(), "Blink"));
}

using MenuTest = ProgressionTest;

TEST_F(MenuTest, FirstRunOpensOnlyTheFirstSchool) {
  Start(Schools(3, 4));
  PastSplash();

  ASSERT_TRUE(Shown("menuUI"));
  EXPECT_EQ(game().schoolInd, 0);
  EXPECT_TRUE(game().schoolBtns[0]->circle->activeSelf());
  EXPECT_EQ(game().schoolBtns[0]->cap->lastTrigger, "Highlight");
  EXPECT_EQ(game().schoolNameText->text, "Alpha School");
  EXPECT_EQ(game().schoolExamText->text, "1/4");
  EXPECT_TRUE(game().schoolExamText->element->activeSelf());
  // Locked schools are still drawn, at half alpha, but are not interactable and have no selection
  // circle.
  for (int i = 1; i < 3; ++i) {
    const AlphaGroup* group = game().schoolBtns[i]->element->Get<AlphaGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << "school " << i;
    EXPECT_FALSE(group->interactable) << "school " << i;
    EXPECT_FALSE(game().schoolBtns[i]->circle->activeSelf());
  }
  for (const AlphaGroup* challenge : game().challengeBtns) EXPECT_FALSE(challenge->element->activeSelf());
  EXPECT_FALSE(Shown("dailyQuizBtn")) << "one open school gives daily-quiz index 1";

  Tap("schoolBtns[1]");
  EXPECT_EQ(game().schoolInd, 0) << "a locked school cannot be picked";
  // A refused pick must not be stored either, or the next start would select a locked school.
  EXPECT_FALSE(store().HasKey(keys::SchoolIndex));
}

TEST_F(MenuTest, FinishingTheLastExamPutsTheSchoolIntoChallengeAndOpensTheNext) {
  // With one exam per school, the first exam is also the last, so a single FinishExam completes
  // Alpha.
  Start(Schools(3, 1));
  PastSplash();
  PlayFromMenu();
  FinishExam();
  LeaveGraduation();

  EXPECT_TRUE(school(0).challengeMode);
  EXPECT_EQ(store().GetInt(keys::Challenge("Alpha")), 1);
  EXPECT_EQ(game().schoolNameText->text, "Alpha School CHALLENGE");
  EXPECT_FALSE(game().schoolExamText->element->activeSelf());
  // Guards the loop below, which would pass without checking a thing if the row were empty.
  ASSERT_FALSE(game().challengeBtns.empty());
  for (size_t i = 0; i < game().challengeBtns.size(); ++i) {
    const AlphaGroup* challenge = game().challengeBtns[i];
    EXPECT_TRUE(challenge->element->activeSelf());
    EXPECT_EQ(challenge->element->child(0)->Get<Label>()->color, school(0).color);
    EXPECT_FLOAT_EQ(challenge->alpha, i == 0 ? 1.0f : 0.5f) << "nothing stored: the first button is chosen";
  }
  // Only the school just opened blinks; the third stays locked and dimmed.
  EXPECT_EQ(BlinkCount(game().schoolBtns[1]), 1);
  EXPECT_EQ(BlinkCount(game().schoolBtns[2]), 0);
  EXPECT_FLOAT_EQ(game().schoolBtns[1]->element->Get<AlphaGroup>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(game().schoolBtns[2]->element->Get<AlphaGroup>()->alpha, 0.5f);

  Tap("challengeBtns[2]");
  EXPECT_EQ(store().GetInt(keys::ChallengeBtn), 2);

  // Another challenge exam and back: no second blink, the choice remembered.
  PlayFromMenu();
  EXPECT_EQ(game().examCounter->text, "Challenge");
  BackToMenu();
  // Still 1 after another return to the menu: the blink belongs to the moment the school is
  // completed, not to each showing of the menu.
  EXPECT_EQ(BlinkCount(game().schoolBtns[1]), 1);
  EXPECT_FLOAT_EQ(game().challengeBtns[2]->alpha, 1.0f);
  EXPECT_FLOAT_EQ(game().challengeBtns[0]->alpha, 0.5f);

  Tap("schoolBtns[1]");
  EXPECT_EQ(game().schoolInd, 1);
  EXPECT_EQ(store().GetInt(keys::SchoolIndex), 1);
  EXPECT_EQ(game().schoolExamText->text, "1/1");
  // The challenge buttons follow the selected school, and Beta is not in challenge mode.
  for (const AlphaGroup* challenge : game().challengeBtns) EXPECT_FALSE(challenge->element->activeSelf());

  Restart();
  EXPECT_EQ(game().schoolInd, 1) << "the picked school is selected after a restart";
  // The restarted game has new buttons with an empty history, so 0 means that loading a finished
  // school causes no blink.
  EXPECT_EQ(BlinkCount(game().schoolBtns[1]), 0) << "the school was already in challenge mode";
  EXPECT_FLOAT_EQ(game().schoolBtns[1]->element->Get<AlphaGroup>()->alpha, 1.0f);
  // Back to Alpha, whose challenge row must show button 2 again, now read from the store.
  Tap("schoolBtns[0]");
  EXPECT_FLOAT_EQ(game().challengeBtns[2]->alpha, 1.0f);
}

TEST_F(MenuTest, AStoredChallengeButtonBeyondTheRowChoosesTheFirst) {
  Start(Schools(3, 1));
  driver->store().SetInt(keys::Challenge("Alpha"), 1);
  // An index past the end of the row must fall back to button 0 and not be used to index it.
  driver->store().SetInt(keys::ChallengeBtn, 99);
  Restart();
  ASSERT_FALSE(game().challengeBtns.empty());
  for (size_t i = 0; i < game().challengeBtns.size(); ++i)
    EXPECT_FLOAT_EQ(game().challengeBtns[i]->alpha, i == 0 ? 1.0f : 0.5f);
}

TEST_F(MenuTest, FinishingTheLastSchoolOpensNothingAndBlinksNothing) {
  GameContent content = Schools(2, 1);
  // Opens the second school without finishing the first, so the last school can be completed while
  // Alpha is not. No school follows index 1, and Alpha must not blink in its place.
  content.schools[1]->forceUnlock = true;
  Start(std::move(content));
  PastSplash();
  Tap("schoolBtns[1]");
  PlayFromMenu();
  FinishExam();
  LeaveGraduation();
  EXPECT_TRUE(school(1).challengeMode);
  EXPECT_EQ(BlinkCount(game().schoolBtns[0]), 0);
  EXPECT_EQ(BlinkCount(game().schoolBtns[1]), 0);
}

// A number of open schools, the school index the quiz must then be drawn from, and whether the
// menu offers it.
struct DailyQuizCase {
  int openSchools;
  int expectedIndex;
  bool buttonShown;
};

class DailyQuizIndexTest : public ProgressionTest, public ::testing::WithParamInterface<DailyQuizCase> {};

TEST_P(DailyQuizIndexTest, FollowsTheOpenSchools) {
  const DailyQuizCase c = GetParam();
  Start(Schools(5));
  // Schools 0 .. open-2 finished earlier: each opens the one after it.
  for (int i = 0; i + 1 < c.openSchools; ++i) store().SetInt(keys::Finished(kSchoolNames[i]), 1);
  Restart();

  EXPECT_EQ(game().GetDailyQuizIndex(), c.expectedIndex);
  EXPECT_EQ(Shown("dailyQuizBtn"), c.buttonShown);
  // The button takes the colours of the quiz's school even in the case where it stays hidden.
  EXPECT_EQ(game().dailyQuizBtn->child(0)->Get<Label>()->color, school(c.expectedIndex).color);
  EXPECT_EQ(game().dailyQuizBtn->child(1)->Get<Image>()->color, school(c.expectedIndex).color);
}

// All cases use five schools. The index is the first school beyond the open ones, so 2 open give
// 2; with all 5 open there is none beyond, and it stays at the last, 4. One open school gives
// index 1 but no button.
INSTANTIATE_TEST_SUITE_P(OpenSchools, DailyQuizIndexTest,
                         ::testing::Values(DailyQuizCase{1, 1, false}, DailyQuizCase{2, 2, true},
                                           DailyQuizCase{5, 4, true}));

TEST_F(MenuTest, TheDailyQuizIsOfferedOncePerRun) {
  Start(Schools(3));
  // Finishing Alpha opens Beta. Two open schools are enough for the offer, and the quiz comes from
  // the third, whose colour is checked below.
  store().SetInt(keys::Finished("Alpha"), 1);
  Restart();
  ASSERT_TRUE(Shown("dailyQuizBtn"));

  Tap("dailyQuizBtn");
  driver->Wait(0.2f);
  EXPECT_TRUE(Shown("gameUI"));
  EXPECT_TRUE(game().dailyQuiz);
  EXPECT_EQ(game().examSchoolName->text, "Daily Quiz");
  EXPECT_EQ(game().examSchoolName->color, school(2).color);
  EXPECT_EQ(game().examCounter->text, "");
  BackToMenu();
  EXPECT_FALSE(Shown("dailyQuizBtn"));

  PlayFromMenu();
  BackToMenu();
  EXPECT_FALSE(Shown("dailyQuizBtn")) << "nothing shows it again in this run";

  // The offer comes back after a restart with the same store, so its use is remembered for the run
  // only.
  Restart();
  EXPECT_TRUE(Shown("dailyQuizBtn"));
}

}  // namespace
}  // namespace progression_test
