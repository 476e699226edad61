#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/world.hpp"

namespace {

using Log = std::vector<std::string>;

Sequence TwoWaits(Log& log, float seconds) {
  log.push_back("first");
  co_await Wait{seconds};
  log.push_back("after wait");
  co_await NextFrame{};
  log.push_back("next frame");
}

Sequence Ticker(Log& log, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    log.push_back(name + std::to_string(i));
    co_await NextFrame{};
  }
}

void RunFrames(World& world, int frames, float dt) {
  for (int i = 0; i < frames; ++i) world.Frame(dt, {});
}

TEST(Sequence, FirstStepRunsInsideStart) {
  World world;
  Log log;
  world.sequences.Start(TwoWaits(log, 1));
  EXPECT_EQ(log, Log{"first"});
}

struct WaitCase {
  float seconds;
  float frameSeconds;   // what the front end reports; game time clamps one frame to 0.1 s
  int frameOfSecondStep;
};

class SequenceWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SequenceWait, LaterStepsRunAfterTheirWaits) {
  const WaitCase c = GetParam();
  World world;
  Log log;
  world.sequences.Start(TwoWaits(log, c.seconds));
  RunFrames(world, c.frameOfSecondStep - 1, c.frameSeconds);
  EXPECT_EQ(log, Log{"first"});
  RunFrames(world, 1, c.frameSeconds);
  EXPECT_EQ(log, (Log{"first", "after wait"}));
  RunFrames(world, 1, c.frameSeconds);
  EXPECT_EQ(log, (Log{"first", "after wait", "next frame"}));
}

INSTANTIATE_TEST_SUITE_P(Waits, SequenceWait,
                         ::testing::Values(WaitCase{0, 0.016f, 1},       // a zero wait still yields the frame
                                           WaitCase{0.1f, 0.1f, 1},      // exactly one frame of time
                                           WaitCase{0.25f, 0.1f, 3},     // rounds up to whole frames
                                           WaitCase{0.5f, 1.0f, 5}));    // a long frame counts as 0.1 s

TEST(Sequence, StoppedOneRunsNothingMore) {
  World world;
  Log log;
  SequenceId id = world.sequences.Start(TwoWaits(log, 0.1f));
  RunFrames(world, 1, 0.1f);
  ASSERT_EQ(log, (Log{"first", "after wait"}));
  world.sequences.Stop(id);
  EXPECT_FALSE(world.sequences.IsRunning(id));
  RunFrames(world, 5, 0.1f);
  EXPECT_EQ(log, (Log{"first", "after wait"}));
}

TEST(Sequence, StoppedBeforeItsFirstWaitEnds) {
  World world;
  Log log;
  SequenceId id = world.sequences.Start(TwoWaits(log, 0.3f));
  world.sequences.Stop(id);
  RunFrames(world, 10, 0.1f);
  EXPECT_EQ(log, Log{"first"});
  EXPECT_EQ(world.sequences.RunningCount(), 0u);
}

TEST(Sequence, TwoInterleaveByFrameInStartOrder) {
  World world;
  Log log;
  world.sequences.Start(Ticker(log, "a", 3));
  world.sequences.Start(Ticker(log, "b", 3));
  RunFrames(world, 2, 0.016f);
  EXPECT_EQ(log, (Log{"a0", "b0", "a1", "b1", "a2", "b2"}));
  RunFrames(world, 1, 0.016f);
  EXPECT_EQ(world.sequences.RunningCount(), 0u);
}

// The game starts sequences from inside others (a solve starts its board's sequence).
Sequence Starter(Log& log, World& world) {
  log.push_back("outer");
  world.sequences.Start(Ticker(log, "inner", 2));
  log.push_back("outer after start");
  co_await NextFrame{};
  log.push_back("outer again");
}

TEST(Sequence, OneStartedFromAStepRunsItsFirstStepAtOnce) {
  World world;
  Log log;
  world.sequences.Start(Starter(log, world));
  EXPECT_EQ(log, (Log{"outer", "inner0", "outer after start"}));
  RunFrames(world, 1, 0.016f);
  EXPECT_EQ(log, (Log{"outer", "inner0", "outer after start", "outer again", "inner1"}));
}

Sequence WaitAfterMeeting(std::latch& arrived, std::latch& goOn, int& steps) {
  arrived.count_down();
  goOn.wait();
  co_await Wait{1.0f};
  ++steps;
}

// Two games in one process, each on its own thread, their clocks a day apart: a wait counts by
// its own scheduler's clock, so it takes 4 frames of 0.25 s in either game. The latches make
// the first game begin its wait while the second is inside a step of its own.
TEST(Sequence, SchedulersOnTwoThreadsWaitByTheirOwnClocks) {
  std::latch firstInStep(1), secondInStep(1), firstWaiting(1);
  auto frames = [](Scheduler& scheduler, double clockStart, const int& steps) {
    std::vector<int> stepsByFrame;
    for (int64_t frame = 1; frame <= 5; ++frame) {
      scheduler.SetClock(clockStart + 0.25 * double(frame), frame);
      scheduler.Tick();
      stepsByFrame.push_back(steps);
    }
    return stepsByFrame;
  };
  std::vector<int> first, second;
  std::thread a([&] {
    Scheduler scheduler;
    int steps = 0;
    scheduler.Start(WaitAfterMeeting(firstInStep, secondInStep, steps));
    firstWaiting.count_down();
    first = frames(scheduler, 0, steps);
  });
  std::thread b([&] {
    Scheduler scheduler;
    scheduler.SetClock(86400, 0);
    int steps = 0;
    firstInStep.wait();
    scheduler.Start(WaitAfterMeeting(secondInStep, firstWaiting, steps));
    second = frames(scheduler, 86400, steps);
  });
  a.join();
  b.join();
  EXPECT_EQ(first, (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(second, (std::vector<int>{0, 0, 0, 1, 1}));
}

}  // namespace
