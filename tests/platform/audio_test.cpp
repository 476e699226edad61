#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/world.hpp"

namespace {

ClipPtr ConstantClip(float seconds, float level) {
  return AudioClip::Of("", std::vector<float>(static_cast<size_t>(seconds * kSampleRate), level));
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

// Clips made in the background keep their time: an effect or a track asked for before its
// samples are made plays as silence for its length, and is heard from where it stands once made.
TEST_F(AudioTest, AClipStillBeingMadeKeepsItsTimeInSilence) {
  const size_t length = static_cast<size_t>(kSampleRate * 0.5f);
  std::shared_ptr<AudioClip> effect = AudioClip::Pending("Solve", length), music = AudioClip::Pending("Night Study", length);
  AudioOutput& sfx = NewOutput();
  sfx.PlayOneShot(effect);
  AudioOutput& player = NewOutput();
  player.clip = music;
  player.Play();
  EXPECT_EQ(Run(2), std::vector<float>(static_cast<size_t>(kSampleRate / 10), 0.0f));
  EXPECT_TRUE(sfx.IsPlaying());
  EXPECT_TRUE(player.IsPlaying());

  std::vector<float> ramp(length);
  for (size_t i = 0; i < length; ++i) ramp[i] = static_cast<float>(i) / static_cast<float>(length) * 0.5f;
  music->Publish(ramp);
  effect->Publish(std::vector<float>(length, 0.0f));
  std::vector<float> pcm = Run(1);
  ASSERT_FALSE(pcm.empty());
  EXPECT_FLOAT_EQ(pcm[0], music->Sample(static_cast<size_t>(kSampleRate / 5)));  // 0.2 s in, not from its start
  Run(2);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(sfx.IsPlaying());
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
  out.PlayOneShot(ConstantClip(0.15f, 0.3125f));  // the sum stays below the limiter's knee
  std::vector<float> both = Run(1);
  ASSERT_FALSE(both.empty());
  EXPECT_FLOAT_EQ(both.front(), 0.5625f);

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

namespace {

// A track of `seconds` whose every sample differs (a slow ramp), so that a sample lost, repeated
// or out of place shows; the last `tail` seconds ring on under what follows.
ClipPtr RampClip(float seconds, float tail = 0) {
  std::vector<float> ramp(static_cast<size_t>(seconds * kSampleRate));
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.1f + 0.4f * static_cast<float>(i) / static_cast<float>(ramp.size());
  return AudioClip::Of("ramp", ramp, static_cast<size_t>(tail * kSampleRate));
}

TEST_F(AudioTest, AClipsTailRingsOnUnderTheNextClipOnceItHasFinished) {
  AudioOutput& out = NewOutput();
  ClipPtr first = RampClip(0.5f, 0.2f);
  out.clip = first;
  out.Play();
  Run(2);
  EXPECT_TRUE(out.IsPlaying());
  Run(1);
  EXPECT_FALSE(out.IsPlaying()) << "the tail does not count as playing";

  out.Stop();
  out.clip = ConstantClip(1, 0.125f);
  out.Play();
  std::vector<float> pcm = Run(1);
  ASSERT_FALSE(pcm.empty());
  // 0.3 s into the first clip, its tail still sounds under the next clip, through the Stop.
  EXPECT_FLOAT_EQ(pcm[0], first->Sample(static_cast<size_t>(kSampleRate * 3 / 10)) + 0.125f);
  pcm = Run(2);
  EXPECT_FLOAT_EQ(pcm.back(), 0.125f) << "the tail has rung out";
}

TEST_F(AudioTest, AClipStoppedBeforeItsTailFadesOutOverIt) {
  AudioOutput& out = NewOutput();
  out.clip = AudioClip::Of("track", std::vector<float>(kSampleRate, 0.25f), kSampleRate / 5);
  out.Play();
  Run(1);
  out.Stop();
  out.clip = ConstantClip(1, 0.125f);
  out.Play();
  std::vector<float> pcm = Run(1);
  ASSERT_FALSE(pcm.empty());
  EXPECT_NEAR(pcm.front(), 0.25f + 0.125f, 0.001f);
  EXPECT_NEAR(pcm.back(), 0.125f + 0.125f, 0.001f) << "half way down its 0.2 s tail";
  pcm = Run(2);
  EXPECT_FLOAT_EQ(pcm.back(), 0.125f);
}

// The device's copy plays on the device's clock in blocks of its own size, however the game's
// frames come: `Play` runs game frames of 1/60 s and, in between, device blocks as the device's
// clock asks for them.
class FeedTest : public AudioTest {
 protected:
  void SetUp() override { world_.mixer.Connect(&feed_); }
  // `seconds` of device time, with a game frame every `frameSeconds` of it (one late frame
  // when that is long).
  void Play(double seconds, double frameSeconds) {
    const double end = deviceTime_ + seconds;
    while (deviceTime_ < end) {
      if (deviceTime_ >= nextFrame_) {
        world_.Frame(static_cast<float>(frameSeconds), {});
        nextFrame_ += frameSeconds;
      }
      std::vector<float> block(kBlock);
      feed_.Render(block.data(), kBlock);
      heard_.insert(heard_.end(), block.begin(), block.end());
      deviceTime_ += static_cast<double>(kBlock) / kSampleRate;
    }
  }
  static constexpr int kBlock = 512;
  AudioFeed feed_;
  std::vector<float> heard_;
  double deviceTime_ = 0, nextFrame_ = 0;
};

TEST_F(FeedTest, ALateFrameLosesNothingAndAnEffectStartsWithTheFrameThatPlaysIt) {
  AudioOutput& music = NewOutput();
  ClipPtr track = RampClip(1.0f);
  music.clip = track;
  music.Play();
  Play(0.2, 1.0 / 60);
  Play(0.3, 0.1);  // frames late by up to 90 ms: the game's clock catches up as it can
  AudioOutput& sfx = NewOutput();
  const size_t asked = heard_.size();
  sfx.PlayOneShot(ConstantClip(0.05f, 0.25f));
  Play(0.6, 1.0 / 60);

  // Every sample of the track, in order, with the effect added from the next block on.
  ASSERT_GE(heard_.size(), track->length());
  for (size_t i = 0; i < track->length(); ++i) {
    const float effect = i >= asked && i < asked + kSampleRate / 20 ? 0.25f : 0.0f;
    ASSERT_FLOAT_EQ(heard_[i], SoftLimit(track->Sample(i) + effect)) << "sample " << i;
  }
  EXPECT_FLOAT_EQ(heard_[track->length()], 0.0f);
}

// Frames clamped to 0.1 s leave the game's clock behind the device's: the track has reached its
// tail on the device, so it has finished for the game too, and the next one starts under it.
TEST_F(FeedTest, AMainClipEndsWhereTheDeviceReachesItsTailFirst) {
  AudioOutput& music = NewOutput();
  music.clip = RampClip(0.5f, 0.2f);
  music.Play();
  Play(0.2, 0.5);  // a frame at the start, of 0.1 s of game time
  EXPECT_TRUE(music.IsPlaying());
  Play(0.25, 0.5);  // the device past the tail's start, at 0.3 s
  world_.Frame(0.5f, {});
  EXPECT_LT(world_.time(), 0.3) << "the game's clock is behind";
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(FeedTest, WhatTheDeviceHadNoRoomForFollowsInOrder) {
  AudioOutput& out = NewOutput();
  for (int i = 0; i < 1030; ++i) out.PlayOneShot(ConstantClip(1, 0.5f));  // more than the feed holds
  out.Stop();
  out.volume = 0.5f;
  out.PlayOneShot(ConstantClip(1, 0.25f));
  Play(0.1, 1.0 / 60);
  EXPECT_FLOAT_EQ(heard_.back(), 0.125f) << "the stop and the volume came after the others, as they were asked";
}

}  // namespace
