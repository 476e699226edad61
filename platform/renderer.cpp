#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/audio.hpp"
#include "platform/components.hpp"
#include "platform/painter.hpp"
#include "platform/text_fit.hpp"

namespace {

constexpr float kOpaque = 0.999f;

struct DrawState {
  Vec2 position;
  Vec2 scale{1, 1};
  float alpha = 1;
  Color flash{1, 1, 1, 0};
  bool inLayer = false;  // drawing a cached layer's picture: layers do not nest
  bool inPulse = false;  // drawing a screen pulse at rest
  bool rightToLeft = false;  // the element's LayoutDirection in effect
  bool wholeSurface = false;  // under an element that CoversSurface
};

Color Tinted(Color c, const DrawState& s) {
  Color out = Mix(c, s.flash.WithAlpha(c.a), s.flash.a);
  out.a = c.a * s.alpha;
  return out;
}

// Points along the shorter arc of radius r around `centre`, from direction `from` to `to`.
void AppendArc(std::vector<Vec2>& outline, Vec2 centre, float r, Vec2 from, Vec2 to) {
  constexpr int kSteps = 6;
  const float a0 = std::atan2(from.y, from.x);
  float sweep = std::atan2(to.y, to.x) - a0;
  if (sweep > 3.14159265f) sweep -= 2 * 3.14159265f;
  if (sweep < -3.14159265f) sweep += 2 * 3.14159265f;
  for (int k = 0; k <= kSteps; ++k) {
    const float a = a0 + sweep * static_cast<float>(k) / kSteps;
    outline.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
}

Vec2 Unit(Vec2 v) { return v * (1 / v.Length()); }

// The outline of a convex polygon with each corner rounded to `radius` (at most half of either
// side next to it).
std::vector<Vec2> RoundedCorners(const std::vector<Vec2>& corners, float radius) {
  std::vector<Vec2> outline;
  const size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 v = corners[i], toPrev = corners[(i + n - 1) % n] - v, toNext = corners[(i + 1) % n] - v;
    const Vec2 u1 = Unit(toPrev), u2 = Unit(toNext);
    const float half = std::acos(std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0f, 1.0f)) / 2;
    const float reach = std::min({radius / std::tan(half), toPrev.Length() / 2, toNext.Length() / 2});
    const float r = reach * std::tan(half);
    const Vec2 centre = v + Unit(u1 + u2) * (r / std::sin(half));
    AppendArc(outline, centre, r, v + u1 * reach - centre, v + u2 * reach - centre);
  }
  return outline;
}

// A convex polygon grown by `by` on every side with round corners: what the polygon and a
// stroke twice that wide along its outline cover together, as one shape.
std::vector<Vec2> Grown(const std::vector<Vec2>& corners, float by) {
  const size_t n = corners.size();
  float twiceArea = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = corners[i], b = corners[(i + 1) % n];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  const float side = twiceArea > 0 ? 1.0f : -1.0f;
  auto outward = [side](Vec2 a, Vec2 b) {
    const Vec2 d = Unit(b - a);
    return Vec2{d.y * side, -d.x * side};
  };
  std::vector<Vec2> outline;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = corners[(i + n - 1) % n], v = corners[i], next = corners[(i + 1) % n];
    AppendArc(outline, v, by, outward(prev, v), outward(v, next));
  }
  return outline;
}

// A filled triangle with softly rounded corners.
void FillRoundedTriangle(Painter& p, Vec2 a, Vec2 b, Vec2 c, Color col) {
  const float shortest = std::min({(b - a).Length(), (c - b).Length(), (a - c).Length()});
  p.FillPolygon(RoundedCorners({a, b, c}, shortest * 0.08f), col);
}

// A padlock's shackle: two legs and the half circle over them, as one stroke.
std::vector<Vec2> Shackle(Vec2 m, float h) {
  const float r = h * 0.36f, top = m.y - h * 0.38f, foot = m.y;
  std::vector<Vec2> pts{{m.x - r, foot}};
  for (int i = 0; i <= 12; ++i) {
    float a = 3.14159265f * (1 + static_cast<float>(i) / 12);
    pts.push_back({m.x + r * std::cos(a), top + r * std::sin(a)});
  }
  pts.push_back({m.x + r, foot});
  return pts;
}

// `ahead` is 1, or -1 where the layout reads right to left: an icon that points the way on
// (play, motion) points the way the reader goes.
void DrawIcon(Painter& p, Shape shape, Rect r, float thick, Color c, float ahead) {
  Vec2 m = r.Center();
  float h = std::min(r.w, r.h) / 2;
  float t = std::max(2.0f, thick);
  switch (shape) {
    case Shape::IconPlus:
      p.Polyline({{m.x - h, m.y}, {m.x + h, m.y}}, t, c, c);
      p.Polyline({{m.x, m.y - h}, {m.x, m.y + h}}, t, c, c);
      break;
    case Shape::IconMinus:
      p.Polyline({{m.x - h, m.y}, {m.x + h, m.y}}, t, c, c);
      break;
    case Shape::IconMultiply: {
      float d = h * 0.75f;
      p.Polyline({{m.x - d, m.y - d}, {m.x + d, m.y + d}}, t, c, c);
      p.Polyline({{m.x - d, m.y + d}, {m.x + d, m.y - d}}, t, c, c);
      break;
    }
    case Shape::IconDivide:
      p.Polyline({{m.x - h, m.y}, {m.x + h, m.y}}, t, c, c);
      p.FillCircle({m.x, m.y - h * 0.6f}, t * 0.75f, c);
      p.FillCircle({m.x, m.y + h * 0.6f}, t * 0.75f, c);
      break;
    case Shape::IconCap: {
      // A mortarboard: a solid diamond top with rounded corners, a band below it and a tassel.
      const std::vector<Vec2> top{{m.x - h, m.y - h * 0.2f}, {m.x, m.y - h * 0.65f}, {m.x + h, m.y - h * 0.2f},
                                  {m.x, m.y + h * 0.25f}};
      p.FillPolygon(Grown(top, t / 2), c);
      p.FillRoundedRect({m.x - h * 0.55f, m.y, h * 1.1f, h * 0.55f}, h * 0.15f, c);
      p.Polyline({{m.x + h * 0.8f, m.y - h * 0.15f}, {m.x + h * 0.8f, m.y + h * 0.5f}}, t * 0.6f, c, c);
      p.FillCircle({m.x + h * 0.8f, m.y + h * 0.55f}, t * 0.8f, c);
      break;
    }
    case Shape::IconPlay:
      FillRoundedTriangle(p, {m.x - ahead * h * 0.5f, m.y - h * 0.78f}, {m.x + ahead * h * 0.78f, m.y},
                          {m.x - ahead * h * 0.5f, m.y + h * 0.78f}, c);
      break;
    case Shape::IconMenu:
      for (int i = -1; i <= 1; ++i) p.Polyline({{m.x - h * 0.7f, m.y + i * h * 0.5f}, {m.x + h * 0.7f, m.y + i * h * 0.5f}}, t, c, c);
      break;
    case Shape::IconMusic:
      p.FillCircle({m.x - h * 0.35f, m.y + h * 0.5f}, h * 0.28f, c);
      p.Polyline({{m.x - h * 0.1f, m.y + h * 0.5f}, {m.x - h * 0.1f, m.y - h * 0.7f}, {m.x + h * 0.6f, m.y - h * 0.45f}}, t, c, c);
      break;
    case Shape::IconSound:
      p.Polyline({{m.x - h * 0.7f, m.y - h * 0.25f}, {m.x - h * 0.3f, m.y - h * 0.25f}, {m.x + h * 0.1f, m.y - h * 0.65f},
                  {m.x + h * 0.1f, m.y + h * 0.65f}, {m.x - h * 0.3f, m.y + h * 0.25f}, {m.x - h * 0.7f, m.y + h * 0.25f},
                  {m.x - h * 0.7f, m.y - h * 0.25f}},
                 t, c, c);
      p.StrokeArc({m.x + h * 0.1f, m.y}, h * 0.55f, t * 0.8f, 45, 90, c);
      break;
    case Shape::IconMotion:
      p.FillCircle({m.x + ahead * h * 0.35f, m.y}, h * 0.42f, c);
      for (int i = -1; i <= 1; ++i) {
        const float y = m.y + static_cast<float>(i) * h * 0.42f, from = m.x - ahead * h * (i == 0 ? 0.85f : 0.6f);
        p.Polyline({{from, y}, {m.x - ahead * h * 0.2f, y}}, t, c, c);
      }
      break;
    case Shape::IconStar: {
      std::vector<Vec2> pts;
      for (int i = 0; i <= 10; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 5 - 3.14159265f / 2;
        float rad = (i % 2 == 0) ? h : h * 0.45f;
        pts.push_back({m.x + std::cos(a) * rad, m.y + std::sin(a) * rad});
      }
      p.Polyline(pts, t, c, c);
      break;
    }
    case Shape::IconVideo:
      p.FillRoundedRect({m.x - h * 0.8f, m.y - h * 0.5f, h * 1.1f, h}, h * 0.15f, c);
      FillRoundedTriangle(p, {m.x + h * 0.2f, m.y}, {m.x + h * 0.85f, m.y - h * 0.5f}, {m.x + h * 0.85f, m.y + h * 0.5f}, c);
      break;
    case Shape::IconLock:
      p.Polyline(Shackle(m, h), t, c, c);
      p.FillRoundedRect({m.x - h * 0.62f, m.y - h * 0.08f, h * 1.24f, h * 0.9f}, h * 0.18f, c);
      break;
    case Shape::IconCheck:
      p.Polyline({{m.x - h * 0.75f, m.y + h * 0.05f}, {m.x - h * 0.25f, m.y + h * 0.55f}, {m.x + h * 0.8f, m.y - h * 0.55f}}, t, c, c);
      break;
    case Shape::IconPi:
      p.Polyline({{m.x - h * 0.7f, m.y - h * 0.5f}, {m.x + h * 0.7f, m.y - h * 0.5f}}, t, c, c);
      p.Polyline({{m.x - h * 0.3f, m.y - h * 0.5f}, {m.x - h * 0.4f, m.y + h * 0.6f}}, t, c, c);
      p.Polyline({{m.x + h * 0.3f, m.y - h * 0.5f}, {m.x + h * 0.3f, m.y + h * 0.6f}}, t, c, c);
      break;
    default:
      break;
  }
}

bool IsIcon(Shape shape) {
  return shape != Shape::Rect && shape != Shape::RoundedRect && shape != Shape::Circle && shape != Shape::Ring &&
         shape != Shape::Outline;
}

// The closed centre line of an outline `thick` wide whose outer edge is the rounded rectangle
// `r` with corners of `radius`; each corner's arc in steps of at most about 4 pixels.
std::vector<Vec2> OutlinePath(Rect r, float radius, float thick) {
  const float inset = thick / 2;
  const Rect c{r.x + inset, r.y + inset, r.w - thick, r.h - thick};
  const float rad = std::clamp(radius - inset, 0.0f, std::min(c.w, c.h) / 2);
  const int steps = std::max(2, static_cast<int>(rad * 1.5708f / 4));
  const struct {
    Vec2 centre;
    float from;  // radians, y down: 0 right, pi/2 down
  } corners[] = {{{c.x + c.w - rad, c.y + c.h - rad}, 0},
                 {{c.x + rad, c.y + c.h - rad}, 1.5708f},
                 {{c.x + rad, c.y + rad}, 3.14159f},
                 {{c.x + c.w - rad, c.y + rad}, 4.71239f}};
  std::vector<Vec2> path;
  for (const auto& k : corners)
    for (int i = 0; i <= steps; ++i) {
      const float a = k.from + 1.5708f * static_cast<float>(i) / static_cast<float>(steps);
      path.push_back({k.centre.x + rad * std::cos(a), k.centre.y + rad * std::sin(a)});
    }
  path.push_back(path.front());
  return path;
}

// The middle `reveal` of a bar's width: bars draw themselves in from their centre.
Rect RevealedBar(Rect r, float reveal) {
  float w = r.w * std::clamp(reveal, 0.0f, 1.0f);
  return {r.x + (r.w - w) / 2, r.y, w, r.h};
}

void DrawImage(Painter& p, const Image& img, const Element& e, Rect r, const DrawState& s) {
  Color c = Tinted(img.color, s);
  if (c.a <= 0.001f) return;
  float scale = std::min(std::fabs(s.scale.x), std::fabs(s.scale.y));
  float reveal = std::clamp(e.fx.reveal, 0.0f, 1.0f);
  switch (img.shape) {
    case Shape::Rect:
      if (e.Get<CoversSurface>())
        p.FillRect(p.Surface(), c);
      else if (reveal > 0)
        p.FillRect(RevealedBar(r, reveal), c);
      break;
    case Shape::RoundedRect:
      if (reveal > 0) p.FillRoundedRect(RevealedBar(r, reveal), img.cornerRadius * scale, c);
      break;
    case Shape::Circle: p.FillCircle(r.Center(), std::min(r.w, r.h) / 2, c); break;
    case Shape::Ring: {
      float thick = img.thickness * scale;
      float sweep = 360 * reveal;
      if (sweep > 0.5f) p.StrokeArc(r.Center(), std::min(r.w, r.h) / 2 - thick / 2, thick, e.rotationZ, sweep, c);
      break;
    }
    case Shape::Outline: {
      // Its ends meet where it closes: a translucent one is drawn whole, then faded.
      bool group = c.a < kOpaque && p.BeginGroup(c.a, {});
      const Color solid = group ? c.WithAlpha(1) : c;
      p.Polyline(OutlinePath(r, img.cornerRadius * scale, img.thickness * scale), img.thickness * scale, solid, solid);
      if (group) p.EndGroup();
      break;
    }
    default: {
      // An icon is several strokes that cross: a translucent one is drawn whole, then faded.
      bool group = c.a < kOpaque && p.BeginGroup(c.a, {});
      DrawIcon(p, img.shape, r, img.thickness * scale, group ? c.WithAlpha(1) : c, s.rightToLeft ? -1 : 1);
      if (group) p.EndGroup();
      break;
    }
  }
}

// A particle at `age` (0 born .. 1 gone): born in the emitter's colour, it takes on the
// material's tint as it ages (the two are equal unless the scene asks for a tint) and stays
// opaque until the last part of its life, when it fades out.
Color ParticleColor(const ParticleEmitter& em, float age) {
  constexpr float kFadingPart = 0.35f;
  Color c = Mix(em.startColor, em.material.color, age);
  c.a *= std::min(1.0f, (1 - age) / kFadingPart);
  return c;
}

// The first `reveal` of a line's length, for lines that draw themselves in.
std::vector<Vec2> RevealedPart(const std::vector<Vec3>& points, float reveal) {
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += (points[i].xy() - points[i - 1].xy()).Length();
  float remaining = total * reveal;
  std::vector<Vec2> part{points.front().xy()};
  for (size_t i = 1; i < points.size() && remaining > 0; ++i) {
    Vec2 a = points[i - 1].xy(), b = points[i].xy();
    float len = (b - a).Length();
    part.push_back(len <= remaining ? b : a + (b - a) * (remaining / len));
    remaining -= len;
  }
  return part;
}

// True when the element alone draws one shape that never overlaps itself, so that its alpha can
// go straight into the shape's colour instead of through a group.
bool DrawsOneShape(const Element& e) {
  if (e.childCount() > 0) return false;
  int shapes = 0;
  for (auto& comp : e.components()) {
    if (auto* img = dynamic_cast<const Image*>(comp.get())) shapes += IsIcon(img->shape) ? 2 : 1;
    if (dynamic_cast<const Line*>(comp.get()) || dynamic_cast<const Label*>(comp.get())) ++shapes;
    if (dynamic_cast<const ParticleEmitter*>(comp.get())) shapes += 2;
  }
  return shapes <= 1;
}

// How far a fitted text anchored at x moves in to stay on the screen, rather than be cut by its
// edge (a long caption under a control in a corner).
float InwardShift(Painter& p, const std::string& text, float size, bool bold, float x, TextAlign align) {
  const float w = p.MeasureText(text, size, bold).x;
  const float left = align == TextAlign::Left ? x : align == TextAlign::Center ? x - w / 2 : x - w;
  if (w > p.screen().x) return 0;
  if (left < 0) return -left;
  return std::min(0.0f, p.screen().x - (left + w));
}

void DrawParts(Painter& p, const Element& e, const DrawState& s) {
  p.DrawingElement(e);
  Rect r{s.position.x - e.size.x * std::fabs(s.scale.x) / 2, s.position.y - e.size.y * std::fabs(s.scale.y) / 2,
         e.size.x * std::fabs(s.scale.x), e.size.y * std::fabs(s.scale.y)};
  for (auto& comp : e.components()) {
    if (auto* img = dynamic_cast<const Image*>(comp.get())) DrawImage(p, *img, e, r, s);
    if (auto* line = dynamic_cast<const Line*>(comp.get()); line && line->points.size() >= 2) {
      float reveal = std::clamp(e.fx.reveal, 0.0f, 1.0f);
      std::vector<Vec2> pts = RevealedPart(line->points, reveal);
      if (pts.size() >= 2)
        p.Polyline(pts, line->widthMultiplier * line->pixelsPerUnit, Tinted(line->startColor, s),
                   Tinted(Mix(line->startColor, line->endColor, reveal), s));
    }
    if (auto* label = dynamic_cast<const Label*>(comp.get()); label && !label->text.empty()) {
      const FittedText fitted = FitLabel(*label, e.size, p);
      float size = fitted.size * std::min(std::fabs(s.scale.x), std::fabs(s.scale.y));
      const TextAlign align = !s.rightToLeft || label->align == TextAlign::Center ? label->align
                              : label->align == TextAlign::Left                 ? TextAlign::Right
                                                                                : TextAlign::Left;
      float ax = align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w : r.Center().x;
      if (label->maxLines > 1 || !label->fitSizes.empty()) ax += InwardShift(p, fitted.text, size, label->bold, ax, align);
      p.Text(fitted.text, {ax, r.Center().y}, size, Tinted(label->color, s), static_cast<int>(align), label->bold,
             s.rightToLeft);
    }
    if (auto* em = dynamic_cast<const ParticleEmitter*>(comp.get())) {
      for (auto& pt : em->particles) {
        const float age = std::clamp(pt.age / pt.life, 0.0f, 1.0f), life = 1 - age;
        p.FillCircle(s.position + pt.position, pt.size * (0.5f + 0.5f * life) / 2, Tinted(ParticleColor(*em, age), s));
      }
    }
  }
}

// The layer being drawn, or every layer at once inside a translucent group.
constexpr int kEveryLayer = INT_MIN;

int DrawElement(Painter& p, const Element& e, DrawState s, int parentLayer, int pass);

// Returns the lowest layer above `pass` among the children.
int DrawChildren(Painter& p, const Element& e, const DrawState& s, int layer, int pass) {
  int next = kNoLayer;
  for (size_t i = 0; i < e.childCount(); ++i) {
    const Element& ch = *e.child(i);
    DrawState cs = s;
    const float across = s.rightToLeft ? -1 : 1;
    cs.position = {s.position.x + across * ch.localPosition.x * s.scale.x, s.position.y + ch.localPosition.y * s.scale.y};
    next = std::min(next, DrawElement(p, ch, cs, layer, pass));
  }
  return next;
}

// A cached element that its effects place away from rest, for a painter that keeps layers.
bool AwayFromRest(const Painter& p, const Element& e, const DrawState& s, float alpha) {
  return !s.inLayer && p.RecordsLayers() && e.Get<CachedLayer>() && e.fx.scale > 0 &&
         (e.fx.scale != 1 || e.fx.offset.x != 0 || e.fx.offset.y != 0 || alpha < kOpaque);
}

// The element's whole subtree drawn at rest, in one pass over every draw layer as a group is,
// and placed where its effects put it: scaled about its place, moved by its offset, faded.
void DrawLayer(Painter& p, const Element& e, DrawState s, int layer, float alpha, Vec2 ownScale) {
  const LayerPlacement placement{s.position, e.fx.scale, e.fx.offset, s.alpha * alpha};
  s.scale = {s.scale.x * ownScale.x, s.scale.y * ownScale.y};
  s.alpha = 1;
  s.inLayer = true;
  if (p.BeginLayer(reinterpret_cast<uintptr_t>(&e), {}, 0) != LayerUse::kKept) {
    DrawParts(p, e, s);
    DrawChildren(p, e, s, layer, kEveryLayer);
  }
  p.EndLayer(placement);
}

// 1 for a shown element; for a hidden one, what its closing fade still draws of it (0: none).
float ShownPart(const Element& e) {
  if (e.activeSelf()) return 1;
  const ClosingFade* fade = e.Get<ClosingFade>();
  return fade ? fade->Alpha() : 0;
}

// Draws what of the element's subtree lies in layer `pass`, with `ownScale` for the element's
// own scale; returns the lowest layer above `pass` that the subtree still has to draw (kNoLayer
// when none).
int DrawScaled(Painter& p, const Element& e, DrawState s, int parentLayer, int pass, Vec2 ownScale) {
  const float shown = ShownPart(e);
  if (shown <= 0) return kNoLayer;
  const int layer = std::max(parentLayer, e.layer);
  if (pass != kEveryLayer && layer > pass) return layer;
  if (e.direction != LayoutDirection::kInherit) s.rightToLeft = e.direction == LayoutDirection::kRightToLeft;
  float alpha = e.fx.alpha * shown;
  if (auto* g = e.Get<AlphaGroup>()) alpha *= g->alpha;
  if (s.alpha * alpha <= 0.001f) return kNoLayer;
  if (e.fx.flash.a > 0) s.flash = e.fx.flash;
  if (AwayFromRest(p, e, s, alpha)) {
    if (pass != kEveryLayer && layer < pass) return kNoLayer;  // drawn whole in its own layer's pass
    DrawLayer(p, e, s, layer, alpha, ownScale);
    return kNoLayer;
  }
  s.scale = {s.scale.x * ownScale.x * e.fx.scale, s.scale.y * ownScale.y * e.fx.scale};
  s.position = s.position + e.fx.offset;

  // A translucent element with several parts (a button's face, line and number; a panel) is
  // drawn opaque and faded as one, so that its parts do not show through each other; being
  // one picture, its whole subtree is drawn in its own layer.
  const bool translucent = alpha < kOpaque && !DrawsOneShape(e);
  if (pass != kEveryLayer && layer < pass) {
    if (translucent) return kNoLayer;  // drawn whole in its own layer's pass
    s.alpha *= alpha;
    return DrawChildren(p, e, s, layer, pass);
  }
  const bool group = translucent && p.BeginGroup(alpha, {});
  if (!group) s.alpha *= alpha;
  DrawParts(p, e, s);
  const int next = DrawChildren(p, e, s, layer, translucent ? kEveryLayer : pass);
  if (group) p.EndGroup();
  return next;
}

// A screen pulse away from rest is drawn at rest, for a painter that shows the frame placed.
int DrawPulsing(Painter& p, const Element& e, DrawState s, int parentLayer, int pass) {
  const Vec2 own = e.localScale.xy();
  if (s.inPulse || s.inLayer || (own.x == 1 && own.y == 1) || !e.Get<ScreenPulse>() || !p.PulsesAtRest())
    return DrawScaled(p, e, s, parentLayer, pass, own);
  s.inPulse = true;
  p.BeginPulse({s.position, own});
  const int next = DrawScaled(p, e, s, parentLayer, pass, {1, 1});
  p.EndPulse();
  return next;
}

// Draws what of the element's subtree lies in layer `pass`; returns the lowest layer above
// `pass` that the subtree still has to draw (kNoLayer when none). The subtree of an element that
// covers the surface is drawn over all of it, the rest on the screen.
int DrawElement(Painter& p, const Element& e, DrawState s, int parentLayer, int pass) {
  if (s.wholeSurface || !e.Get<CoversSurface>()) return DrawPulsing(p, e, s, parentLayer, pass);
  s.wholeSurface = true;
  p.ReachSurface(true);
  const int next = DrawPulsing(p, e, s, parentLayer, pass);
  p.ReachSurface(false);
  return next;
}

}  // namespace

void RenderScene(Element& root, Painter& painter, Color background) {
  painter.SetScreen(root.size);
  painter.Clear(background);
  DrawState s;
  s.position = root.localPosition.xy();
  // The root's own scale and alpha apply through DrawElement.
  for (int layer = root.layer; layer != kNoLayer;) layer = DrawElement(painter, root, s, root.layer, layer);
  painter.EndFrame();
}
