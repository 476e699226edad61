// The timer, the sound-effect pool, the shake pulse and the particle sets.
#include <gtest/gtest.h>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "effects/shake.hpp"
#include "rules/progress_keys.hpp"
#include "game_fixture.hpp"
#include "platform/world.hpp"
#include "play/time_counter.hpp"

// ---- timer ----

TEST(TimerText, HoursOnlyFromOneHourAndTwoDigitSeconds) {
  struct Case {
    int h, m;
    float s;
    const char* text;
  };
  // The text is only formatted, never carried: seconds are cut to whole numbers, so 7.9 gives 07
  // and 60.01 gives 60, and 60 minutes without an hour stay 60:00. Minutes are not padded even
  // after an hour, hence 1:0:05.
  const Case cases[] = {{0, 0, 0, "0:00"},   {0, 0, 7.9f, "0:07"},   {0, 9, 5, "9:05"},     {0, 10, 0, "10:00"},
                        {0, 12, 30, "12:30"}, {1, 0, 5, "1:0:05"},    {1, 2, 3.5f, "1:2:03"}, {0, 0, 60.01f, "0:60"},
                        {0, 60, 0.2f, "60:00"}, {12, 59, 59.99f, "12:59:59"}};
  for (const Case& c : cases) EXPECT_EQ(TimeCounter::TimerText(c.h, c.m, c.s), c.text);
}

class TimerTest : public GameFixture {
 protected:
  void SetUp() override {
    Start();
    PastSplash();
    // A player past the first run's lessons, whose ghost finger would keep frames coming.
    game().howToPlay = Lesson::Done;
    game().PlayGameBtnClicked();
    timer = game().timeCounter;
  }
  std::vector<std::string> RunFrames(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
      Frame();
      texts.push_back(game().timerText->text);
    }
    return texts;
  }
  TimeCounter* timer = nullptr;
};

TEST_F(TimerTest, StaysAtZeroUntilStarted) {
  EXPECT_EQ(RunFrames(30).back(), "0:00");
}

// The first frame takes 59.99 past 60 and shows it as it is; the carry waits for the second frame.
// The count then starts again from zero instead of keeping the remainder.
TEST_F(TimerTest, MinuteCarryShowsSixtySecondsForOneFrame) {
  timer->secondsCount = 59.99f;
  timer->startTimer = true;
  EXPECT_EQ(RunFrames(2), (std::vector<std::string>{"0:60", "1:00"}));
  EXPECT_EQ(timer->minuteCount, 1);
  EXPECT_LT(timer->secondsCount, 0.02f) << "the excess over 60 s is dropped";
}

// Each carry takes a frame of its own: the seconds pass 60, then the minutes become 60, then the
// hour becomes 1 and the minutes 0.
TEST_F(TimerTest, HourCarryComesAFrameAfterTheMinutesReachSixty) {
  timer->minuteCount = 59;
  timer->secondsCount = 59.99f;
  timer->startTimer = true;
  EXPECT_EQ(RunFrames(3), (std::vector<std::string>{"59:60", "60:00", "1:0:00"}));
  EXPECT_EQ(timer->hourCount, 1);
  EXPECT_EQ(timer->minuteCount, 0);
}

// The label is read without running a frame, so the reset itself must rewrite it.
TEST_F(TimerTest, ResetKeepsItRunning) {
  timer->startTimer = true;
  timer->secondsCount = 30;
  timer->ResetTimer();
  EXPECT_EQ(game().timerText->text, "0:00");
  EXPECT_TRUE(timer->startTimer);
  EXPECT_EQ(timer->secondsCount, 0);
}

// A front end that rests until the game's next frame is due, as the window does: the timer's
// next second comes in the one frame after the rest, and shows the right time.
TEST_F(TimerTest, ARestUntilItsNextSecondShowsThatSecond) {
  Wait(3);  // the exam's start has played: nothing moves
  timer->startTimer = true;
  timer->secondsCount = 4.25f;
  Frame();
  for (const char* shown : {"0:05", "0:06", "0:07"}) {
    const double due = app->NextFrameIn();
    ASSERT_GT(due, 0.5) << "only the timer is due";
    ASSERT_LE(due, 1.0);
    app->world().RestedUpTo(due);
    app->Frame(static_cast<float>(due) + 0.001f, {});
    EXPECT_EQ(game().timerText->text, shown);
  }
}

TEST_F(TimerTest, StoppedItIsDueForNothingButTheMusicsNextTrack) {
  Wait(3);
  EXPECT_GT(app->NextFrameIn(), 5) << "at rest on the exam's screen";
  EXPECT_NEAR(app->NextFrameIn(), game().giveMeTheMusic->source->SecondsLeft(), 1e-6);
}

// ---- sound effects ----

namespace {
// Levels that 16 bits hold exactly.
ClipPtr ConstantClip(float value, float seconds) {
  return AudioClip::Of("", std::vector<float>(static_cast<size_t>(seconds * kSampleRate), value));
}
}  // namespace

class MakeNoiseTest : public ::testing::Test {
 protected:
  void SetUp() override { world.store = &store; }

  MakeNoise& Pool(int size) {
    Element* host = world.Create("controller");
    Element* camera = world.Create("MainCamera");
    Element* templ = world.Create("AudioSource");
    templ->Add<AudioOutput>();
    MakeNoise& noise = host->Add<MakeNoise>();
    noise.audioSourceTemplate = templ;
    noise.mainCamera = camera;
    noise._sourceCount = size;
    noise.AudioList = {
        {"Long", 0.5f, 1.0f, false, {ConstantClip(0.25f, 1.0f)}},
        {"Other", 1.0f, 1.5f, false, {ConstantClip(0.125f, 1.0f)}},
        {"Third", 1.0f, 1.0f, false, {ConstantClip(0.125f, 1.0f)}},
        {"Short", 0.8f, 0.5f, true, {ConstantClip(0.125f, 0.05f), ConstantClip(0.125f, 0.05f)}},
        {"Twice", 1.0f, 1.0f, false, {ConstantClip(0.125f, 1.0f)}},
        {"Twice", 1.0f, 1.0f, false, {ConstantClip(0.375f, 1.0f)}},
    };
    noise.AwakeProc();
    return noise;
  }
  // The first sample of the next frame's mix.
  float NextSample() {
    std::vector<float> out;
    world.Frame(1.0f / 60, {}, &out);
    return out.at(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60, {});
  }

  MemoryStore store;
  World world{3};
};

// The store starts empty, so the 1 found in it was written by the set-up as the default.
TEST_F(MakeNoiseTest, SetUpCreatesTheSwitchAndThePool) {
  MakeNoise& noise = Pool(4);
  EXPECT_EQ(store.GetInt(keys::SoundVolume), 1);
  EXPECT_EQ(noise.globalVolume, 1);
  ASSERT_EQ(noise._sources.size(), 4u);
  for (AudioOutput* o : noise._sources) {
    EXPECT_EQ(o->element->parent(), noise.mainCamera);
    EXPECT_EQ(o->element->localPosition, (Vec3{0, 0, 0}));
    EXPECT_FALSE(o->IsPlaying());
  }
}

TEST_F(MakeNoiseTest, EffectIsChosenByName) {
  MakeNoise& noise = Pool(3);
  noise.sfxVolume = 0.5f;
  noise.PlayNamed("Short", 1);
  AudioOutput& out = *noise._sources[0];
  EXPECT_EQ(out.objectName, "Short");
  EXPECT_FLOAT_EQ(out.pitch, 0.5f);
  EXPECT_FLOAT_EQ(out.volume, 0.8f * 0.5f);
  EXPECT_TRUE(out.loop);
  EXPECT_TRUE(out.IsPlaying());
  ASSERT_EQ(noise.requests.size(), 1u);
  EXPECT_EQ(noise.requests[0].name, "Short");
  EXPECT_EQ(noise.requests[0].variant, 1);

  noise.PlayNamed("short");  // names are compared exactly
  noise.PlayNamed("Nothing");
  EXPECT_EQ(noise.requests.size(), 1u);
  EXPECT_FALSE(noise._sources[1]->IsPlaying());

  for (int i = 0; i < 20; ++i) noise.PlayNamed("Short");
  for (auto& r : noise.requests) EXPECT_TRUE(r.variant == 0 || r.variant == 1);
}

TEST_F(MakeNoiseTest, KeepsOnlyTheLatestRequests) {
  MakeNoise& noise = Pool(3);
  const size_t kept = decltype(noise.requests)::kCapacity;
  for (size_t i = 0; i < kept + 40; ++i) noise.PlayNamed("Short", static_cast<int>(i % 2));
  noise.PlayNamed("Long");
  EXPECT_EQ(noise.requests.size(), kept);
  EXPECT_EQ(noise.requests.total(), kept + 41);
  EXPECT_EQ(noise.requests.back().name, "Long");
}

TEST_F(MakeNoiseTest, SameEffectRestartsOnItsOutput) {
  MakeNoise& noise = Pool(3);
  noise.PlayNamed("Long");
  Frames(10);
  noise.PlayNamed("Long");
  EXPECT_EQ(noise._sources[0]->objectName, "Long");
  EXPECT_FALSE(noise._sources[1]->IsPlaying()) << "restarted, not doubled";
  EXPECT_FLOAT_EQ(NextSample(), 0.25f * 0.5f) << "the earlier sound was stopped";
}

TEST_F(MakeNoiseTest, IdleOutputBeforeTheSameEffectSoundsBoth) {
  MakeNoise& noise = Pool(3);
  noise.PlayNamed("Short", 0);  // output 0, ends soon
  noise.PlayNamed("Long");      // output 1
  Frames(10);
  EXPECT_EQ(noise._sources[0]->objectName, "Audio") << "idle outputs are renamed";
  noise.PlayNamed("Long");
  EXPECT_EQ(noise._sources[0]->objectName, "Long");
  EXPECT_TRUE(noise._sources[1]->IsPlaying());
  EXPECT_FLOAT_EQ(NextSample(), 2 * 0.25f * 0.5f);
}

TEST_F(MakeNoiseTest, BusyPoolPutsTheEffectOnOutputZeroOverItsSound) {
  MakeNoise& noise = Pool(3);
  noise.PlayNamed("Long");
  noise.PlayNamed("Other");
  noise.PlayNamed("Third");
  noise.PlayNamed("Short", 0);
  AudioOutput& zero = *noise._sources[0];
  EXPECT_EQ(zero.objectName, "Short");
  EXPECT_FLOAT_EQ(zero.pitch, 0.5f);
  EXPECT_EQ(noise._sources[1]->objectName, "Other");
  EXPECT_EQ(noise._sources[2]->objectName, "Third");
  // Output 0 now plays both at the new volume; the old sound was not stopped.
  EXPECT_FLOAT_EQ(NextSample(), (0.25f + 0.125f) * 0.8f + 0.125f + 0.125f);
}

TEST_F(MakeNoiseTest, EveryEntryOfTheNamePlaysAndTheLastRestartsTheFirst) {
  MakeNoise& noise = Pool(3);
  noise.PlayNamed("Twice");
  EXPECT_EQ(noise.requests.size(), 2u);
  EXPECT_FALSE(noise._sources[1]->IsPlaying());
  EXPECT_FLOAT_EQ(NextSample(), 0.375f);
}

TEST_F(MakeNoiseTest, SwitchedOffEffectsStillTakeAnOutputAtVolumeZero) {
  store.SetInt(keys::SoundVolume, 0);
  MakeNoise& noise = Pool(2);
  EXPECT_EQ(noise.globalVolume, 0);
  noise.PlayNamed("Long");
  EXPECT_EQ(noise._sources[0]->objectName, "Long");
  EXPECT_EQ(noise._sources[0]->volume, 0);
  noise.ChangeVolumeImmediate();
  EXPECT_EQ(store.GetInt(keys::SoundVolume), 1);
  EXPECT_EQ(noise._sources[0]->volume, 0) << "a sounding effect keeps its volume";
  noise.ChangeVolumeImmediate();
  EXPECT_EQ(store.GetInt(keys::SoundVolume), 0);
}

// ---- shake and particles ----

class EffectsTest : public ::testing::Test {
 protected:
  // The curve is flat at 1, so the pulse keeps its full strength throughout and the expected scale
  // is exact. The fields are set before Awake runs.
  Shake& MakeShake(float time) {
    Element* carrier = world.Create("shake");
    Shake& shake = carrier->Add<Shake>();
    shake.backGround = world.Create("background");
    shake.camShake = AnimationCurve({{0, 1}, {10, 1}});
    shake.time = time;
    shake.Awake();
    return shake;
  }
  World world{5};
};

TEST_F(EffectsTest, PulseScalesBothElementsThenRestoresThem) {
  Shake& shake = MakeShake(0.5f);
  EXPECT_FLOAT_EQ(shake.ratio, 720.0f / 1280.0f);
  shake.ShakeIt(0.03f);
  Vec3 expected{1.03f, 1 + 0.03f * shake.ratio, 1};
  EXPECT_EQ(shake.element->localScale, expected) << "the first step runs at once";
  EXPECT_EQ(shake.backGround->localScale, expected);
  int frames = 0;
  // At 60 frames a second, 0.25 s is 15 frames, and about one more restores the scale. The limit
  // of 100 ends the loop if the scale never returns to 1.
  while (shake.element->localScale.x != 1 && frames < 100) {
    world.Frame(1.0f / 60, {});
    ++frames;
  }
  // time × time seconds: 0.25 s at the default.
  EXPECT_NEAR(frames, 16, 2);
  EXPECT_EQ(shake.backGround->localScale, (Vec3{1, 1, 1}));
}

// With no time the pulse still resets the scale, from 2 to 1, within the call itself, and leaves
// no sequence running.
TEST_F(EffectsTest, PulseWithNoTimeEndsAtOnce) {
  Shake& shake = MakeShake(0);
  shake.element->localScale = {2, 2, 2};
  shake.ShakeIt(0.5f);
  EXPECT_EQ(shake.element->localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(world.sequences.RunningCount(), 0u);
}

// The emitters are added before Awake, which must find them to fill the particle lists. A number n
// lights index n - 1, so 3 and 5 light 2 and 4, and the repeated 3 changes nothing.
TEST_F(EffectsTest, ParticleSetsLightTheChainsEntries) {
  Element* numbers = world.Create("numbers");
  Element* signs = world.Create("signs");
  for (int i = 0; i < 9; ++i) numbers->AddChild("n")->Add<ParticleEmitter>();
  for (int i = 0; i < 5; ++i) signs->AddChild("s")->Add<ParticleEmitter>();
  auto& np = numbers->Add<NumberParticles>();
  auto& sp = signs->Add<SignParticles>();
  np.Awake();
  sp.Awake();
  for (Element* e : np.numberParticles) EXPECT_FALSE(e->activeSelf());

  Material material{{1, 0, 0, 1}, "red"};
  np.SetNumberParticles({3, 5, 3}, material);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(np.numberParticles[i]->activeSelf(), i == 2 || i == 4) << i;
  EXPECT_EQ(np.numberParticles[2]->Get<ParticleEmitter>()->material.name, "red");

  // The last sign entry is lit even for an empty chain. Minus adds index 1 and divide index 3.
  sp.SetSignParticles({});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sp.signParticles[i]->activeSelf(), i == 4) << i;
  sp.SetSignParticles({Islem::minus, Islem::divide});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sp.signParticles[i]->activeSelf(), i == 1 || i == 3 || i == 4) << i;
  np.DeactiveParticles();
  for (Element* e : np.numberParticles) EXPECT_FALSE(e->activeSelf());
}
