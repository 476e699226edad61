#include "content/tweens.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

namespace tweens {
namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float EaseOutCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float EaseInOut(float t) { return t * t * (3 - 2 * t); }
float EaseOutBack(float t) {
  const float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Effects LerpEffects(const Effects& a, const Effects& b, float t) {
  Effects e;
  e.scale = Lerp(a.scale, b.scale, t);
  e.alpha = Lerp(a.alpha, b.alpha, t);
  e.reveal = Lerp(a.reveal, b.reveal, t);
  e.flash = Mix(a.flash, b.flash, t);
  e.offset = {Lerp(a.offset.x, b.offset.x, t), Lerp(a.offset.y, b.offset.y, t)};
  return e;
}

// Rings and bars read `reveal` (a ring draws round, a bar out from its centre); other elements
// show a draw-in by growing instead.
bool DrawsIn(const Element& e) {
  const auto* img = e.Get<Image>();
  return img && (img->shape == Shape::Ring || img->shape == Shape::Rect || img->shape == Shape::RoundedRect);
}

// A tween that remembers the element's channels at its first frame, so that it can blend
// from whatever an interrupted tween left behind.
Tween FromCurrent(float duration, std::function<Effects(const Effects& from, float t)> shape) {
  auto from = std::make_shared<Effects>();
  return {duration, [from, shape](Element& e, float t) {
            if (t <= 0) *from = e.fx;
            e.fx = t >= 1 ? shape(*from, 1) : shape(*from, t);
          }};
}

Color Flash(float a) { return {1, 1, 1, a}; }

// Calm forms for reduced motion: no scale, no offset, no pulses, no drawing in; a fade over the
// first part of the tween's time, and the same end as the full tween.
constexpr float kCalmFadePart = 0.3f;
float CalmProgress(float t) { return t >= 1 ? 1 : Clamp01(t / kCalmFadePart); }

using Apply = std::function<void(Element&, float)>;

// Fades alpha from where it stands to `to`, fully drawn; `endReveal` is how much shows at the end.
Apply CalmFade(float to, float endReveal = 1) {
  auto from = std::make_shared<float>(1);
  return [from, to, endReveal](Element& e, float t) {
    if (t <= 0) *from = e.fx.alpha;
    e.fx = Rest();
    e.fx.alpha = Lerp(*from, to, CalmProgress(t));
    if (t >= 1) e.fx.reveal = endReveal;
  };
}

// Fades in from nothing, fully drawn at once.
Apply CalmAppear() {
  return [](Element& e, float t) {
    e.fx = Rest();
    e.fx.alpha = CalmProgress(t);
  };
}

Tween WithCalm(Tween tween, Apply calm) {
  tween.calm = std::move(calm);
  return tween;
}

}  // namespace

Effects Rest() { return Effects{}; }

Tween Highlight() {
  return WithCalm(FromCurrent(0.32f, [](const Effects& from, float t) {
    Effects e = Rest();
    e.scale = 1 + 0.22f * std::sin(kPi * t);
    e.alpha = Lerp(from.alpha, 1, Clamp01(t * 4));
    e.flash = Flash(0.35f * (1 - t));
    if (t >= 1) return Rest();
    return e;
  }), CalmFade(1));
}

Tween Blink() {
  // Calm: one flash that fades away instead of three pulses.
  return WithCalm(FromCurrent(0.78f, [](const Effects&, float t) {
    if (t >= 1) return Rest();
    float pulse = std::fabs(std::sin(3 * kPi * t));
    Effects e = Rest();
    e.scale = 1 + 0.14f * pulse;
    e.flash = Flash(0.6f * pulse);
    return e;
  }), [](Element& e, float t) {
    e.fx = Rest();
    if (t < 1) e.fx.flash = Flash(0.45f * (1 - t));
  });
}

Tween Default() {
  return FromCurrent(0.18f, [](const Effects& from, float t) { return LerpEffects(from, Rest(), EaseOutCubic(t)); });
}

Tween LineIn() {
  return {0.45f,
          [](Element& e, float t) {
            float k = EaseOutCubic(Clamp01(t));
            e.fx = Rest();
            e.fx.reveal = k;
            if (!DrawsIn(e)) {
              e.fx.scale = 0.15f + 0.85f * k;
              e.fx.alpha = Clamp01(t * 3);
            }
          },
          CalmAppear()};
}

Tween LineOut() {
  return WithCalm(FromCurrent(0.25f, [](const Effects& from, float t) {
    float k = EaseInOut(t);
    Effects e = Rest();
    e.reveal = Lerp(from.reveal, 0, k);
    e.alpha = Lerp(from.alpha, 0, k);
    e.scale = Lerp(from.scale, 0.3f, k);
    if (t >= 1) e.scale = 1;  // invisible now; leave the size at rest for the next draw-in
    return e;
  }), CalmFade(0, 0));
}

Tween Disapare() {
  return WithCalm(FromCurrent(0.22f, [](const Effects& from, float t) {
    float k = EaseInOut(t);
    Effects e = Rest();
    e.alpha = Lerp(from.alpha, 0, k);
    e.scale = t >= 1 ? 1 : Lerp(from.scale, 0.7f, k);
    return e;
  }), CalmFade(0));
}

Tween In() {
  return {0.36f,
          [](Element& e, float t) {
            e.fx = Rest();
            e.fx.alpha = Clamp01(t * 2.5f);
            e.fx.scale = t >= 1 ? 1 : 0.3f + 0.7f * EaseOutBack(Clamp01(t));
          },
          CalmAppear()};
}

Tween Rise() {
  return {0.5f,
          [](Element& e, float t) {
            float k = EaseOutCubic(Clamp01(t));
            e.fx = Rest();
            e.fx.alpha = k;
            e.fx.offset = {0, 28 * (1 - k)};
          },
          CalmAppear()};
}

Tween FadeIn(float duration) {
  return {duration, [](Element& e, float t) {
            e.fx = Rest();
            e.fx.alpha = EaseInOut(Clamp01(t));
          }};
}

Tween Make(const std::string& trigger) {
  if (trigger == kHighlight) return Highlight();
  if (trigger == kBlink) return Blink();
  if (trigger == kDefault) return Default();
  if (trigger == kLineIn) return LineIn();
  if (trigger == kLineOut) return LineOut();
  if (trigger == kDisapare) return Disapare();
  if (trigger == kIn) return In();
  assert(false && "no tween for this trigger");
  return Default();
}

Tween Delayed(Tween inner, float delay) {
  const float duration = inner.duration;
  auto later = [delay, duration](Apply apply) -> Apply {
    if (!apply) return {};
    return [apply, delay, duration](Element& e, float t) {
      float seconds = t * (delay + duration);
      float local = seconds <= delay ? 0 : (seconds - delay) / duration;
      apply(e, t >= 1 ? 1 : std::min(local, 1.0f));
    };
  };
  return {delay + duration, later(inner.apply), later(inner.calm)};
}

Tween WithDuration(Tween inner, float duration) {
  inner.duration = duration;
  return inner;
}

void AddClips(Animator& animator, std::initializer_list<const char*> triggers) {
  for (const char* trigger : triggers) animator.clips[trigger] = Make(trigger);
}

Animator& Animate(Element& element, std::initializer_list<const char*> triggers) {
  Animator& animator = element.Add<Animator>();
  AddClips(animator, triggers);
  return animator;
}

}  // namespace tweens
