// Background music: track 0 opens, then shuffled passes over every track, without end.
#include "audio/give_me_the_music.hpp"

#include <algorithm>
#include <cassert>

#include "audio/volume_switch.hpp"
#include "platform/log.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"

// Update polls the single output each frame and, once it falls silent, starts a random track from
// shuffle, which holds the indices still due in this pass. AwakeProc must run first: it creates
// that output and fills the pool.
void GiveMeTheMusic::AwakeProc() {
  globalVolume = LoadVolumeSwitch(*element->world()->store, keys::MusicVolume);
  SUMTRAIL_CHECK(musicSourceTemplate && mainCamera && !musics.empty(), "the music player has its output, camera and tracks");
  source = &CopyAudioSource(*musicSourceTemplate, *mainCamera);

  ArrangeShuffle();
  PlayMusic(0);
  // Erases by value, not position: with three tracks, {0, 1, 2} becomes {1, 2}.
  std::erase(shuffle, 0);
  // A lone track empties the pool here; refilling keeps Update's draw in range.
  if (shuffle.empty()) ArrangeShuffle();
}

void GiveMeTheMusic::ArrangeShuffle() {
  shuffle.clear();
  for (int i = 0; i < static_cast<int>(musics.size()); ++i) shuffle.push_back(i);
}

void GiveMeTheMusic::PlayMusic(int index) {
  assert(index >= 0 && index < static_cast<int>(musics.size()));
  currentInd = index;
  source->Stop();
  source->clip = musics[index].clip;
  // A switch value of 0 silences the track but it still plays, so passes advance while muted.
  source->volume = musics[index].volume * musicVolume * static_cast<float>(globalVolume);
  source->Play();
  played.push_back(index);
}

void GiveMeTheMusic::Update() {
  assert(source && "AwakeProc runs before the first frame");
  if (source->IsPlaying()) return;
  int k = element->world()->fxRandom.Range(0, static_cast<int>(shuffle.size()));
  int track = shuffle[k];
  PlayMusic(track);
  std::erase(shuffle, track);
  if (shuffle.empty()) ArrangeShuffle();
}

double GiveMeTheMusic::NextUpdateIn() const { return source->IsPlaying() ? source->SecondsLeft() : 0; }

void GiveMeTheMusic::ChangeVolumeImmediate() {
  globalVolume = globalVolume == 0 ? 1 : 0;
  element->world()->store->SetInt(keys::MusicVolume, globalVolume);
  // Rescales the current track at once, without restarting it.
  source->volume = musics[currentInd].volume * musicVolume * static_cast<float>(globalVolume);
}
