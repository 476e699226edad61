// The music player on its own world: short clips, so that many tracks end within a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "audio/give_me_the_music.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"

namespace {

class MusicTest : public ::testing::Test {
 protected:
  // Each track lasts a few frames, so the playlist moves on quickly.
  GiveMeTheMusic& StartMusic(int trackCount, std::vector<float> volumes = {}) {
    world.store = &store;
    Element* camera = world.Create("MainCamera");
    Element* musicTemplate = world.Create("MusicSource");
    musicTemplate->Add<AudioOutput>();
    Element* holder = world.Create("Controller");
    GiveMeTheMusic& music = holder->Add<GiveMeTheMusic>();
    music.musicSourceTemplate = musicTemplate;
    music.mainCamera = camera;
    music.musicVolume = 0.5f;
    for (int i = 0; i < trackCount; ++i) {
      ClipPtr clip = AudioClip::Of("track" + std::to_string(i), std::vector<float>(kSampleRate / 20, 0.1f));
      music.musics.push_back({volumes.empty() ? 1.0f : volumes[i], clip});
    }
    music.AwakeProc();
    return music;
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(1.0f / 60, InputState{});
  }

  // Declared before the world, which points to it, so that the world is destroyed first.
  MemoryStore store;
  World world{42};
};

TEST_F(MusicTest, TrackZeroOpensThenEveryPassPlaysEachTrackOnce) {
  GiveMeTheMusic& music = StartMusic(3);
  EXPECT_EQ(music.played, std::vector<int>{0});
  EXPECT_EQ(music.shuffle, (std::vector<int>{1, 2}));

  while (music.played.size() < 3) RunFrames(1);
  EXPECT_EQ((std::set<int>(music.played.begin() + 1, music.played.end())), (std::set<int>{1, 2}));
  EXPECT_EQ(music.shuffle, (std::vector<int>{0, 1, 2})) << "after 1 and 2 have played, all three wait again";

  while (music.played.size() < 3 + 3 * 4) RunFrames(1);
  for (size_t pass = 0; pass < 4; ++pass) {
    // Three entries precede the full passes: the opening track 0, then 1 and 2. Pass 2 thus starts
    // at index 3 + 6 = 9.
    auto begin = music.played.begin() + 3 + 3 * pass;
    EXPECT_EQ((std::set<int>(begin, begin + 3)), (std::set<int>{0, 1, 2})) << "pass " << pass;
  }
}

TEST_F(MusicTest, ASingleTrackPlaysAgainAndAgain) {
  GiveMeTheMusic& music = StartMusic(1);
  EXPECT_EQ(music.shuffle, std::vector<int>{0});
  while (music.played.size() < 5) RunFrames(1);
  EXPECT_EQ(music.played, (std::vector<int>(5, 0)));
  EXPECT_TRUE(music.source->IsPlaying());
}

TEST_F(MusicTest, FirstRunStoresMusicOnAndTheToggleMutesAtOnce) {
  GiveMeTheMusic& music = StartMusic(2, {0.8f, 1.0f});
  EXPECT_EQ(store.GetInt(keys::MusicVolume), 1);
  EXPECT_FLOAT_EQ(music.source->volume, 0.8f * 0.5f);

  music.ChangeVolumeImmediate();
  EXPECT_EQ(store.GetInt(keys::MusicVolume), 0);
  EXPECT_FLOAT_EQ(music.source->volume, 0.0f);
  EXPECT_TRUE(music.source->IsPlaying()) << "muted music runs on";

  music.ChangeVolumeImmediate();
  EXPECT_EQ(store.GetInt(keys::MusicVolume), 1);
  EXPECT_FLOAT_EQ(music.source->volume, 0.8f * 0.5f);
}

TEST_F(MusicTest, StoredMusicOffStartsMuted) {
  store.SetInt(keys::MusicVolume, 0);
  GiveMeTheMusic& music = StartMusic(2);
  EXPECT_EQ(music.globalVolume, 0);
  EXPECT_FLOAT_EQ(music.source->volume, 0.0f);
  // Ten frames are about 0.167 s, longer than the first clip's 0.05 s.
  RunFrames(10);
  EXPECT_GT(music.played.size(), 1u) << "the playlist advances while muted";
  EXPECT_FLOAT_EQ(music.source->volume, 0.0f);
}

}  // namespace
