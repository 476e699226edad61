#pragma once
// Background music: track 0 first, then shuffled passes over every track.
#include <vector>

#include "platform/audio.hpp"

struct MusicClips {
  float volume = 1;
  ClipPtr clip;
};

class GiveMeTheMusic : public Behaviour {
 public:
  Element* musicSourceTemplate = nullptr;  // scene: carries one AudioOutput
  Element* mainCamera = nullptr;           // scene
  AudioOutput* source = nullptr;
  std::vector<MusicClips> musics;  // scene, at least one
  std::vector<int> shuffle;
  float musicVolume = 1;  // scene
  int globalVolume = 1;
  int currentInd = 0;
  std::vector<int> played;  // every track index started, in order (tests and dumps)

  void AwakeProc();
  void PlayMusic(int index);
  void ChangeVolumeImmediate();
  void ArrangeShuffle();
  void Update() override;
  // The next track starts when this one has played out.
  double NextUpdateIn() const override;
};
