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

// One partial of a note (or its detuned copy) as an oscillator that keeps its state from one
// call to the next, so that a note made in pieces has the very samples it has made whole.
class Oscillator {
 public:
  Oscillator(const Note& n, const Partial& p, int copy, int copies, const Envelope& envelope)
      : envelope_(envelope),
        phase_(static_cast<uint32_t>(copy) * 0x40000000u),
        step_(Sine::Step(n.hz * p.ratio * (1 + (copy == 0 ? 0 : n.detune)))),
        vibStep_(Sine::Step(5.0f)),
        gain_(n.amp * p.amp / float(copies)),
        decay_(std::exp(-p.decay / kRate)),
        vibrato_(n.vibrato) {}

  // Adds the note's samples from where it stopped up to `to` into `out`, whose first element is
  // the sample it stopped at.
  void AddUpTo(float* out, size_t to) {
    // On locals: the samples written could alias the state, which would then be reloaded at
    // every sample.
    const Sine& sine = SineTable();
    const Envelope e = envelope_;
    const size_t end = std::min(to, e.count);
    uint32_t phase = phase_, vibPhase = vibPhase_;
    float gain = gain_, env = env_;
    size_t i = i_;
    bool quiet = quiet_;
    for (float* o = out; i < end && !quiet; ++i, ++o) {
      if (i < e.attack)
        env += e.up;
      else if (i >= e.releaseFrom)
        env = std::max(0.0f, env - e.down);
      else
        env = 1;
      *o += sine(phase) * gain * env;
      gain *= decay_;
      quiet = gain < 1e-4f;  // decayed below hearing
      if (vibrato_ > 0) {
        phase += static_cast<uint32_t>(float(step_) * (1 + vibrato_ * sine(vibPhase)));
        vibPhase += vibStep_;
      } else {
        phase += step_;
      }
    }
    phase_ = phase;
    vibPhase_ = vibPhase;
    gain_ = gain;
    env_ = env;
    i_ = i;
    quiet_ = quiet;
  }
  size_t made() const { return i_; }  // the samples from the note's start it has got to

 private:
  Envelope envelope_;
  uint32_t phase_, step_, vibPhase_ = 0, vibStep_;
  float gain_, env_ = 0, decay_, vibrato_;
  size_t i_ = 0;
  bool quiet_ = false;
};

// The oscillators of a note, in the order their samples are added: partial by partial, each
// copy in turn.
void AddOscillators(std::vector<Oscillator>& into, const Note& n, const std::vector<Partial>& partials) {
  const Envelope envelope(static_cast<size_t>(n.length * kRate), n.attack, n.release);
  for (const Partial& p : partials) {
    if (n.hz * p.ratio >= kRate / 2) continue;
    const int copies = n.detune > 0 ? 2 : 1;
    for (int c = 0; c < copies; ++c) into.emplace_back(n, p, c, copies, envelope);
  }
}

void AddNote(std::vector<float>& buf, const Note& n, const std::vector<Partial>& partials) {
  const size_t begin = static_cast<size_t>(n.start * kRate);
  const size_t count = static_cast<size_t>(n.length * kRate);
  if (buf.size() < begin + count) buf.resize(begin + count, 0.0f);
  std::vector<Oscillator> oscillators;
  AddOscillators(oscillators, n, partials);
  for (Oscillator& o : oscillators) o.AddUpTo(buf.data() + begin, count);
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

// What brings the loudest sample to `peak`.
float GainToPeak(float loudest, float peak) { return loudest > 0 ? peak / loudest : 1.0f; }

void Normalize(std::vector<float>& buf, float peak) {
  float m = 0;
  for (float s : buf) m = std::max(m, std::fabs(s));
  const float gain = GainToPeak(m, peak);
  for (float& s : buf) s *= gain;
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
constexpr float kMusicPeak = 0.7f;
constexpr float kEchoFeedback = 0.32f;
// Of a track only its first seconds are kept whole, so that it can start at any moment; the
// rest is made as it plays, a chunk at a time, into a ring of the last chunks made.
constexpr double kHeadSeconds = 6;
constexpr size_t kChunk = 4096;  // 93 ms
constexpr size_t kChunksKept = 48;
// How far ahead of the reader the chunks are made (3 s): less than the ring holds, so that the
// chunk being read and the one before are never written over.
constexpr size_t kChunksAhead = 32;
// The first pass over a track, which finds its loudest sample, is made this much at a time.
constexpr size_t kPassSamples = 16 * kChunk;

struct BarNote {
  Note note;
  std::vector<Partial> partials;
};

// One bar of the pad and bass for a chord.
std::vector<BarNote> PadBar(const TrackRecipe& r, const std::array<int, 4>& chord, double bar) {
  std::vector<BarNote> notes;
  // Soft pad: every chord tone as two detuned sines, long swells that overlap the next bar.
  for (int tone : chord) {
    notes.push_back({{0, bar + 0.6, Hz(r.root + tone), 0.16f, 0.7f, 0.9f, 0.003f}, {{1, 1, 0}}});
    notes.push_back({{0, bar + 0.6, Hz(r.root + tone) * 2, 0.02f, 0.7f, 0.9f}, {{1, 1, 0.3f}}});
  }
  // Bass: the chord's root an octave below.
  notes.push_back({{0, bar + 0.3, Hz(r.root + chord[0] - 12), 0.3f, 0.08f, 0.5f}, {{1, 1, 0.35f}, {2, 0.2f, 1}}});
  return notes;
}

// One bar of plucked eighth notes over the chord's tones.
std::vector<BarNote> ArpBar(const TrackRecipe& r, const std::array<int, 4>& chord, double eighth, int lift) {
  std::vector<BarNote> notes;
  for (int k = 0; k < 8; ++k) {
    int tone = chord[static_cast<size_t>(r.arp[k])];
    notes.push_back({{k * eighth, 0.9, Hz(r.root + 12 + lift + tone), 0.12f, 0.006f, 0.3f},
                     {{1, 1, 3.2f}, {2, 0.25f, 7}, {3, 0.06f, 12}}});
  }
  return notes;
}

// A bar placed in a track: its notes' oscillators, each from its first sample in the track. The
// bar's samples can be kept as they are made, and a bar placed again plays what was kept.
class PlacedBar {
 public:
  // `kept`, when given: the bar's samples made before, or where to keep them (empty).
  PlacedBar(size_t start, const std::vector<BarNote>& notes, std::vector<float>* kept = nullptr)
      : start_(start), kept_(kept), replay_(kept && !kept->empty()) {
    for (const BarNote& b : notes) {
      const size_t begin = start + static_cast<size_t>(b.note.start * kRate);
      end_ = std::max(end_, begin + static_cast<size_t>(b.note.length * kRate));
      if (replay_) continue;
      AddOscillators(oscillators_, b.note, b.partials);
      begins_.resize(oscillators_.size(), begin);
    }
    if (kept_ && !replay_) kept_->reserve(end_ - start_);
  }
  size_t end() const { return end_; }
  // Adds the track's samples [from, to) of the bar into `out` (out[0] is sample `from`): its
  // notes summed first, as a bar made whole is summed before it is mixed in.
  void AddTo(float* out, size_t from, size_t to, std::vector<float>& sum) {
    if (replay_) {
      for (size_t i = std::max(from, start_); i < std::min(to, start_ + kept_->size()); ++i) out[i - from] += (*kept_)[i - start_];
      return;
    }
    sum.assign(to - from, 0.0f);
    for (size_t k = 0; k < oscillators_.size(); ++k) {
      const size_t at = begins_[k] + oscillators_[k].made();
      if (begins_[k] >= to || at < from) continue;  // not begun, or fallen quiet before
      oscillators_[k].AddUpTo(sum.data() + (at - from), to - begins_[k]);
    }
    for (size_t i = 0; i < sum.size(); ++i) out[i] += sum[i];
    if (kept_)
      for (size_t i = std::max(from, start_); i < std::min(to, end_); ++i) kept_->push_back(sum[i - from]);
  }

 private:
  size_t start_, end_ = 0;
  std::vector<float>* kept_;
  bool replay_;
  std::vector<Oscillator> oscillators_;
  std::vector<size_t> begins_;
};

// Sixteen bars: four of pad alone, eight with the arpeggio, three with it an octave up, and a
// last bar of pad; the arpeggio echoes, and both ends fade. Made in order, a piece at a time,
// before the track's gain. The pad's four bars are made once and played again where they recur.
class TrackStream {
 public:
  explicit TrackStream(const TrackRecipe& r)
      : r_(r),
        bar_(4 * 60.0 / r.bpm),
        total_(static_cast<size_t>((kBars * bar_ + 1.5) * kRate)),
        echo_(static_cast<size_t>(bar_ / 8 * 3 * kRate), 0.0f) {}

  size_t length() const { return total_; }
  size_t made() const { return made_; }
  void Restart() {
    made_ = 0;
    nextBar_ = 0;
    pads_.clear();
    arps_.clear();
    Release();
    std::fill(echo_.begin(), echo_.end(), 0.0f);
  }
  // The next `n` samples, or those left, into `out`; how many.
  size_t Next(float* out, size_t n) {
    const size_t from = made_, to = std::min(total_, made_ + n);
    PlaceBarsBefore(to);
    std::fill(out, out + (to - from), 0.0f);
    arp_.assign(to - from, 0.0f);
    for (PlacedBar& b : pads_) b.AddTo(out, from, to, sum_);
    for (PlacedBar& b : arps_) b.AddTo(arp_.data(), from, to, sum_);
    std::erase_if(pads_, [to](const PlacedBar& b) { return b.end() <= to; });
    std::erase_if(arps_, [to](const PlacedBar& b) { return b.end() <= to; });
    const size_t fadeIn = static_cast<size_t>(0.4 * kRate), fadeOut = static_cast<size_t>(kCrossFadeSeconds * kRate);
    for (size_t i = from; i < to; ++i) {
      float arp = arp_[i - from];
      float& echoed = echo_[i % echo_.size()];  // the arpeggio one delay before, echoed
      if (i >= echo_.size()) arp += echoed * kEchoFeedback;
      echoed = arp;
      float s = out[i - from] + arp;
      // Both ends fade: the next track begins under this one's fade-out, which is the clip's tail.
      if (i < fadeIn) s *= float(i) / float(fadeIn);
      if (i >= total_ - fadeOut) s *= float(total_ - 1 - i) / float(fadeOut);
      out[i - from] = s;
    }
    made_ = to;
    if (made_ == total_) Release();
    return to - from;
  }

 private:
  size_t BarStart(int bar) const { return static_cast<size_t>(bar * bar_ * kRate); }
  // What is kept only while the track is made: its memory goes back (an empty assignment would
  // keep it).
  void Release() {
    for (auto& bar : padBars_) std::vector<float>().swap(bar);
    std::vector<float>().swap(arp_);
    std::vector<float>().swap(sum_);
  }
  void PlaceBarsBefore(size_t to) {
    for (; nextBar_ < kBars && BarStart(nextBar_) < to; ++nextBar_) {
      const auto& chord = r_.chords[static_cast<size_t>(nextBar_ % 4)];
      pads_.emplace_back(BarStart(nextBar_), PadBar(r_, chord, bar_), &padBars_[static_cast<size_t>(nextBar_ % 4)]);
      // The arpeggio from the fifth bar, an octave up from the thirteenth, none in the last.
      if (nextBar_ >= 4 && nextBar_ < kBars - 1)
        arps_.emplace_back(BarStart(nextBar_), ArpBar(r_, chord, bar_ / 8, nextBar_ >= 12 ? 12 : 0));
    }
  }

  TrackRecipe r_;
  double bar_;
  size_t total_;
  std::vector<float> echo_;
  size_t made_ = 0;
  int nextBar_ = 0;
  std::vector<PlacedBar> pads_, arps_;
  // The pad's bar of each chord, kept from its first bar for the three that repeat it.
  std::array<std::vector<float>, 4> padBars_;
  std::vector<float> arp_, sum_;
};

// A music track: a first pass finds its gain and keeps its head; then, as the track is read,
// the chunks ahead of the reader are made again from the start of the track.
class TrackSynthesis {
 public:
  explicit TrackSynthesis(const TrackRecipe& r) : recipe_(r), stream_(r) {
    const size_t tail = static_cast<size_t>(kCrossFadeSeconds * kRate);
    clip_ = AudioClip::Streamed(r.name, stream_.length(), tail, static_cast<size_t>(kHeadSeconds * kRate), kChunk,
                                kChunksKept);
    // A reader in the head needs no chunk; past this, the tail of a play before (the track
    // following itself) has sounded out of the ring.
    restartAt_ = tail + static_cast<size_t>(0.5 * kRate);
    chunks_ = SIZE_MAX;  // none in the ring
  }

  ClipPtr clip() const { return clip_; }

  void PlanPass(std::vector<Step>& steps, const std::shared_ptr<TrackSynthesis>& self) {
    for (size_t at = 0; at < stream_.length(); at += kPassSamples) steps.push_back([self] { self->Pass(); });
  }

  // Makes what the reader needs next, if anything: false when nothing is due.
  bool MakeNext() {
    if (!clip_->Ready()) return false;
    const size_t read = clip_->ReadPosition(), head = clip_->head();
    if (read < restartAt_) return false;
    const size_t wanted = read < head ? 0 : (read - head) / kChunk;
    if (chunks_ == SIZE_MAX || wanted + (kChunksKept - 1) < chunks_) {  // read again from the start
      stream_.Restart();
      chunks_ = 0;
    }
    if (stream_.made() < head) {  // the head again, for the state of the track after it
      piece_.resize(kChunk);
      stream_.Next(piece_.data(), std::min(kChunk, head - stream_.made()));
      return true;
    }
    const size_t total = (stream_.length() - head + kChunk - 1) / kChunk;
    if (chunks_ >= std::min(total, wanted + kChunksAhead)) return false;
    piece_.resize(kChunk);
    const size_t n = stream_.Next(piece_.data(), kChunk);
    for (size_t i = 0; i < n; ++i) piece_[i] *= gain_;
    clip_->PublishChunk(chunks_++, piece_.data());
    return true;
  }

  // The whole track at its gain, made at once (for checks and measures).
  std::vector<float> Whole() const {
    TrackStream whole(recipe_);
    std::vector<float> samples(whole.length());
    whole.Next(samples.data(), samples.size());
    Normalize(samples, kMusicPeak);
    return samples;
  }

 private:
  void Pass() {
    const size_t head = clip_->head();
    if (stream_.made() == 0) head_.assign(head, 0.0f);
    piece_.resize(kPassSamples);
    const size_t from = stream_.made(), n = stream_.Next(piece_.data(), kPassSamples);
    for (size_t i = 0; i < n; ++i) {
      loudest_ = std::max(loudest_, std::fabs(piece_[i]));
      if (from + i < head) head_[from + i] = piece_[i];
    }
    if (stream_.made() < stream_.length()) return;
    gain_ = GainToPeak(loudest_, kMusicPeak);
    for (float& s : head_) s *= gain_;
    clip_->Publish(head_);
    std::vector<float>().swap(head_);
    std::vector<float>().swap(piece_);
  }

  TrackRecipe recipe_;
  TrackStream stream_;
  std::shared_ptr<AudioClip> clip_;
  size_t restartAt_;
  size_t chunks_;  // the chunks made since the stream last started, SIZE_MAX before it has
  float loudest_ = 0, gain_ = 1;
  std::vector<float> head_, piece_;
};

const TrackRecipe kTracks[] = {
    // Cmaj7 – Am7 – Fmaj7 – G6
    {"Night Study", 68, 60, {{{0, 4, 7, 11}, {-3, 0, 4, 7}, {-7, -3, 0, 4}, {-5, -1, 2, 4}}}, {0, 1, 2, 3, 2, 1, 2, 3}},
    // Dmaj9 – Bm7 – Gmaj7 – Asus2
    {"Chalk Dust", 72, 62, {{{0, 4, 7, 14}, {-3, 0, 5, 9}, {-7, -3, 0, 4}, {-5, -3, 2, 7}}}, {0, 2, 1, 3, 0, 2, 1, 3}},
    // Am9 – Fmaj7 – C – G
    {"Quiet Sum", 64, 57, {{{0, 3, 7, 14}, {-4, 0, 3, 7}, {3, 7, 10, 15}, {-2, 2, 5, 10}}}, {0, 1, 3, 1, 2, 1, 3, 2}},
};

// Every clip of the game as it will be, and the steps still to run to make them: the first
// music track first (it plays from the start), then the effects, then the other tracks. Then
// the music is made as it plays.
class Bank {
 public:
  Bank() {
    for (const TrackRecipe& r : kTracks) {
      auto track = std::make_shared<TrackSynthesis>(r);
      music_.push_back(track);
      tracks_.push_back({1.0f, track->clip()});
    }
    music_.front()->PlanPass(steps_, music_.front());
    effects_ = PlanEffects(steps_);
    for (size_t t = 1; t < music_.size(); ++t) music_[t]->PlanPass(steps_, music_[t]);
  }
  static Bank& Get() {
    static Bank bank;
    return bank;
  }

  const std::vector<AudioClips>& effects() const { return effects_; }
  const std::vector<MusicClips>& tracks() const { return tracks_; }

  // Makes the next chunk of music due, or else runs the next step; false when nothing was left
  // to do. The music playing comes first: a clip not yet made only waits, the music would go
  // silent. One runs at a time, whoever calls.
  bool RunStep() {
    std::lock_guard lock(mutex_);
    if (std::any_of(music_.begin(), music_.end(), [](auto& t) { return t->MakeNext(); })) return true;
    if (next_ == steps_.size()) return false;
    steps_[next_]();
    steps_[next_++] = nullptr;  // what it captured is no longer needed
    return true;
  }
  std::vector<float> WholeTrack(size_t index) const { return music_.at(index)->Whole(); }

 private:
  std::vector<AudioClips> effects_;
  std::vector<MusicClips> tracks_;
  std::vector<std::shared_ptr<TrackSynthesis>> music_;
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

void SynthesizeFor(double milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
  Bank& bank = Bank::Get();
  while (Clock::now() < end && bank.RunStep()) {
  }
}

std::vector<float> WholeMusicTrack(size_t index) { return Bank::Get().WholeTrack(index); }

#ifndef __EMSCRIPTEN__
SynthesisThread::SynthesisThread()
    : thread_([this] {
        Bank& bank = Bank::Get();
        std::unique_lock lock(mutex_);
        while (!stop_) {
          lock.unlock();
          while (!stop_.load(std::memory_order_relaxed) && bank.RunStep()) {
          }
          lock.lock();
          // The reader is kChunksAhead chunks (3 s) behind what was made: a look now and then keeps it so.
          wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_.load(); });
        }
      }) {}

SynthesisThread::~SynthesisThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}
#endif

}  // namespace sounds
