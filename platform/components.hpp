#pragma once
// The user-interface and presentation components that scene elements carry.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/element.hpp"
#include "platform/recent_log.hpp"

enum class TextAlign { Left, Center, Right };

class Label : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 32;  // logical pixels
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // A text too wide for the element fits it (platform/text_fit.hpp): in up to `maxLines` lines,
  // then at the sizes of `fitSizes` below fontSize (the theme's scale, smallest first). One
  // line and no sizes: the text is drawn as it is.
  int maxLines = 1;
  std::span<const float> fitSizes;
};

// Shapes that the renderer draws for an image; icons are drawn from primitives.
enum class Shape {
  Rect,
  RoundedRect,
  Circle,
  Ring,        // a circle outline; `Effects::reveal` draws it in clockwise
  Outline,     // a rounded rectangle's outline (`cornerRadius`), just inside the element's edge
  IconPlus,
  IconMinus,
  IconMultiply,
  IconDivide,
  IconCap,     // a graduation cap
  IconPi,
  IconMusic,
  IconSound,
  IconMotion,  // a ball with speed lines behind it
  IconStar,
  IconPlay,
  IconMenu,
  IconVideo,
  IconLock,
  IconCheck,   // a tick: done
};

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  Shape shape = Shape::Rect;
  float cornerRadius = 0;  // RoundedRect, Outline
  float thickness = 6;     // Ring and icon strokes, logical pixels
  bool raycastTarget = false;  // blocks presses to what lies beneath (panels)
};

// Alpha of an element and its children, and whether controls under it take presses.
class AlphaGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
};

// Marks an element drawn over the whole surface rather than the logical screen alone: what
// lies beneath the game or dims all of it (the background, a panel's dimming), so that the
// bars of a letterbox and a phone's safe-area margins show it too. Its own rectangle
// (Shape::Rect) fills the surface, and its subtree runs on past the screen's edges, uncut.
class CoversSurface : public Component {};

// Marks an element whose subtree pops, rises or fades as a whole: while its own scale, offset or
// alpha is away from rest, a painter that keeps layers draws the subtree once at rest and
// composes that picture where the effects put it, instead of drawing every part anew each frame.
class CachedLayer : public Component {};

// Marks an element whose scale pulses the whole screen (a shake of the background and of all
// that stands on it). While its scale is away from 1, a painter that can show its whole picture
// placed (Painter::PlacesFrame) is given the frame drawn at rest and shows it scaled, as long as
// all the frame draws but its Clear lies under elements pulsing alike: the pulse then draws
// again only what changes beneath it. Otherwise the frame is drawn scaled as any other.
class ScreenPulse : public Component {};

// Eases an element out once the game hides it. For `duration` seconds after an element that was
// drawn in the last frame is hidden, the renderer still draws it, its subtree fading to nothing;
// the game, input and the key focus take it as hidden from that moment (it is not active).
// Shown again, it is drawn as it is at once. A check of what a frame may draw reads Running().
class ClosingFade : public Component {
 public:
  float duration = 0.15f;  // seconds

  bool Running() const { return left_ > 0; }
  // How much of the element is drawn: 1 as the fade starts, easing out to 0.
  float Alpha() const;

  // The element's own calls: hidden or shown (Element::SetActive).
  void Hidden();
  void Shown() { left_ = 0; }
  // The world's, at the start of a frame: whether the element was drawn in the last one.
  void NoteDrawn(bool drawn) { drawnLastFrame_ = drawn; }
  // The world's, with the frame's animations.
  void Advance(float dt);

 private:
  float left_ = 0;  // seconds
  bool drawnLastFrame_ = false;
  bool startedThisFrame_ = false;  // the frame it started in draws it whole
};

// A control that runs its press action when a tap starts and ends on it.
class Button : public Component {
 public:
  bool interactable = true;
  // A panel's safe way out (its close control, NO on a panel that can end the game): the key
  // focus goes here, still shown, when its own button went away, so that a key meant for what
  // was there before cannot press a risky control.
  bool focusFirst = false;
  std::function<void()> onPress;
  // Interactable itself, under interactable alpha groups, and active in hierarchy.
  bool CanPress() const;
};

// A 2D hit area that reports the pointer each frame while it is over the element.
class HitArea : public Component {
 public:
  bool enabled = true;
  std::function<void()> onPointerOver;
};

class Line : public Component {
 public:
  std::vector<Vec3> points;
  float widthMultiplier = 1;
  float pixelsPerUnit = 300;  // drawn width = widthMultiplier × pixelsPerUnit
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  void SetPointCount(size_t n) { points.resize(n); }
};

// One named tween: applies progress 0..1 to an element over `duration` seconds.
struct Tween {
  float duration = 0.3f;
  std::function<void(Element&, float)> apply;
  // The same tween for a player who asks for less motion: a short fade, or its end at once,
  // over the same duration. Empty: `apply` serves both.
  std::function<void(Element&, float)> calm;
};

// Accepts named triggers and plays the tween registered for each (its calm form while the world
// asks for reduced motion); remembers them for tests.
class Animator : public Component {
 public:
  std::map<std::string, Tween> clips;
  std::string lastTrigger;
  static constexpr size_t kHistoryLength = 256;
  RecentLog<std::string, kHistoryLength> history;  // the latest triggers, oldest first

  void SetTrigger(const std::string& name);
  void Advance(float dt);
  bool Playing() const { return current_ != nullptr; }

 private:
  void Apply(float t);
  const Tween* current_ = nullptr;
  bool calm_ = false;
  float time_ = 0;
};

// A render material for particles: their colour and how they look.
struct Material {
  Color color{1, 1, 1, 1};
  std::string name;
};

struct Particle {
  Vec2 position;  // relative to the emitter
  Vec2 velocity;
  float age = 0, life = 1;
  float size = 8;
};

// Emits while its element is shown; particles live in the emitter's own space.
class ParticleEmitter : public Component {
 public:
  Material material;
  Color startColor{1, 1, 1, 1};
  float rate = 30;      // particles per second
  float speed = 120;    // logical pixels per second
  float lifetime = 0.8f;
  float particleSize = 10;
  std::vector<Particle> particles;

  // `still`: reduced motion; nothing is emitted and what flies is gone.
  void Advance(float dt, class Random& random, bool still = false);

 private:
  float carry_ = 0;
};

// Fires a trigger on the element's animation controller (nothing when it has none).
inline void FireTrigger(Element* e, const std::string& trigger) {
  if (!e) return;
  if (auto* a = e->Get<Animator>()) a->SetTrigger(trigger);
}
inline void FireTrigger(Component* c, const std::string& trigger) { FireTrigger(c ? c->element : nullptr, trigger); }
