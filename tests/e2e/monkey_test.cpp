// The monkey and the invariants it checks on every frame (frontends/headless/monkey.hpp,
// invariants.hpp): each invariant finds the fault it is for, a seed replays its run exactly, and
// the seeds below (every seed a fault was once found with among them) hold every invariant.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/headless/invariants.hpp"
#include "frontends/headless/monkey.hpp"
#include "play/connect_line.hpp"
#include "rules/progress_keys.hpp"
#include "support/temp_dir.hpp"

namespace {

// A game in an exam whose buttons are shown, with the invariants checked after every frame.
class Invariant : public ::testing::Test {
 protected:
  void SetUp() override {
    invariants_ = Invariants();
    faults_.clear();
    DriverOptions options;
    options.frame = [this](GameApp& app, const InputState& input) {
      invariants_.Before(app);
      app.Frame(Driver::kFrame, input);
      for (const std::string& f : invariants_.After(app)) faults_.push_back(f);
    };
    driver_ = std::make_unique<Driver>(std::move(options));
    driver_->Wait(3);
    driver_->Tap("menuPlayBtn");
    driver_->Wait(1);
    driver_->Solve(1);
    driver_->Wait(1);
  }

  std::string Faults() const {
    std::string all;
    for (const std::string& f : faults_) all += f + "\n";
    return all;
  }

  Invariants invariants_;
  std::unique_ptr<Driver> driver_;
  std::vector<std::string> faults_;
};

TEST_F(Invariant, EachFindsTheFaultItIsFor) {
  ASSERT_EQ(Faults(), "") << "a game played as it should breaks no invariant";
  struct Case {
    const char* what;
    std::function<void(Driver&)> fault;  // done behind the game's back, between two frames
    const char* found;                      // in the faults of the next frame
  };
  const Case cases[] = {
      {"a balance written past the game", [](Driver& d) { d.store().SetInt(keys::PiCount, 5000); },
       "the store disagrees with the game on the pi balance shown"},
      {"more pi than was paid in",
       [](Driver& d) {
         d.store().SetInt(keys::PiCount, 5000);
         d.controller().FillPiCounts();
       },
       "is more than was paid in"},
      {"a solved board unsolved", [](Driver& d) { d.controller().tabelas[size_t(d.controller().solveOrder[0])]->solved = false; },
       "a solved board is no longer solved"},
      {"a chain that starts with a sign",
       [](Driver& d) {
         d.controller().selectedConnectLines = {d.controller().signBtns[0]};
         d.controller().selectedNumberValues = {1};
       },
       "the chain's button 0 is not a number button"},
      {"a quit with no YES",
       [](Driver& d) {
         d.app().world().sequences.Start([](World& world) -> Sequence {
           co_await Wait{0};
           world.Quit();
         }(d.app().world()));
       },
       "the game quit, but not through the exit panel's YES"},
      {"the exam's end in the middle of an exam", [](Driver& d) { d.controller().derece->SetActive(true); },
       "is drawn, but the game's state hides the exam's end"},
  };
  for (const Case& k : cases) {
    SetUp();
    k.fault(*driver_);
    driver_->Frames(3);
    EXPECT_NE(Faults().find(k.found), std::string::npos) << k.what << ":\n" << Faults();
  }
}

// The monkey's seed 1005 once found a quit through YES taken for one without: the second of two
// restarts one frame apart started a game whose YES the invariants did not watch.
TEST_F(Invariant, AQuitThroughYesAfterRestartsOneFrameApartIsNoFault) {
  driver_->Restart();
  driver_->Frames(1);
  driver_->Restart();
  driver_->Wait(3);
  driver_->Key("back");
  driver_->Wait(0.5f);
  driver_->Tap("exitYesBtn");
  EXPECT_TRUE(driver_->app().quitRequested());
  EXPECT_EQ(Faults(), "");
}

class Monkey : public TempDirTest {
 protected:
  // The run's summary line; the faults go to `err`.
  std::string Run(uint64_t seed, double seconds, std::string& err) {
    MonkeyOptions options;
    options.seed = seed;
    options.seconds = seconds;
    options.scriptPath = (dir_ / ("monkey-" + std::to_string(seed) + ".json")).string();
    std::ostringstream out, errors;
    RunMonkey(options, out, errors);
    err = errors.str();
    return out.str();
  }
};

TEST_F(Monkey, ASeedReplaysItsRunExactlyAndAnotherSeedDoesOtherThings) {
  std::string err;
  const std::string first = Run(11, 8, err), again = Run(11, 8, err), other = Run(12, 8, err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(first, again);
  EXPECT_NE(first.substr(first.find(':')), other.substr(other.find(':')));
}

class MonkeySeed : public Monkey, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(MonkeySeed, HoldsEveryInvariant) {
  std::string err;
  const std::string out = Run(GetParam(), 20, err);
  EXPECT_EQ(err, "");
  EXPECT_NE(out.find("every invariant held"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, ::testing::Values(1, 2, 3, 4));

}  // namespace
