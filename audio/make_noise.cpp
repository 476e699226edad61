#include "audio/make_noise.hpp"

#include <cassert>

#include "audio/volume_switch.hpp"
#include "platform/log.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"

void MakeNoise::AwakeProc() {
  globalVolume = LoadVolumeSwitch(*element->world()->store, keys::SoundVolume);
  SUMTRAIL_CHECK(audioSourceTemplate && mainCamera, "the sound-effect pool has its output and camera");
  _sources.clear();
  for (int i = 0; i < _sourceCount; ++i) _sources.push_back(&CopyAudioSource(*audioSourceTemplate, *mainCamera));
}

void MakeNoise::PlaySFX(Effect effect) { Play(std::string(EffectName(effect)), -1); }

void MakeNoise::PlaySFX(Effect effect, int ind) {
  assert(ind >= 0);
  Play(std::string(EffectName(effect)), ind);
}

void MakeNoise::PlayNamed(const std::string& name, int ind) { Play(name, ind); }

namespace {
// The first output that is idle or still sounds this effect (restarted); output 0 when all
// are busy with other effects, which then plays the new one on top of the old.
AudioOutput* ChooseOutput(const std::vector<AudioOutput*>& sources, const std::string& name) {
  assert(!sources.empty());
  for (AudioOutput* output : sources) {
    if (!output->IsPlaying()) return output;
    if (output->objectName == name) {
      output->Stop();
      return output;
    }
  }
  return sources[0];
}
}  // namespace

void MakeNoise::Play(const std::string& name, int ind) {
  // Every entry with this name plays; the scan does not stop at the first.
  for (const AudioClips& entry : AudioList) {
    if (entry.name != name) continue;
    AudioOutput* output = ChooseOutput(_sources, name);
    output->objectName = name;
    output->pitch = entry.pitch;
    output->volume = entry.volume * sfxVolume * static_cast<float>(globalVolume);
    output->loop = entry.loop;
    int count = static_cast<int>(entry.clip.size());
    int variant = ind < 0 ? element->world()->fxRandom.Range(0, count) : ind;
    assert(variant < count);
    output->PlayOneShot(entry.clip[variant]);
    requests.push_back({name, variant});
  }
}

void MakeNoise::Update() {
  for (AudioOutput* output : _sources)
    if (!output->IsPlaying()) output->objectName = "Audio";
}

void MakeNoise::ChangeVolumeImmediate() {
  globalVolume = globalVolume == 0 ? 1 : 0;
  element->world()->store->SetInt(keys::SoundVolume, globalVolume);
}
