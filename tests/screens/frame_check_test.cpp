// Every frame of a session that visits every screen and panel, opened and closed by pointer and
// by key, is drawn and checked against what the game's state says is shown (FrameCheck).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "rules/progress_code.hpp"
#include "frontends/headless/frame_check.hpp"
#include "rules/progress_keys.hpp"
#include "services/simulated_ads.hpp"

namespace {

class FrameChecked : public ::testing::Test {
 protected:
  void SetUp() override {
    DriverOptions options;
    options.frame = [this](GameApp& app, const InputState& input) {
      app.Frame(Driver::kFrame, input);
      for (const std::string& fault : check_.Check(app))
        if (faults_.size() < kMostFaults) faults_.push_back(step_ + ", frame " + std::to_string(app.world().frameCount()) + ": " + fault);
    };
    driver_ = std::make_unique<Driver>(std::move(options));
    Step("the splash");
    driver_->Wait(3);
  }

  void TearDown() override {
    for (const std::string& fault : faults_) ADD_FAILURE() << fault;
  }

  // Names what the session does next, for the faults found in its frames.
  void Step(const std::string& what) { step_ = what; }

  std::string Focus() {
    const nlohmann::json f = driver_->Dump()["focus"];
    return f.is_null() ? "" : f.get<std::string>();
  }
  // Tabs to the control and presses it with Enter.
  void PressByKey(const std::string& target) {
    for (int i = 0; i < 40 && Focus() != target; ++i) driver_->Key("tab");
    ASSERT_EQ(Focus(), target);
    driver_->Key("enter");
  }
  bool Shown(const std::string& target) { return driver_->Resolve(target)->activeInHierarchy(); }

  void SolveAll() {
    for (const Tabela* t : c().tabelas)
      if (!t->solved) driver_->Solve(1);
  }

  GameState& c() { return driver_->state(); }

  static constexpr size_t kMostFaults = 20;
  std::unique_ptr<Driver> driver_;
  FrameCheck check_;
  std::vector<std::string> faults_;
  std::string step_;
};

TEST_F(FrameChecked, TheMenuAndItsPanelsOpenAndCloseByPointerAndByKey) {
  struct Panel {
    const char *open, *close, *shown;
  };
  for (const Panel& p : {Panel{"storeOpenBtn", "storeCloseBtn", "store"}, Panel{"recordsOpenBtn", "recordsCloseBtn", "recordsPanel"}}) {
    Step(std::string("tapping ") + p.open);
    driver_->Tap(p.open);
    driver_->Wait(0.6f);
    ASSERT_TRUE(Shown(p.shown));
    Step(std::string("tapping ") + p.close);
    driver_->Tap(p.close);
    driver_->Wait(0.6f);
    Step(std::string("pressing ") + p.open + " by key");
    PressByKey(p.open);
    driver_->Wait(0.6f);
    ASSERT_TRUE(Shown(p.shown));
    Step(std::string("pressing ") + p.close + " by key");
    PressByKey(p.close);
    driver_->Wait(0.6f);
    EXPECT_FALSE(Shown(p.shown));
  }
  Step("the rewarded video, skipped");
  driver_->Tap("storeOpenBtn");
  driver_->Wait(0.6f);
  driver_->Tap("storeVideoRewardBtn");
  driver_->Wait(1);
  driver_->Tap("adSkipBtn");
  driver_->Wait(1);
  driver_->Tap("storeCloseBtn");
  Step("the progress code over the records, copied, and the question a progress code asks");
  driver_->Tap("recordsOpenBtn");
  driver_->Wait(0.6f);
  driver_->Tap("progressCodeBtn");
  driver_->Wait(0.6f);
  ASSERT_TRUE(Shown("progressCodePanel"));
  PressByKey("copyCodeBtn");
  PressByKey("progressCodeCloseBtn");
  driver_->Wait(0.6f);
  driver_->Tap("recordsCloseBtn");
  driver_->Wait(0.6f);
  driver_->EnterCode(EncodeProgressCode({{"PiCount", 5}}));
  driver_->Wait(0.6f);
  ASSERT_TRUE(Shown("importPanel"));
  PressByKey("importNoBtn");
  driver_->Wait(0.6f);
  EXPECT_FALSE(Shown("importPanel"));
  Step("the exit panel by the back key, closed by key and by pointer");
  driver_->Key("back");
  driver_->Wait(0.6f);
  ASSERT_TRUE(Shown("exitPanel"));
  driver_->Key("back");
  driver_->Wait(0.6f);
  driver_->Key("back");
  driver_->Wait(0.6f);
  driver_->Tap("exitNoBtn");
  driver_->Wait(0.6f);
  EXPECT_FALSE(Shown("exitPanel"));
  Step("the motion switch, and a screen turned on its side and back");
  driver_->Tap("reducedMotionBtn");
  driver_->FitScreen({844, 390});
  driver_->Tap("storeOpenBtn");
  driver_->Wait(0.6f);
  driver_->Tap("storeCloseBtn");
  driver_->Tap("recordsOpenBtn");
  driver_->Wait(0.6f);
  driver_->FitScreen(kPortraitScreen);
  driver_->Wait(0.3f);
  driver_->Tap("recordsCloseBtn");
  driver_->Wait(0.3f);
}

TEST_F(FrameChecked, ExamsFromTheirFirstFrameToTheirEndAndBack) {
  Step("the first exam's first frames");
  driver_->Tap("menuPlayBtn");
  driver_->Wait(1);
  Step("the first run's lesson: a tap, then a miss");
  driver_->Tap("numberBtns[0]");
  driver_->Wait(1.2f);
  driver_->Drag({"numberBtns[0]", "signBtns[0]", "numberBtns[1]"});
  driver_->Wait(1);
  Step("a hint panel, opened and closed");
  for (size_t i = 0; i < c().tabelas.size(); ++i)
    if (c().tabelas[i]->formulBtn->activeInHierarchy()) {
      driver_->Tap("tabelas[" + std::to_string(i) + "].formulBtn");
      driver_->Wait(0.6f);
      driver_->Tap("cheatCloseBtn");
      driver_->Wait(0.3f);
      break;
    }
  Step("the first exam solved, to its end");
  SolveAll();
  driver_->Wait(2);
  ASSERT_TRUE(Shown("derece"));
  Step("the next exam from the exam's end");
  driver_->Tap("playBtn");
  driver_->Wait(1);
  Step("a board solved, then the menu");
  driver_->Solve(1);
  driver_->Tap("gameMenuBtn");
  driver_->Wait(1);
  Step("the saved exam resumed, by key");
  PressByKey("menuPlayBtn");
  driver_->Wait(1);
  Step("the resumed exam solved, and the menu from its end by key");
  SolveAll();
  driver_->Wait(2);
  PressByKey("gameMenuBtn");
  driver_->Wait(1);
}

TEST_F(FrameChecked, AGraduationAndTheDailyQuiz) {
  driver_->store().SetInt(keys::CurExam("Primary"), 8);
  driver_->Restart();
  Step("the splash after a restart");
  driver_->Wait(3);
  Step("the last exam of a school, to its graduation");
  driver_->Tap("menuPlayBtn");
  driver_->Wait(1);
  SolveAll();
  driver_->Wait(4);
  ASSERT_TRUE(Shown("graduateText"));
  Step("from the graduation to the menu");
  driver_->Tap("graduateBtn");
  driver_->Wait(1);
  driver_->Restart();
  Step("the daily quiz, to its end and the menu");
  driver_->Wait(3);
  driver_->Tap("dailyQuizBtn");
  driver_->Wait(1);
  SolveAll();
  driver_->Wait(2);
  driver_->Tap("dailyQuizEndBtn");
  driver_->Wait(1);
}

}  // namespace
