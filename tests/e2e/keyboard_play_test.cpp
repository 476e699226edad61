// Playing without a pointer: Tab, the arrows, Enter and Space move through every screen and panel,
// and typed formulas solve exams, up to a graduation and the daily quiz.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"

namespace {

class KeyboardPlay : public ::testing::Test {
 protected:
  void SetUp() override { AtTheMenu(); }

  void AtTheMenu() {
    driver = std::make_unique<Driver>(DriverOptions{});
    driver->Wait(3);
    ASSERT_TRUE(c().menuUI->activeInHierarchy());
  }

  GamePlayManager& c() { return driver->controller(); }
  bool Shown(const std::string& target) { return driver->Resolve(target)->activeInHierarchy(); }
  std::string Focus() {
    nlohmann::json f = driver->Dump()["focus"];
    return f.is_null() ? "" : f.get<std::string>();
  }

  // The controls that Tab visits, once round, from where the focus stands.
  std::set<std::string> TabCycle() {
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
      driver->Key("tab");
      if (!seen.insert(Focus()).second) break;
    }
    return seen;
  }

  // Tabs to the control and presses it with Enter, as a player without a pointer would.
  void Press(const std::string& target) {
    for (int i = 0; i < 40 && Focus() != target; ++i) driver->Key("tab");
    ASSERT_EQ(Focus(), target) << "Tab never reached " << target;
    driver->Key("enter");
  }

  void WaitForButtons() {
    for (int i = 0; i < 120 && !c().numberBtns[c().usedNumbers.size() - 1]->element->activeInHierarchy(); ++i)
      driver->Frames(1);
    driver->Wait(0.3f);
  }

  // Types every board's formula ("X" is typed as "x") and releases each with Enter.
  void SolveByTyping() {
    WaitForButtons();
    for (Tabela* t : std::vector<Tabela*>(c().tabelas)) {
      if (t->solved) continue;
      for (char ch : t->formul) driver->Key(ch == 'X' ? "x" : std::string(1, ch));
      driver->Key("enter");
      ASSERT_TRUE(t->solved) << "typing " << t->formul << " did not solve its board";
    }
  }

  std::unique_ptr<Driver> driver;
};

TEST_F(KeyboardPlay, TheMenuAndItsPanelsAreReachable) {
  EXPECT_EQ(TabCycle(),
            (std::set<std::string>{"reducedMotionBtn", "musicBtn", "soundBtn", "storeOpenBtn", "menuPlayBtn",
                                   "recordsOpenBtn", "howToPlayBtn", "languageBtn"}));
  // The focus is shown only after a key; a pointer going down hides it.
  driver->Tap("menuUI");
  EXPECT_EQ(Focus(), "");

  Press("storeOpenBtn");
  ASSERT_TRUE(Shown("store"));
  // Nothing under an open panel takes the focus.
  EXPECT_EQ(TabCycle(), (std::set<std::string>{"storeVideoRewardBtn", "storeCloseBtn"}));
  Press("storeCloseBtn");
  EXPECT_FALSE(Shown("store"));

  Press("recordsOpenBtn");
  ASSERT_TRUE(Shown("recordsPanel"));
  EXPECT_EQ(TabCycle(), (std::set<std::string>{"progressCodeBtn", "recordsCloseBtn"}));
  Press("progressCodeBtn");
  ASSERT_TRUE(Shown("progressCodePanel"));
  EXPECT_EQ(TabCycle(), (std::set<std::string>{"copyCodeBtn", "progressCodeCloseBtn"}));
  Press("progressCodeCloseBtn");
  Press("recordsCloseBtn");
  EXPECT_FALSE(Shown("recordsPanel"));

  Press("musicBtn");
  EXPECT_EQ(driver->store().GetInt(keys::MusicVolume), 0);
  driver->Key("space");
  EXPECT_EQ(driver->store().GetInt(keys::MusicVolume), 1);

  driver->Key("back");
  ASSERT_TRUE(Shown("exitPanel"));
  EXPECT_EQ(TabCycle(), (std::set<std::string>{"exitYesBtn", "exitNoBtn"}));
  Press("exitNoBtn");
  EXPECT_FALSE(Shown("exitPanel"));
}

TEST_F(KeyboardPlay, AnExamTheNextExamAndTheMenuByKeys) {
  driver->Key("tab");
  driver->Key("down");  // from the top bar straight down to play
  EXPECT_EQ(Focus(), "menuPlayBtn");
  driver->Key("enter");
  SolveByTyping();
  driver->Wait(1.5f);
  EXPECT_TRUE(Shown("derece"));
  Press("shareBtn");
  EXPECT_TRUE(Shown("shareNotice"));
  Press("playBtn");
  WaitForButtons();
  EXPECT_EQ(c().examCounter->text, "2/8");
  SolveByTyping();
  driver->Wait(1.5f);
  Press("gameMenuBtn");
  EXPECT_TRUE(c().menuUI->activeInHierarchy());
  EXPECT_EQ(c().schoolBtns[0]->school->currentExam, 3);
}

// A key meant for the screen before presses nothing on the next: the focus that a screen change
// moves is hidden, and a panel that can end the game takes it onto its safe choice.
TEST_F(KeyboardPlay, AKeyMeantForTheLastScreenNeitherMutesNorQuits) {
  Press("menuPlayBtn");
  driver->Key("enter");  // nothing to release
  EXPECT_EQ(Focus(), "");
  EXPECT_EQ(c().makeNoise->globalVolume, 1) << "Enter muted the game";
  driver->Key("back");
  ASSERT_TRUE(Shown("exitPanel"));
  driver->Key("enter");
  EXPECT_TRUE(Shown("exitPanel")) << "a focus not shown presses nothing";
  driver->Key("back");

  SolveByTyping();
  driver->Wait(1.5f);
  Press("playBtn");
  driver->Key("back");
  ASSERT_TRUE(Shown("exitPanel"));
  EXPECT_EQ(Focus(), "exitNoBtn");
  driver->Key("enter");
  EXPECT_FALSE(driver->app().quitRequested());
  EXPECT_FALSE(Shown("exitPanel"));
}

TEST_F(KeyboardPlay, AGraduationChallengesHintsAndTheDailyQuizByKeys) {
  driver->store().SetInt(keys::CurExam("Primary"), 8);
  driver->Restart();
  driver->Wait(3);
  Press("menuPlayBtn");
  SolveByTyping();
  driver->Wait(3.5f);
  ASSERT_TRUE(Shown("graduateText"));
  Press("graduateBtn");
  ASSERT_TRUE(c().menuUI->activeInHierarchy());

  // Primary, still selected, is in challenge mode now.
  Press("challengeBtns[2]");
  EXPECT_EQ(driver->store().GetInt(keys::ChallengeBtn), 2);
  Press("schoolBtns[1]");
  EXPECT_EQ(c().schoolInd, 1);

  // Middle's boards of two operations sell hints: the hint panel, then back to the exam.
  Press("menuPlayBtn");
  WaitForButtons();
  std::string hint;
  for (const char* row : {"firstRowTabelas", "secondRowTabelas"})
    for (int i = 0; i < 4 && hint.empty(); ++i) {
      std::string name = std::string(row) + "[" + std::to_string(i) + "].formulBtn";
      if (Shown(name)) hint = name;
    }
  ASSERT_FALSE(hint.empty());
  Press(hint);
  ASSERT_TRUE(Shown("cheatPanel"));
  std::set<std::string> panel = TabCycle();
  EXPECT_TRUE(panel.count("cheatCloseBtn"));
  EXPECT_TRUE(panel.count("videoBtn") || panel.count("videoNotReadyBtn"));
  EXPECT_FALSE(panel.count("gameMenuBtn"));
  Press("cheatCloseBtn");
  EXPECT_FALSE(Shown("cheatPanel"));
  SolveByTyping();

  // A returning player is offered the daily quiz.
  driver->Restart();
  driver->Wait(3);
  Press("dailyQuizBtn");
  EXPECT_TRUE(c().dailyQuiz);
  SolveByTyping();
  driver->Wait(1.5f);
  Press("dailyQuizEndBtn");
  EXPECT_TRUE(c().menuUI->activeInHierarchy());
}

}  // namespace
