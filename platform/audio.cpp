#include "platform/audio.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

std::shared_ptr<AudioClip> AudioClip::Of(std::string name, const std::vector<float>& samples, size_t tail) {
  auto clip = Pending(std::move(name), samples.size(), tail);
  clip->Publish(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name, size_t length, size_t tail) {
  return std::make_shared<AudioClip>(std::move(name), length, tail);
}

std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, size_t length, size_t tail, size_t head, size_t chunk,
                                               size_t chunks) {
  assert(head <= length && chunk > 0 && chunks > 0);
  auto clip = Pending(std::move(name), length, tail);
  auto stream = std::make_unique<Stream>();
  stream->head = head;
  stream->chunk = chunk;
  stream->chunks = chunks;
  stream->samples = std::make_unique<std::atomic<int16_t>[]>(chunk * chunks);
  stream->holds = std::make_unique<std::atomic<size_t>[]>(chunks);
  for (size_t slot = 0; slot < chunks; ++slot) stream->holds[slot].store(SIZE_MAX, std::memory_order_relaxed);
  clip->stream_ = std::move(stream);
  return clip;
}

AudioClip::AudioClip(std::string name, size_t length, size_t tail)
    : name_(std::move(name)), length_(length), tail_(std::min(tail, length)) {}

AudioClip::~AudioClip() = default;

namespace {
int16_t ToSixteenBits(float sample) {
  return static_cast<int16_t>(std::lround(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}
}  // namespace

void AudioClip::Publish(const std::vector<float>& made) {
  assert(!Ready() && made.size() == head());
  samples_.resize(made.size());
  std::transform(made.begin(), made.end(), samples_.begin(), ToSixteenBits);
  ready_.store(true, std::memory_order_release);
}

size_t AudioClip::head() const { return stream_ ? stream_->head : length_; }

size_t AudioClip::MemoryBytes() const {
  return (samples_.capacity() + (stream_ ? stream_->chunk * stream_->chunks : 0)) * sizeof(int16_t);
}

void AudioClip::PublishChunk(size_t index, const float* made) {
  assert(stream_);
  Stream& s = *stream_;
  const size_t begin = s.head + index * s.chunk, n = std::min(s.chunk, length_ - begin);
  assert(begin < length_);
  const size_t slot = index % s.chunks;
  s.holds[slot].store(SIZE_MAX, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  std::atomic<int16_t>* out = &s.samples[slot * s.chunk];
  for (size_t i = 0; i < n; ++i) out[i].store(ToSixteenBits(made[i]), std::memory_order_relaxed);
  s.holds[slot].store(index, std::memory_order_release);
}

float AudioClip::StreamedSample(size_t i) const {
  if (!stream_) return 0;
  const Stream& s = *stream_;
  const size_t index = (i - s.head) / s.chunk, slot = index % s.chunks;
  if (s.holds[slot].load(std::memory_order_acquire) == index) {
    const int16_t sample = s.samples[slot * s.chunk + (i - s.head) % s.chunk].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s.holds[slot].load(std::memory_order_relaxed) == index) return static_cast<float>(sample) * (1.0f / 32768);
  }
  stream_->missed.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

Playback::Playback() {
  // The device's copy plays on a thread that should not wait on the allocator.
  overlays_.reserve(8);
  tails_.reserve(4);
}

void Playback::Play(const ClipPtr& clip, bool loop) {
  main_ = {clip, 0, loop};
  mainPlaying_ = clip && clip->length() > 0;
}

void Playback::PlayOneShot(const ClipPtr& clip) {
  if (clip && clip->length() > 0) overlays_.push_back({clip, 0, false});
}

void Playback::Stop() {
  auto fadeOut = [&](Voice v) {
    if (v.clip->tail() == 0) return;
    v.fadeLeft = static_cast<int>(v.clip->tail());
    v.fadeStep = 1.0f / static_cast<float>(v.fadeLeft);
    tails_.push_back(std::move(v));
  };
  if (mainPlaying_) fadeOut(main_);
  for (Voice& v : overlays_) fadeOut(std::move(v));
  mainPlaying_ = false;
  overlays_.clear();
}

double Playback::SecondsLeft(float pitch, bool loop) const {
  const double step = std::max(0.01f, pitch);
  auto left = [step](const Voice& v) {
    return std::max(0.0, static_cast<double>(v.clip->length() - v.clip->tail()) - v.position) / step / kSampleRate;
  };
  if (mainPlaying_ && loop) return kNever;
  double longest = mainPlaying_ ? left(main_) : 0;
  for (const Voice& v : overlays_) longest = std::max(longest, left(v));
  return longest;
}

int Playback::RenderVoice(Voice& v, float* out, int frames, float volume, double step, double end) {
  const AudioClip& clip = *v.clip;
  const double n = static_cast<double>(clip.length());
  const bool sound = out && clip.Ready();
  int i = 0;
  for (; i < frames; ++i) {
    if (v.loop && v.position >= n) v.position -= n;
    if (v.position >= end) break;
    const float gain = v.fadeLeft < 0 ? volume : volume * static_cast<float>(v.fadeLeft) * v.fadeStep;
    if (sound) out[i] += clip.Sample(static_cast<size_t>(v.position)) * gain;
    v.position += step;
    if (v.fadeLeft > 0 && --v.fadeLeft == 0) {  // faded out: at its end
      v.position = n;
      return i + 1;
    }
  }
  if (sound) clip.ReadTo(static_cast<size_t>(v.position));
  return i;
}

bool Playback::RenderBody(Voice& v, float* out, int frames, float volume, double step) {
  const double n = static_cast<double>(v.clip->length());
  const double bodyEnd = v.loop ? std::numeric_limits<double>::infinity() : n - static_cast<double>(v.clip->tail());
  const int done = RenderVoice(v, out, frames, volume, step, bodyEnd);
  if (v.position < bodyEnd) return true;
  if (v.position < n) {
    Voice tail = v;
    RenderVoice(tail, out ? out + done : nullptr, frames - done, volume, step, n);
    if (tail.position < n) tails_.push_back(std::move(tail));
  }
  return false;
}

void Playback::Render(float* out, int frames, float volume, float pitch, bool loop) {
  const double step = std::max(0.01f, pitch);
  std::erase_if(tails_, [&](Voice& v) {
    const double n = static_cast<double>(v.clip->length());
    RenderVoice(v, out, frames, volume, step, n);
    return v.position >= n;
  });
  if (mainPlaying_) {
    main_.loop = loop;
    mainPlaying_ = RenderBody(main_, out, frames, volume, step);
  }
  std::erase_if(overlays_, [&](Voice& v) { return !RenderBody(v, out, frames, volume, step); });
}

void AudioOutput::Play() {
  playback_.Play(clip, loop);
  ++mains_;
  if (mixer_) mixer_->Tell(*this, AudioCommand::Kind::kPlay, clip);
}

void AudioOutput::PlayOneShot(const ClipPtr& c) {
  playback_.PlayOneShot(c);
  if (mixer_) mixer_->Tell(*this, AudioCommand::Kind::kPlayOneShot, c);
}

void AudioOutput::Stop() {
  playback_.Stop();
  if (mixer_) mixer_->Tell(*this, AudioCommand::Kind::kStop);
}

// Many effects at once would clip harshly at full scale: above a knee the signal bends smoothly
// toward 1 instead, and below it passes unchanged.
float SoftLimit(float x) {
  constexpr float kKnee = 0.6f, kRoom = 1.0f - kKnee;
  float m = std::fabs(x);
  if (m <= kKnee) return x;
  // The curve leaves the knee with slope 1, so there is no corner: 1.0 gives 0.6 + 0.4 × tanh(1),
  // about 0.905.
  return std::copysign(kKnee + kRoom * std::tanh((m - kKnee) / kRoom), x);
}

namespace {
void Limit(float* out, int frames) {
  for (int i = 0; i < frames; ++i) out[i] = SoftLimit(out[i]);
}
}  // namespace

AudioFeed::AudioFeed() = default;

bool AudioFeed::Post(const AudioCommand& command) {
  const size_t written = written_.load(std::memory_order_relaxed);
  if (written - read_.load(std::memory_order_acquire) == kCapacity) return false;
  ring_[written % kCapacity] = command;
  written_.store(written + 1, std::memory_order_release);
  return true;
}

void AudioFeed::Apply(AudioCommand& command) {
  assert(command.output < kMaxOutputs);
  Output& o = outputs_[static_cast<size_t>(command.output)];
  o.volume = command.volume;
  o.pitch = command.pitch;
  o.loop = command.loop;
  switch (command.kind) {
    case AudioCommand::Kind::kSettings: break;
    case AudioCommand::Kind::kPlay:
      o.playback.Play(command.clip, command.loop);
      o.main = command.main;
      break;
    case AudioCommand::Kind::kPlayOneShot: o.playback.PlayOneShot(command.clip); break;
    case AudioCommand::Kind::kStop: o.playback.Stop(); break;
  }
}

void AudioFeed::Render(float* out, int frames) {
  const size_t written = written_.load(std::memory_order_acquire);
  for (size_t r = read_.load(std::memory_order_relaxed); r != written; ++r) {
    // Taken out of the ring, so that the ring holds no clip once it is read.
    AudioCommand command = std::move(ring_[r % kCapacity]);
    read_.store(r + 1, std::memory_order_release);
    Apply(command);
  }
  std::fill(out, out + frames, 0.0f);
  for (size_t k = 0; k < outputs_.size(); ++k) {
    Output& o = outputs_[k];
    o.playback.Render(out, frames, o.volume, o.pitch, o.loop);
    if (!o.playback.mainPlaying()) finishedMain_[k].store(o.main, std::memory_order_release);
  }
  Limit(out, frames);
}

void Mixer::Register(AudioOutput* output) {
  assert(!feed_ || static_cast<int>(outputs_.size()) < AudioFeed::kMaxOutputs);
  output->mixer_ = this;
  output->index_ = static_cast<int>(outputs_.size());
  outputs_.push_back(output);
  told_.push_back({AudioCommand::Kind::kSettings, output->index_});
}

void Mixer::Connect(AudioFeed* feed) {
  assert(outputs_.size() <= static_cast<size_t>(AudioFeed::kMaxOutputs));
  assert(std::none_of(outputs_.begin(), outputs_.end(), [](const AudioOutput* o) { return o->IsPlaying(); }));
  feed_ = feed;
}

void Mixer::Tell(const AudioOutput& output, AudioCommand::Kind kind, const ClipPtr& clip) {
  if (!feed_) return;
  const AudioCommand command{kind, output.index_, clip, output.volume, output.pitch, output.loop, output.mains_};
  AudioCommand& told = told_[static_cast<size_t>(output.index_)];
  told.volume = command.volume;
  told.pitch = command.pitch;
  told.loop = command.loop;
  untold_.push_back(command);
  PostUntold();
}

// In order, as far as the feed has room; the rest waits for the next frame.
void Mixer::PostUntold() {
  size_t posted = 0;
  while (posted < untold_.size() && feed_->Post(untold_[posted])) ++posted;
  untold_.erase(untold_.begin(), untold_.begin() + static_cast<std::ptrdiff_t>(posted));
}

void Mixer::Render(float* out, int frames) {
  if (out) std::fill(out, out + frames, 0.0f);
  for (auto* o : outputs_) o->Render(out, frames);
  if (out) Limit(out, frames);
  if (!feed_) return;
  for (AudioOutput* o : outputs_) {
    if (o->playback_.mainPlaying() && feed_->MainFinished(o->index_, o->mains_)) o->playback_.FinishMain();
    const AudioCommand& told = told_[static_cast<size_t>(o->index_)];
    if (told.volume != o->volume || told.pitch != o->pitch || told.loop != o->loop) Tell(*o, AudioCommand::Kind::kSettings);
  }
  PostUntold();
}

AudioOutput& CopyAudioSource(const Element& sourceTemplate, Element& parent) {
  const AudioOutput* settings = sourceTemplate.Get<AudioOutput>();
  assert(settings);
  Element* copy = parent.AddChild(sourceTemplate.name);
  copy->localPosition = {0, 0, 0};
  // Add also registers the output with the world's mixer when the element has a world.
  AudioOutput& output = copy->Add<AudioOutput>();
  output.clip = settings->clip;
  output.volume = settings->volume;
  output.pitch = settings->pitch;
  output.loop = settings->loop;
  output.objectName = settings->objectName;
  return output;
}
