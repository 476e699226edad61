// When a world at rest next needs a frame (World::NextFrameIn), and the game time of a frame
// that comes after a rest (World::RestedUpTo).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/components.hpp"
#include "platform/world.hpp"

namespace {

Sequence WaitThenStop(float seconds, bool* done = nullptr) {
  co_await Wait{seconds};
  if (done) *done = true;
}

Sequence TwoFrames() {
  co_await NextFrame{};
  co_await NextFrame{};
}

struct DueIn : Behaviour {
  double due = 0;
  double NextUpdateIn() const override { return due; }
};

struct RestCase {
  const char* what;
  std::function<void(World&)> make;
  double due;
  friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.what; }
};

class NextFrame_ : public ::testing::TestWithParam<RestCase> {};

TEST_P(NextFrame_, IsDueWhenWhatMovesOrWaitsSaysSo) {
  World world;
  GetParam().make(world);
  world.Frame(0.016f, {});
  const double due = world.NextFrameIn();
  if (GetParam().due == kNever)
    EXPECT_EQ(due, kNever);
  else
    EXPECT_NEAR(due, GetParam().due, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextFrame_,
    ::testing::Values(
        RestCase{"nothing at all", [](World&) {}, kNever},
        RestCase{"a sequence waiting half a second", [](World& w) { w.sequences.Start(WaitThenStop(0.5f)); }, 0.484},
        RestCase{"a sequence waiting a frame", [](World& w) { w.sequences.Start(TwoFrames()); }, 0},
        RestCase{"a tween playing",
                 [](World& w) {
                   auto& a = w.Create("Tweened")->Add<Animator>();
                   a.clips["In"] = {1.0f, [](Element&, float) {}};
                   a.SetTrigger("In");
                 },
                 0},
        RestCase{"a tween that has ended",
                 [](World& w) {
                   auto& a = w.Create("Tweened")->Add<Animator>();
                   a.clips["In"] = {0.01f, [](Element&, float) {}};
                   a.SetTrigger("In");
                 },
                 kNever},
        RestCase{"a hidden panel fading out",
                 [](World& w) {
                   Element* e = w.Create("Panel");
                   e->Add<ClosingFade>();
                   w.Frame(0.016f, {});
                   e->SetActive(false);
                 },
                 0},
        RestCase{"an emitter shown", [](World& w) { w.Create("Sparks")->Add<ParticleEmitter>(); }, 0},
        RestCase{"an emitter hidden",
                 [](World& w) {
                   Element* e = w.Create("Sparks");
                   e->Add<ParticleEmitter>();
                   e->SetActive(false);
                 },
                 kNever},
        RestCase{"a behaviour that steps every frame", [](World& w) { w.Create("Stepper")->Add<Behaviour>(); }, 0},
        RestCase{"a behaviour due in two seconds and a sequence in one",
                 [](World& w) {
                   w.Create("Clock")->Add<DueIn>().due = 2;
                   w.sequences.Start(WaitThenStop(1.016f));
                 },
                 1},
        RestCase{"a hidden behaviour that steps every frame",
                 [](World& w) {
                   Element* e = w.Create("Stepper");
                   e->Add<Behaviour>();
                   e->SetActive(false);
                 },
                 kNever}));

TEST(Rest, TheTimeRestedCountsInFullAndOnlyTheRestIsClamped) {
  World world;
  bool done = false;
  world.sequences.Start(WaitThenStop(1.0f, &done));
  world.Frame(0.016f, {});
  const double due = world.NextFrameIn();
  ASSERT_NEAR(due, 1.0 - 0.016, 1e-6);
  world.RestedUpTo(due);
  world.Frame(static_cast<float>(due) + 0.01f, {});
  EXPECT_TRUE(done) << "the wait is over in the frame after the rest";
  EXPECT_NEAR(world.deltaTime(), due + 0.01, 1e-5);

  world.RestedUpTo(0.3);
  world.Frame(5.0f, {});
  EXPECT_NEAR(world.deltaTime(), 0.3 + kMaxFrameSeconds, 1e-5) << "past the rest, a long frame still counts 0.1 s";
  world.Frame(5.0f, {});
  EXPECT_FLOAT_EQ(world.deltaTime(), kMaxFrameSeconds) << "a rest counts for the one frame after it";
}

TEST(Rest, TheSoundOfTheTimeRestedIsNotOutputButItsClocksMoveOn) {
  World world;
  ClipPtr clip = AudioClip::Of("", std::vector<float>(kSampleRate * 2, 0.5f));
  AudioOutput& output = world.Create("Music")->Add<AudioOutput>();
  output.clip = clip;
  output.Play();
  std::vector<float> pcm;
  world.RestedUpTo(1.0);
  world.Frame(1.05f, {}, &pcm);
  EXPECT_NEAR(static_cast<double>(pcm.size()), 0.05 * kSampleRate, 2) << "only the frame's own time is heard";
  EXPECT_NEAR(output.SecondsLeft(), 0.95, 1e-3);
}

}  // namespace
