#include "content/sounds.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sounds {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRate = static_cast<float>(kSampleRate);

// A sine wavetable read with a 32-bit phase accumulator: fast enough to synthesize minutes of
// music at start-up. 65536 entries keep the lookup error near -90 dB without interpolation.
class Sine {
 public:
  Sine() : table_(kSize) {
    for (size_t i = 0; i < kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * double(i) / kSize));
  }
  float operator()(uint32_t phase) const { return table_[phase >> kShift]; }
  static uint32_t Step(float hz) { return static_cast<uint32_t>(double(hz) / kSampleRate * 4294967296.0); }

 private:
  static constexpr size_t kSize = 65536;
  static constexpr int kShift = 16;
  std::vector<float> table_;
};

const Sine& SineTable() {
  static const Sine sine;
  return sine;
}

float Hz(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

struct Partial {
  float ratio = 1;  // of the note's frequency
  float amp = 1;
  float decay = 0;  // exponential decay per second; 0 holds
};

struct Note {
  double start = 0;   // seconds
  double length = 0;  // seconds, release included
  float hz = 440;
  float amp = 1;
  float attack = 0.004f;   // linear fade-in, so that no note starts with a click
  float release = 0.02f;   // linear fade-out at the end
  float detune = 0;        // a second, slightly detuned copy for width (fraction of hz)
  float vibrato = 0;       // depth as a fraction of hz, at 5 Hz
};

// The linear fade-in and fade-out of a note, stepped sample by sample.
struct Envelope {
  size_t count, attack, releaseFrom;
  float up, down;
  Envelope(size_t n, float attackSeconds, float releaseSeconds) : count(n) {
    attack = std::min(n, static_cast<size_t>(std::max(1.0f, attackSeconds * kRate)));
    size_t release = std::min(n - attack, static_cast<size_t>(std::max(1.0f, releaseSeconds * kRate)));
    releaseFrom = n - release;
    up = 1.0f / float(attack);
    down = release > 0 ? 1.0f / float(release) : 1.0f;
  }
};

void AddNote(std::vector<float>& buf, const Note& n, const std::vector<Partial>& partials) {
  const Sine& sine = SineTable();
  const size_t begin = static_cast<size_t>(n.start * kRate);
  const size_t count = static_cast<size_t>(n.length * kRate);
  if (buf.size() < begin + count) buf.resize(begin + count, 0.0f);
  const Envelope envelope(count, n.attack, n.release);
  float* out = buf.data() + begin;
  for (const Partial& p : partials) {
    const float hz = n.hz * p.ratio;
    if (hz >= kRate / 2) continue;
    const int copies = n.detune > 0 ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      const float voiceHz = hz * (1 + (c == 0 ? 0 : n.detune));
      uint32_t phase = static_cast<uint32_t>(c) * 0x40000000u;
      const uint32_t step = Sine::Step(voiceHz);
      uint32_t vibPhase = 0;
      const uint32_t vibStep = Sine::Step(5.0f);
      float gain = n.amp * p.amp / float(copies), env = 0;
      const float decay = std::exp(-p.decay / kRate);
      for (size_t i = 0; i < count; ++i) {
        if (i < envelope.attack)
          env += envelope.up;
        else if (i >= envelope.releaseFrom)
          env = std::max(0.0f, env - envelope.down);
        else
          env = 1;
        out[i] += sine(phase) * gain * env;
        gain *= decay;
        if (gain < 1e-4f) break;  // decayed below hearing
        if (n.vibrato > 0) {
          phase += static_cast<uint32_t>(float(step) * (1 + n.vibrato * sine(vibPhase)));
          vibPhase += vibStep;
        } else {
          phase += step;
        }
      }
    }
  }
}

// A sine gliding from one pitch to another (the popup blips).
void AddGlide(std::vector<float>& buf, double start, double length, float fromHz, float toHz, float amp) {
  const Sine& sine = SineTable();
  const size_t begin = static_cast<size_t>(start * kRate), count = static_cast<size_t>(length * kRate);
  if (buf.size() < begin + count) buf.resize(begin + count, 0.0f);
  uint32_t phase = 0;
  for (size_t i = 0; i < count; ++i) {
    float t = float(i) / float(count);
    float hz = fromHz * std::pow(toHz / fromHz, t);
    float env = std::sin(float(kTwoPi) * 0.5f * t);  // smooth in and out
    buf[begin + i] += sine(phase) * amp * env * env;
    phase += Sine::Step(hz);
  }
}

// Filtered noise whose brightness sweeps up then down: a soft whoosh.
void AddWhoosh(std::vector<float>& buf, double length, float amp) {
  const size_t count = static_cast<size_t>(length * kRate);
  if (buf.size() < count) buf.resize(count, 0.0f);
  uint32_t seed = 0x9E3779B9u;
  float low = 0, band = 0;
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float white = float(seed >> 8) / float(1u << 24) * 2 - 1;
    float t = float(i) / float(count);
    float cutoff = 0.02f + 0.25f * std::sin(float(kTwoPi) * 0.5f * t);
    low += cutoff * (white - low);
    band += cutoff * (low - band);
    float env = std::sin(float(kTwoPi) * 0.5f * t);
    buf[i] += (low - band) * amp * env * 3;
  }
}

// Echo with feedback, for the music's arpeggios.
void AddEcho(std::vector<float>& buf, double delaySeconds, float feedback) {
  const size_t d = static_cast<size_t>(delaySeconds * kRate);
  for (size_t i = d; i < buf.size(); ++i) buf[i] += buf[i - d] * feedback;
}

void Normalize(std::vector<float>& buf, float peak) {
  float m = 0;
  for (float s : buf) m = std::max(m, std::fabs(s));
  if (m <= 0) return;
  for (float& s : buf) s *= peak / m;
}

using Samples = std::vector<float>;

Samples Normalized(Samples samples, float peak = 0.8f) {
  Normalize(samples, peak);
  return samples;
}

// An effect's notes, written down before any sample is made: its length is known at once (the
// game's clocks need no more), its samples when it is rendered, normalized to `peak`.
class Score {
 public:
  explicit Score(float peak = 0.8f) : peak_(peak) {}
  void Note(const sounds::Note& n, std::initializer_list<Partial> partials) {
    Reach(n.start, n.length);
    parts_.push_back([n, partials = std::vector<Partial>(partials)](Samples& b) { AddNote(b, n, partials); });
  }
  void Glide(double start, double length, float fromHz, float toHz, float amp) {
    Reach(start, length);
    parts_.push_back([=](Samples& b) { AddGlide(b, start, length, fromHz, toHz, amp); });
  }
  void Whoosh(double length, float amp) {
    Reach(0, length);
    parts_.push_back([=](Samples& b) { AddWhoosh(b, length, amp); });
  }
  size_t length() const { return length_; }
  Samples Render() const {
    Samples b(length_, 0.0f);
    for (const auto& part : parts_) part(b);
    return Normalized(std::move(b), peak_);
  }

 private:
  // Each part fills the samples from its start for its length, as the buffers grow in AddNote.
  void Reach(double start, double length) {
    length_ = std::max(length_, static_cast<size_t>(start * kRate) + static_cast<size_t>(length * kRate));
  }
  float peak_;
  size_t length_ = 0;
  std::vector<std::function<void(Samples&)>> parts_;
};

// ---- the effect recipes ----

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr int kScaleRoot = 72;  // C5

int ScaleMidi(int degree) { return kScaleRoot + 12 * (degree / 7) + kMajor[degree % 7]; }

// Marimba-like: a warm fundamental and a quickly fading bright overtone.
void Mallet(Score& s, double start, int midi, float amp, double length = 0.5) {
  s.Note({start, length, Hz(midi), amp, 0.003f, 0.05f}, {{1, 1, 6}, {3.93f, 0.32f, 28}, {9.5f, 0.06f, 60}});
}

// Bell: longer, with inharmonic shimmer.
void Bell(Score& s, double start, int midi, float amp, double length = 0.9) {
  s.Note({start, length, Hz(midi), amp, 0.003f, 0.1f}, {{1, 1, 3.5f}, {2.0f, 0.35f, 6}, {2.76f, 0.25f, 9}, {5.4f, 0.1f, 18}});
}

// A soft brass-like voice for the fanfares.
void Horn(Score& s, double start, double length, int midi, float amp) {
  s.Note({start, length, Hz(midi), amp, 0.025f, std::min(0.25f, float(length) * 0.5f), 0.002f, 0.004f},
         {{1, 1, 0.6f}, {2, 0.5f, 0.9f}, {3, 0.28f, 1.3f}, {4, 0.12f, 2}});
}

Score DoRe(int variant) {
  Score s;
  Mallet(s, 0, ScaleMidi(DoReNote(variant)), 1, 0.45);
  return s;
}

Score DoReR(int variant) {
  // Softer and shorter than the climb, a step down the same scale.
  Score s(0.7f);
  s.Note({0, 0.32, Hz(ScaleMidi(DoReRNote(variant))), 1, 0.004f, 0.05f}, {{1, 1, 9}, {2, 0.18f, 20}});
  return s;
}

Score Play() {
  Score s;
  int notes[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i) Mallet(s, 0.06 * i, notes[i], 0.8f, 0.45);
  return s;
}

Score MenuSound() {
  Score s;
  s.Note({0, 0.3, Hz(76), 0.8f, 0.01f, 0.1f}, {{1, 1, 5}, {2, 0.2f, 9}});
  s.Note({0.12, 0.4, Hz(72), 0.8f, 0.01f, 0.15f}, {{1, 1, 5}, {2, 0.2f, 9}});
  return s;
}

Score School() {
  Score s;
  Mallet(s, 0, 81, 1, 0.3);
  s.Note({0, 0.2, Hz(93), 0.15f, 0.003f, 0.05f}, {{1, 1, 20}});
  return s;
}

Score Solve() {
  // A bright rising major arpeggio landing on a shimmering octave: unmistakably right.
  Score s;
  int notes[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) Bell(s, 0.055 * i, notes[i], 0.6f, 0.6);
  Bell(s, 0.165, 84, 1, 0.9);
  s.Note({0.165, 0.7, Hz(96), 0.12f, 0.01f, 0.2f}, {{1, 1, 6}});
  return s;
}

Score Fail() {
  // Two low, hollow notes a half step apart, falling: clearly "no", never harsh.
  Score s(0.75f);
  std::initializer_list<Partial> hollow{{1, 1, 3}, {3, 0.2f, 6}, {5, 0.06f, 9}};
  s.Note({0, 0.18, Hz(56), 1, 0.006f, 0.05f}, hollow);
  s.Note({0.16, 0.34, Hz(55), 1, 0.006f, 0.16f, 0, 0.01f}, hollow);
  return s;
}

Score Popup(bool open) {
  Score s(0.6f);
  if (open)
    s.Glide(0, 0.13, 520, 980, 1);
  else
    s.Glide(0, 0.13, 900, 480, 1);
  return s;
}

Score Cheated() {
  Score s;
  int notes[] = {84, 86, 88, 91, 93};
  for (int i = 0; i < 5; ++i) Bell(s, 0.045 * i, notes[i], 0.55f, 0.45);
  return s;
}

Score Reward() {
  Score s;
  std::initializer_list<Partial> coin{{1, 1, 4}, {3, 0.25f, 8}, {5, 0.08f, 12}};
  s.Note({0, 0.09, Hz(83), 0.8f, 0.003f, 0.01f}, coin);
  s.Note({0.08, 0.5, Hz(88), 0.9f, 0.003f, 0.15f}, coin);
  return s;
}

Score Temenni() {
  Score s;
  for (int m : {60, 64, 67, 72}) Horn(s, 0, 0.9, m, 0.5f);
  return s;
}

Score NextBtnAnim() {
  Score s(0.6f);
  s.Glide(0, 0.1, 620, 880, 1);
  Mallet(s, 0.06, 84, 0.5f, 0.3);
  return s;
}

Score Graduate() {
  // A short fanfare up the major triad, then the full chord held with a shimmer on top.
  Score s;
  int lead[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i) Horn(s, 0.15 * i, 0.2, lead[i], 0.8f);
  for (int m : {60, 67, 72, 76, 79}) Horn(s, 0.45, 1.4, m, 0.45f);
  for (int i = 0; i < 6; ++i) Bell(s, 0.5 + 0.09 * i, 84 + kMajor[(i * 2) % 7], 0.18f, 0.6);
  return s;
}

Score Slice() {
  Score s(0.6f);
  s.Whoosh(0.42, 1);
  return s;
}

// One step of the synthesis: makes the samples of one clip, or a part of them.
using Step = std::function<void()>;

// A clip to come, with the step that makes it: its notes are written down now, its samples
// rendered by the step.
ClipPtr Later(std::vector<Step>& steps, const std::string& name, Score score) {
  std::shared_ptr<AudioClip> clip = AudioClip::Pending(name, score.length());
  steps.push_back([clip, score = std::move(score)] { clip->Publish(score.Render()); });
  return clip;
}

AudioClips Entry(Effect effect, float volume, std::vector<ClipPtr> clips) {
  AudioClips e;
  e.name = EffectName(effect);
  e.volume = volume;
  e.clip = std::move(clips);
  return e;
}

AudioClips Single(std::vector<Step>& steps, Effect effect, float volume, Score score) {
  return Entry(effect, volume, {Later(steps, std::string(EffectName(effect)), std::move(score))});
}

std::vector<AudioClips> PlanEffects(std::vector<Step>& steps) {
  std::vector<ClipPtr> doRe, doReR;
  for (int i = 0; i < kChainVariants; ++i) {
    doRe.push_back(Later(steps, "DoRe" + std::to_string(i), DoRe(i)));
    doReR.push_back(Later(steps, "DoReR" + std::to_string(i), DoReR(i)));
  }
  // All peaks are normalised; the volumes bring every effect as played within 3 dB of a chain
  // note (the RMS of its loudest 100 ms), which the sounds test checks.
  return {
      Entry(Effect::DoRe, 0.45f, std::move(doRe)),
      Entry(Effect::DoReR, 0.4f, std::move(doReR)),
      Single(steps, Effect::Play, 0.5f, Play()),
      Single(steps, Effect::Menu, 0.45f, MenuSound()),
      Single(steps, Effect::School, 0.4f, School()),
      Single(steps, Effect::Solve, 0.6f, Solve()),
      Single(steps, Effect::Fail, 0.29f, Fail()),
      Single(steps, Effect::PopupOpen, 0.45f, Popup(true)),
      Single(steps, Effect::PopupClose, 0.45f, Popup(false)),
      Single(steps, Effect::Cheated, 0.6f, Cheated()),
      Single(steps, Effect::Reward, 0.4f, Reward()),
      Single(steps, Effect::Temenni, 0.7f, Temenni()),
      Single(steps, Effect::NextBtnAnim, 0.6f, NextBtnAnim()),
      Single(steps, Effect::Graduate, 0.6f, Graduate()),
      Single(steps, Effect::Slice, 0.65f, Slice()),
  };
}

// ---- music ----

struct TrackRecipe {
  const char* name;
  float bpm;
  int root;                                 // MIDI note of the key's tonic, pad octave
  std::array<std::array<int, 4>, 4> chords;  // semitones above the root, one chord per bar
  std::array<int, 8> arp;                   // chord-tone indices, one per eighth note
};

constexpr int kBars = 16;
// A track fades out over its last seconds, and the next one begins as it does.
constexpr double kCrossFadeSeconds = 2.5;

// Adds `part` at `start` seconds; what would run past the end of `into` is dropped.
void MixInto(std::vector<float>& into, const std::vector<float>& part, double start) {
  const size_t begin = std::min(into.size(), static_cast<size_t>(start * kRate));
  const size_t n = std::min(part.size(), into.size() - begin);
  for (size_t i = 0; i < n; ++i) into[begin + i] += part[i];
}

// One bar of the pad and bass for a chord.
std::vector<float> PadBar(const TrackRecipe& r, const std::array<int, 4>& chord, double bar) {
  std::vector<float> b(static_cast<size_t>((bar + 0.6) * kRate) + 1, 0.0f);
  // Soft pad: every chord tone as two detuned sines, long swells that overlap the next bar.
  for (int tone : chord) {
    AddNote(b, {0, bar + 0.6, Hz(r.root + tone), 0.16f, 0.7f, 0.9f, 0.003f}, {{1, 1, 0}});
    AddNote(b, {0, bar + 0.6, Hz(r.root + tone) * 2, 0.02f, 0.7f, 0.9f}, {{1, 1, 0.3f}});
  }
  // Bass: the chord's root an octave below.
  AddNote(b, {0, bar + 0.3, Hz(r.root + chord[0] - 12), 0.3f, 0.08f, 0.5f}, {{1, 1, 0.35f}, {2, 0.2f, 1}});
  return b;
}

// One bar of plucked eighth notes over the chord's tones.
std::vector<float> ArpBar(const TrackRecipe& r, const std::array<int, 4>& chord, double eighth, int lift) {
  std::vector<float> b(static_cast<size_t>((eighth * 7 + 0.9) * kRate) + 1, 0.0f);
  for (int k = 0; k < 8; ++k) {
    int tone = chord[static_cast<size_t>(r.arp[k])];
    AddNote(b, {k * eighth, 0.9, Hz(r.root + 12 + lift + tone), 0.12f, 0.006f, 0.3f},
            {{1, 1, 3.2f}, {2, 0.25f, 7}, {3, 0.06f, 12}});
  }
  return b;
}

// Sixteen bars: four of pad alone, eight with the arpeggio, three with it an octave up, and a
// last bar of pad. Each distinct bar is synthesized once and mixed in wherever it recurs. Made
// in steps, one chord's bars each and then the finish, so that no step takes long.
class TrackSynthesis {
 public:
  explicit TrackSynthesis(const TrackRecipe& r)
      : r_(r), bar_(4 * 60.0 / r.bpm), total_(static_cast<size_t>((kBars * bar_ + 1.5) * kRate)) {}

  ClipPtr Plan(std::vector<Step>& steps, const std::shared_ptr<TrackSynthesis>& self) {
    clip_ = AudioClip::Pending(r_.name, total_, static_cast<size_t>(kCrossFadeSeconds * kRate));
    for (size_t c = 0; c < r_.chords.size(); ++c) {
      steps.push_back([self, c] { self->Pad(c); });
      for (int lift : {0, 12}) steps.push_back([self, c, lift] { self->Arpeggio(c, lift); });
    }
    steps.push_back([self] { self->Finish(); });
    return clip_;
  }

 private:
  void Pad(size_t c) {
    if (mix_.empty()) mix_.assign(total_, 0.0f);
    const std::vector<float> padBar = PadBar(r_, r_.chords[c], bar_);
    for (int i = static_cast<int>(c); i < kBars; i += 4) MixInto(mix_, padBar, i * bar_);
  }

  // The arpeggio of chord `c` in the bars that play it at that lift (an octave up in the last ones).
  void Arpeggio(size_t c, int lift) {
    if (arp_.empty()) arp_.assign(total_, 0.0f);
    const std::vector<float> arpBar = ArpBar(r_, r_.chords[c], bar_ / 8, lift);
    for (int i = static_cast<int>(c); i < kBars; i += 4) {
      if (i < 4 || i == kBars - 1 || (i >= 12) != (lift > 0)) continue;
      MixInto(arp_, arpBar, i * bar_);
    }
  }

  void Finish() {
    AddEcho(arp_, bar_ / 8 * 3, 0.32f);
    for (size_t i = 0; i < total_; ++i) mix_[i] += arp_[i];
    arp_ = {};
    // Fade both ends: the next track begins under this one's fade-out, which is the clip's tail.
    const size_t fadeIn = static_cast<size_t>(0.4 * kRate), fadeOut = static_cast<size_t>(kCrossFadeSeconds * kRate);
    for (size_t i = 0; i < fadeIn; ++i) mix_[i] *= float(i) / float(fadeIn);
    for (size_t i = 0; i < fadeOut; ++i) mix_[total_ - 1 - i] *= float(i) / float(fadeOut);
    clip_->Publish(Normalized(std::move(mix_), 0.7f));
  }

  TrackRecipe r_;
  double bar_;
  size_t total_;
  std::vector<float> mix_, arp_;
  std::shared_ptr<AudioClip> clip_;
};

std::vector<MusicClips> PlanMusic(std::vector<Step>& steps) {
  const TrackRecipe recipes[] = {
      // Cmaj7 – Am7 – Fmaj7 – G6
      {"Night Study", 68, 60, {{{0, 4, 7, 11}, {-3, 0, 4, 7}, {-7, -3, 0, 4}, {-5, -1, 2, 4}}}, {0, 1, 2, 3, 2, 1, 2, 3}},
      // Dmaj9 – Bm7 – Gmaj7 – Asus2
      {"Chalk Dust", 72, 62, {{{0, 4, 7, 14}, {-3, 0, 5, 9}, {-7, -3, 0, 4}, {-5, -3, 2, 7}}}, {0, 2, 1, 3, 0, 2, 1, 3}},
      // Am9 – Fmaj7 – C – G
      {"Quiet Sum", 64, 57, {{{0, 3, 7, 14}, {-4, 0, 3, 7}, {3, 7, 10, 15}, {-2, 2, 5, 10}}}, {0, 1, 3, 1, 2, 1, 3, 2}},
  };
  std::vector<MusicClips> tracks;
  for (const TrackRecipe& r : recipes) {
    auto track = std::make_shared<TrackSynthesis>(r);
    tracks.push_back({1.0f, track->Plan(steps, track)});
  }
  return tracks;
}

// Every clip of the game as it will be, and the steps still to run to make them: the first
// music track first (it plays from the start), then the effects, then the other tracks.
class Bank {
 public:
  Bank() {
    std::vector<Step> music;
    tracks_ = PlanMusic(music);
    const size_t firstTrackSteps = music.size() / tracks_.size();
    steps_.assign(music.begin(), music.begin() + static_cast<std::ptrdiff_t>(firstTrackSteps));
    effects_ = PlanEffects(steps_);
    steps_.insert(steps_.end(), music.begin() + static_cast<std::ptrdiff_t>(firstTrackSteps), music.end());
  }
  static Bank& Get() {
    static Bank bank;
    return bank;
  }

  const std::vector<AudioClips>& effects() const { return effects_; }
  const std::vector<MusicClips>& tracks() const { return tracks_; }

  // Runs the next step; false when none was left. One step runs at a time, whoever calls.
  bool RunStep() {
    std::lock_guard lock(mutex_);
    if (next_ == steps_.size()) return false;
    steps_[next_]();
    steps_[next_++] = nullptr;  // what it captured is no longer needed
    return true;
  }
  bool Done() {
    std::lock_guard lock(mutex_);
    return next_ == steps_.size();
  }

 private:
  std::vector<AudioClips> effects_;
  std::vector<MusicClips> tracks_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::mutex mutex_;
};

}  // namespace

int DoReNote(int variant) { return std::max(0, variant); }
// Stepping back drops the chain's last button: play the note of the button that is now last.
int DoReRNote(int variant) { return std::max(0, variant - 2); }

const std::vector<AudioClips>& EffectTable() { return Bank::Get().effects(); }
const std::vector<MusicClips>& MusicTracks() { return Bank::Get().tracks(); }

void SynthesizeAll() {
  while (Bank::Get().RunStep()) {
  }
}

bool SynthesizeFor(double milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
  Bank& bank = Bank::Get();
  while (Clock::now() < end)
    if (!bank.RunStep()) return true;
  return bank.Done();
}

#ifndef __EMSCRIPTEN__
SynthesisThread::SynthesisThread()
    : thread_([this] {
        Bank& bank = Bank::Get();
        while (!stop_.load(std::memory_order_relaxed) && bank.RunStep()) {
        }
      }) {}

SynthesisThread::~SynthesisThread() {
  stop_.store(true, std::memory_order_relaxed);
  thread_.join();
}
#endif

}  // namespace sounds
