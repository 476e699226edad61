#pragma once
// Audio outputs with their own playback clocks, the mixer that renders them to PCM, and the feed
// that plays them on an audio device's own thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/element.hpp"

inline constexpr int kSampleRate = 44100;

// Mono samples at kSampleRate, kept as 16 bits. A clip's length is known from the start; its
// samples may come later (synthesized on another thread, or a step at a time), published once.
// Until then it plays as silence: a voice keeps its time whether or not the samples are there,
// so the game's clocks never wait on the synthesis and the device's copy never drifts from them.
// A streamed clip (a music track) keeps only its head whole; the rest is made as it plays, a
// chunk at a time into a ring of the last chunks made, ahead of where it is read. A sample not
// made in time plays as silence, and is counted: reading never waits on the making.
class AudioClip {
 public:
  // A clip of these samples (−1 to 1), ready at once.
  static std::shared_ptr<AudioClip> Of(std::string name, const std::vector<float>& samples, size_t tail = 0);
  // A clip of `length` samples that come later, through Publish.
  static std::shared_ptr<AudioClip> Pending(std::string name, size_t length, size_t tail = 0);
  // A clip of `length` samples whose first `head` come through Publish and the rest through
  // PublishChunk, `chunk` samples at a time, the last `chunks` of them kept.
  static std::shared_ptr<AudioClip> Streamed(std::string name, size_t length, size_t tail, size_t head, size_t chunk,
                                             size_t chunks);
  AudioClip(std::string name, size_t length, size_t tail);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Exactly `length` samples (a streamed clip's head), once.
  void Publish(const std::vector<float>& made);

  const std::string& name() const { return name_; }
  size_t length() const { return length_; }
  float Length() const { return static_cast<float>(length_) / kSampleRate; }  // seconds
  // The samples at its end that ring on under whatever plays next (music cross-fades so): a voice
  // that reaches them has finished, no longer counts as playing and sounds them out even through
  // a Stop or a new clip. A voice stopped before its tail fades out over the tail's length.
  size_t tail() const { return tail_; }
  bool Ready() const { return ready_.load(std::memory_order_acquire); }
  // Sample i (< length) of a ready clip.
  float Sample(size_t i) const {
    return i < samples_.size() ? static_cast<float>(samples_[i]) * (1.0f / 32768) : StreamedSample(i);
  }
  size_t MemoryBytes() const;

  // Streamed clips. The reader tells where it has read to (the last reader to tell wins); the
  // maker reads that and puts chunk `index` (the samples from head + index × chunk) in the ring.
  void ReadTo(size_t position) const {
    if (stream_) stream_->readTo.store(position, std::memory_order_relaxed);
  }
  size_t ReadPosition() const { return stream_ ? stream_->readTo.load(std::memory_order_relaxed) : 0; }
  bool streamed() const { return stream_ != nullptr; }
  size_t head() const;
  size_t chunk() const { return stream_ ? stream_->chunk : 0; }
  size_t chunksKept() const { return stream_ ? stream_->chunks : 0; }
  void PublishChunk(size_t index, const float* made);  // chunk() samples, or what is left of the clip
  uint64_t SamplesMissed() const { return stream_ ? stream_->missed.load(std::memory_order_relaxed) : 0; }

 private:
  // The ring of made chunks. A slot's `holds` says which chunk is in it, and is cleared while the
  // slot is written: a reader checks it before and after reading a sample (a sequence lock).
  struct Stream {
    size_t head, chunk, chunks;
    std::unique_ptr<std::atomic<int16_t>[]> samples;
    std::unique_ptr<std::atomic<size_t>[]> holds;
    std::atomic<size_t> readTo{0};
    std::atomic<uint64_t> missed{0};
  };
  float StreamedSample(size_t i) const;

  std::string name_;
  size_t length_, tail_;
  std::vector<int16_t> samples_;  // all of them, or a streamed clip's head
  std::unique_ptr<Stream> stream_;
  std::atomic<bool> ready_{false};
};
using ClipPtr = std::shared_ptr<const AudioClip>;

// The voices of one output and their clocks: the main clip, the overlays played over it and the
// tails still ringing out. The game's outputs and the device's copy of them play alike.
class Playback {
 public:
  Playback();
  void Play(const ClipPtr& clip, bool loop);  // the main clip from its beginning
  void PlayOneShot(const ClipPtr& clip);      // an overlay; what is playing goes on
  void Stop();                                // main clip and overlays; tails ring on
  bool IsPlaying() const { return mainPlaying_ || !overlays_.empty(); }
  bool mainPlaying() const { return mainPlaying_; }
  // Until the main clip and the overlays have finished (reached their tails) at this pitch: 0
  // when nothing plays, kNever while the main clip loops.
  double SecondsLeft(float pitch, bool loop) const;
  // The main clip has reached its tail elsewhere (on the device): it has finished here too.
  void FinishMain() { mainPlaying_ = false; }
  // Advances every voice by `frames` samples, adding them at `volume` into `out` when it is given.
  void Render(float* out, int frames, float volume, float pitch, bool loop);

 private:
  struct Voice {
    ClipPtr clip;
    double position = 0;  // in source samples
    bool loop = false;
    // Once stopped before its tail: the samples left of its fade-out, and their share of it.
    int fadeLeft = -1;
    float fadeStep = 0;
  };
  // Renders the voice until it reaches `end` or `frames` are done; the samples rendered.
  static int RenderVoice(Voice& v, float* out, int frames, float volume, double step, double end);
  // Renders a voice's part before its tail; once it reaches the tail, that rings on among the
  // tails for the rest of the block and after. False once the voice has finished.
  bool RenderBody(Voice& v, float* out, int frames, float volume, double step);

  Voice main_;
  bool mainPlaying_ = false;
  std::vector<Voice> overlays_, tails_;
};

class Mixer;

class AudioOutput : public Component {
 public:
  ClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::string objectName = "Audio";

  void Play();                         // the main clip from its beginning
  void PlayOneShot(const ClipPtr& c);  // an overlay; what is playing goes on
  void Stop();                         // main clip and overlays
  bool IsPlaying() const { return playback_.IsPlaying(); }
  // Until the main clip and the overlays have finished: 0 when nothing plays, kNever while one loops.
  double SecondsLeft() const { return playback_.SecondsLeft(pitch, loop); }

  // Advances every voice by `frames` samples, adding them into `out` when it is given.
  void Render(float* out, int frames) { playback_.Render(out, frames, volume, pitch, loop); }

 private:
  friend class Mixer;
  Playback playback_;
  Mixer* mixer_ = nullptr;  // set by Mixer::Register
  int index_ = 0;
  uint32_t mains_ = 0;  // the main clips played, which the device's copy counts alike
};

// A new element under `parent` carrying an output with the template element's output settings.
AudioOutput& CopyAudioSource(const Element& sourceTemplate, Element& parent);

// The mixer's output stage: unchanged up to 0.6, then bending smoothly toward ±1.
float SoftLimit(float x);

// What an output did, as the device's copy of it is told: the output's settings at that moment,
// and the operation.
struct AudioCommand {
  enum class Kind : uint8_t { kSettings, kPlay, kPlayOneShot, kStop };
  Kind kind = Kind::kSettings;
  int output = 0;
  ClipPtr clip;
  float volume = 1, pitch = 1;
  bool loop = false;
  uint32_t main = 0;  // kPlay: the how-manieth main clip of the output
};

// The mixer's copy on an audio device's thread. The game's thread posts what its outputs do as
// they do it; the device's thread renders them on its own clock, as much as it asks for, so that
// a late frame or a main loop asleep never leaves it without sound. Lock-free, for one thread
// posting and one rendering. The two clocks drift apart (a frame clamped, a device starved), so
// a main clip ends where the device reaches its end first: the next track then starts as the
// last one's tail is heard, whichever clock is ahead.
class AudioFeed {
 public:
  static constexpr int kMaxOutputs = 64;
  AudioFeed();
  AudioFeed(const AudioFeed&) = delete;
  AudioFeed& operator=(const AudioFeed&) = delete;
  // The game's thread. False when the feed is full (the device has not rendered for a while).
  bool Post(const AudioCommand& command);
  // The device's thread: applies what was posted, then mixes the next `frames` samples.
  void Render(float* out, int frames);
  // The game's thread: the output's main clip `main` (AudioCommand::main) has reached its tail
  // on the device, or was never played there.
  bool MainFinished(int output, uint32_t main) const {
    return finishedMain_[static_cast<size_t>(output)].load(std::memory_order_acquire) == main;
  }

 private:
  static constexpr size_t kCapacity = 1024;
  struct Output {
    Playback playback;
    float volume = 1, pitch = 1;
    bool loop = false;
    uint32_t main = 0;
  };
  void Apply(AudioCommand& command);

  std::array<AudioCommand, kCapacity> ring_;
  std::atomic<size_t> written_{0}, read_{0};
  std::array<Output, kMaxOutputs> outputs_;  // the device thread's
  std::array<std::atomic<uint32_t>, kMaxOutputs> finishedMain_{};
};

// Renders every registered output into float PCM, mono, at kSampleRate, on the game's clock.
class Mixer {
 public:
  void Register(AudioOutput* output);
  // From now on what the outputs do is posted to `feed` as well, which plays it on its device's
  // clock. Connected before any output plays.
  void Connect(AudioFeed* feed);
  // Advances the outputs' clocks by `frames` samples; `out` may be null to advance them without
  // producing sound. A change of an output's settings since the last frame goes to the feed.
  void Render(float* out, int frames);
  const std::vector<AudioOutput*>& outputs() const { return outputs_; }

 private:
  friend class AudioOutput;
  void Tell(const AudioOutput& output, AudioCommand::Kind kind, const ClipPtr& clip = nullptr);
  void PostUntold();

  std::vector<AudioOutput*> outputs_;
  AudioFeed* feed_ = nullptr;
  std::vector<AudioCommand> told_;    // the settings last posted, one per output
  std::vector<AudioCommand> untold_;  // waiting for room in the feed, in order
};
