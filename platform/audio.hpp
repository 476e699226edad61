#pragma once
// Audio outputs with their own playback clocks, and the mixer that renders them to PCM.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/element.hpp"

inline constexpr int kSampleRate = 44100;

// Mono float samples at kSampleRate. A clip made ahead of its samples (synthesized on another
// thread, or a step at a time) is not ready until they are published; until then nothing reads
// them: an output asked to play it as an effect skips it, and its main clip waits silently.
struct AudioClip {
  AudioClip() = default;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  // A clip whose samples come later, through Publish.
  static std::shared_ptr<AudioClip> Pending(std::string name);

  std::string name;
  std::vector<float> samples;
  bool Ready() const { return ready_.load(std::memory_order_acquire); }
  void Publish(std::vector<float> made);
  float Length() const { return static_cast<float>(samples.size()) / kSampleRate; }

 private:
  std::atomic<bool> ready_{true};
};
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioOutput : public Component {
 public:
  ClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::string objectName = "Audio";

  void Play();                       // the main clip from its beginning
  void PlayOneShot(const ClipPtr& c);  // an overlay; what is playing goes on
  void Stop();                       // main clip and overlays
  bool IsPlaying() const;
  // Until the main clip and the overlays have played out: 0 when nothing plays, kNever while
  // one loops or its clip is still being made.
  double SecondsLeft() const;

  // Advances every voice by `frames` samples, adding them into `out` when it is given.
  void Render(float* out, int frames);

 private:
  struct Voice {
    ClipPtr clip;
    double position = 0;  // in source samples
    bool loop = false;
  };
  bool AdvanceVoice(Voice& v, float* out, int frames);
  Voice main_;
  bool mainPlaying_ = false;
  std::vector<Voice> overlays_;
};

// A new element under `parent` carrying an output with the template element's output settings.
AudioOutput& CopyAudioSource(const Element& sourceTemplate, Element& parent);

// The mixer's output stage: unchanged up to 0.6, then bending smoothly toward ±1.
float SoftLimit(float x);

// Renders every registered output into float PCM, mono, at kSampleRate.
class Mixer {
 public:
  void Register(AudioOutput* output) { outputs_.push_back(output); }
  // `out` may be null to advance the clocks without producing sound (headless).
  void Render(float* out, int frames);
  const std::vector<AudioOutput*>& outputs() const { return outputs_; }
  // Something plays at a volume above nothing: its sound needs the frames that mix it.
  bool Audible() const;

 private:
  std::vector<AudioOutput*> outputs_;
};
