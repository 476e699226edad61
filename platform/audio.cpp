#include "platform/audio.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->ready_.store(false, std::memory_order_relaxed);
  return clip;
}

void AudioClip::Publish(std::vector<float> made) {
  assert(!Ready());
  samples = std::move(made);
  ready_.store(true, std::memory_order_release);
}

void AudioOutput::Play() {
  main_ = {clip, 0, loop};
  mainPlaying_ = clip && (!clip->Ready() || !clip->samples.empty());
}

void AudioOutput::PlayOneShot(const ClipPtr& c) {
  if (c && c->Ready() && !c->samples.empty()) overlays_.push_back({c, 0, false});
}

void AudioOutput::Stop() {
  mainPlaying_ = false;
  overlays_.clear();
}

bool AudioOutput::IsPlaying() const { return mainPlaying_ || !overlays_.empty(); }

double AudioOutput::SecondsLeft() const {
  const double step = std::max(0.01f, pitch);
  auto left = [step](const Voice& v, bool loops) {
    if (loops || !v.clip->Ready()) return kNever;
    return std::max(0.0, static_cast<double>(v.clip->samples.size()) - v.position) / step / kSampleRate;
  };
  double longest = mainPlaying_ ? left(main_, loop) : 0;
  for (const Voice& v : overlays_) longest = std::max(longest, left(v, v.loop));
  return longest;
}

// Returns false once the voice has reached its end.
bool AudioOutput::AdvanceVoice(Voice& v, float* out, int frames) {
  if (!v.clip->Ready()) return true;  // a main clip still being made: it starts once it is there
  const auto& s = v.clip->samples;
  const double n = static_cast<double>(s.size());
  const double step = std::max(0.01f, pitch);
  for (int i = 0; i < frames; ++i) {
    if (v.position >= n) {
      if (!v.loop) return false;
      v.position -= n;
    }
    if (out) {
      size_t k = static_cast<size_t>(v.position);
      out[i] += s[k] * volume;
    }
    v.position += step;
  }
  return v.loop || v.position < n;
}

void AudioOutput::Render(float* out, int frames) {
  if (mainPlaying_) {
    main_.loop = loop;
    mainPlaying_ = AdvanceVoice(main_, out, frames);
  }
  std::erase_if(overlays_, [&](Voice& v) { return !AdvanceVoice(v, out, frames); });
}

// Many effects at once would clip harshly at full scale: above a knee the signal bends smoothly
// toward 1 instead, and below it passes unchanged.
float SoftLimit(float x) {
  constexpr float kKnee = 0.6f, kRoom = 1.0f - kKnee;
  float m = std::fabs(x);
  if (m <= kKnee) return x;
  return std::copysign(kKnee + kRoom * std::tanh((m - kKnee) / kRoom), x);
}

void Mixer::Render(float* out, int frames) {
  if (out) std::fill(out, out + frames, 0.0f);
  for (auto* o : outputs_) o->Render(out, frames);
  if (out)
    for (int i = 0; i < frames; ++i) out[i] = SoftLimit(out[i]);
}

bool Mixer::Audible() const {
  return std::any_of(outputs_.begin(), outputs_.end(), [](const AudioOutput* o) { return o->IsPlaying() && o->volume > 0; });
}

AudioOutput& CopyAudioSource(const Element& sourceTemplate, Element& parent) {
  const AudioOutput* settings = sourceTemplate.Get<AudioOutput>();
  assert(settings);
  Element* copy = parent.AddChild(sourceTemplate.name);
  copy->localPosition = {0, 0, 0};
  AudioOutput& output = copy->Add<AudioOutput>();
  output.clip = settings->clip;
  output.volume = settings->volume;
  output.pitch = settings->pitch;
  output.loop = settings->loop;
  output.objectName = settings->objectName;
  return output;
}
