#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/world.hpp"

namespace {

ClipPtr ConstantClip(float seconds, float level) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(static_cast<size_t>(seconds * kSampleRate), level);
  return clip;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioOutput& NewOutput() { return world_.Create("Speaker")->Add<AudioOutput>(); }
  // Runs frames of 0.1 s of game time; returns the last frame's PCM.
  std::vector<float> Run(int frames, bool withPcm = true) {
    std::vector<float> pcm;
    for (int i = 0; i < frames; ++i) world_.Frame(0.1f, {}, withPcm ? &pcm : nullptr);
    return pcm;
  }
  World world_;
};

struct EndCase {
  float pitch;
  bool withPcm;  // headless runs advance the clocks without producing sound
  int framesStillPlaying, framesEnded;
};

class ClipEnd : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClipEnd, IsPlayingTurnsFalseWhenTheClipEnds) {
  const EndCase c = GetParam();
  AudioOutput& out = NewOutput();
  out.clip = ConstantClip(0.5f, 0.25f);
  out.pitch = c.pitch;
  out.Play();
  Run(c.framesStillPlaying, c.withPcm);
  EXPECT_TRUE(out.IsPlaying());
  Run(c.framesEnded - c.framesStillPlaying, c.withPcm);
  EXPECT_FALSE(out.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Clocks, ClipEnd,
                         ::testing::Values(EndCase{1, true, 4, 6}, EndCase{1, false, 4, 6},
                                           EndCase{2, true, 2, 3}));

// Clips made in the background: an effect asked for too early is not heard, even later; the
// music waits in silence and then plays from its start.
TEST_F(AudioTest, AClipStillBeingMadeIsSkippedAsAnEffectAndAwaitedAsTheMainClip) {
  std::shared_ptr<AudioClip> effect = AudioClip::Pending("Solve"), music = AudioClip::Pending("Night Study");
  AudioOutput& sfx = NewOutput();
  sfx.PlayOneShot(effect);
  EXPECT_FALSE(sfx.IsPlaying());
  AudioOutput& player = NewOutput();
  player.clip = music;
  player.Play();
  EXPECT_EQ(Run(3), std::vector<float>(static_cast<size_t>(kSampleRate / 10), 0.0f));
  EXPECT_TRUE(player.IsPlaying());

  effect->Publish(std::vector<float>(kSampleRate, 0.5f));
  std::vector<float> samples(static_cast<size_t>(kSampleRate * 0.3f), 0.25f);
  samples[0] = 0.125f;  // the first sample shows that it starts from the beginning
  music->Publish(samples);
  std::vector<float> pcm = Run(1);
  EXPECT_FALSE(sfx.IsPlaying());
  ASSERT_FALSE(pcm.empty());
  EXPECT_FLOAT_EQ(pcm[0], 0.125f);
  Run(3);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioTest, ALoopingClipGoesOnUntilStopped) {
  AudioOutput& out = NewOutput();
  out.clip = ConstantClip(0.2f, 0.25f);
  out.loop = true;
  out.Play();
  Run(10);
  EXPECT_TRUE(out.IsPlaying());
  out.Stop();
  EXPECT_FALSE(out.IsPlaying());
}

TEST_F(AudioTest, AnOverlayPlaysOverTheMainClipWithoutStoppingIt) {
  AudioOutput& out = NewOutput();
  out.clip = ConstantClip(1.0f, 0.25f);
  out.Play();
  Run(1);
  out.PlayOneShot(ConstantClip(0.15f, 0.3f));  // the sum stays below the limiter's knee
  std::vector<float> both = Run(1);
  ASSERT_FALSE(both.empty());
  EXPECT_FLOAT_EQ(both.front(), 0.55f);

  std::vector<float> mainOnly = Run(2);
  EXPECT_TRUE(out.IsPlaying());
  EXPECT_FLOAT_EQ(mainOnly.back(), 0.25f);  // the main clip went on, not restarted or cut
  Run(7);
  EXPECT_FALSE(out.IsPlaying());
}

TEST_F(AudioTest, StopEndsTheMainClipAndItsOverlays) {
  AudioOutput& out = NewOutput();
  out.clip = ConstantClip(1.0f, 0.25f);
  out.Play();
  out.PlayOneShot(ConstantClip(1.0f, 0.5f));
  out.Stop();
  EXPECT_FALSE(out.IsPlaying());
  std::vector<float> pcm = Run(1);
  for (float s : pcm) ASSERT_EQ(s, 0.0f);
}

TEST_F(AudioTest, EachFrameYieldsItsDurationOfPcm) {
  std::vector<float> pcm;
  size_t total = 0;
  for (int i = 0; i < 60; ++i) {
    world_.Frame(1.0f / 60, {}, &pcm);
    total += pcm.size();
  }
  // Whole samples per frame; the remainder carries over, so a second of frames is a second of sound.
  EXPECT_NEAR(static_cast<double>(total), kSampleRate, 1.0);
}

}  // namespace

namespace {

TEST_F(AudioTest, LoudMixesBendBelowFullScaleAndQuietOnesPassUnchanged) {
  for (int i = 0; i < 4; ++i) {
    AudioOutput& o = NewOutput();
    o.clip = ConstantClip(1, i == 0 ? 0.25f : 0.9f);
    o.Play();
  }
  std::vector<float> pcm = Run(1);
  ASSERT_FALSE(pcm.empty());
  EXPECT_LT(pcm.front(), 1.0f);
  EXPECT_GT(pcm.front(), 0.95f);

  EXPECT_FLOAT_EQ(SoftLimit(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(SoftLimit(-0.6f), -0.6f);
  EXPECT_LT(SoftLimit(0.7f), 0.7f);
  EXPECT_LT(SoftLimit(0.7f), SoftLimit(0.8f));
  EXPECT_FLOAT_EQ(SoftLimit(-3.0f), -SoftLimit(3.0f));
}

}  // namespace
