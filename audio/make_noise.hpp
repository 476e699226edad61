#pragma once
// Named sound effects through a fixed pool of audio outputs.
#include <string>
#include <vector>

#include "audio/effect.hpp"
#include "platform/audio.hpp"
#include "platform/recent_log.hpp"

struct AudioClips {
  std::string name;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::vector<ClipPtr> clip;
};

class MakeNoise : public Behaviour {
 public:
  Element* audioSourceTemplate = nullptr;  // scene: carries one AudioOutput
  Element* mainCamera = nullptr;           // scene: the copies are parented here
  std::vector<AudioOutput*> _sources;
  int _sourceCount = 10;
  std::vector<AudioClips> AudioList;  // scene
  float sfxVolume = 1;
  int globalVolume = 1;

  // The latest requests, in order, for tests and state dumps: the name and the variant played.
  struct Request {
    std::string name;
    int variant;
  };
  RecentLog<Request, 256> requests;

  void AwakeProc();
  // Plays one of the game's effects, with a variant chosen at random or variant `ind`.
  void PlaySFX(Effect effect);
  void PlaySFX(Effect effect, int ind);
  // Plays the table's entries of this name (a table of other effects than the game's: tests);
  // a name no entry bears plays nothing.
  void PlayNamed(const std::string& name, int ind = -1);
  void ChangeVolumeImmediate();
  void Update() override;
  double NextUpdateIn() const override { return kNever; }  // it names what plays

 private:
  void Play(const std::string& name, int ind);  // ind < 0: a random variant
};
