#pragma once
// Frames drawn through a painter's cached layers straight, as RetainedFrame would give them: a
// panel popping in between shapes and other layers, whole frames and partial ones.
#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/painter.hpp"

namespace layered {

// What a frame draws outside layers: a rounded rectangle with a word in it.
struct Shape {
  Rect r;
  Color c;
  std::string word;
};
// A cached layer: a card with a ring and a word, placed.
struct Layer {
  uint64_t id;
  Rect bounds;
  Color face;
  std::string word;
  LayerPlacement at;
};
using Item = std::variant<Shape, Layer>;
struct Frame {
  std::vector<Item> items;
  // The areas a partial frame redraws, as RetainedFrame would find them; none: a whole frame.
  // One empty area: nothing changed.
  std::vector<Rect> areas;
};

inline bool Overlap(Rect a, Rect b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

inline Rect Reach(const Item& item) {
  if (const auto* s = std::get_if<Shape>(&item)) return s->r;
  const Layer& l = std::get<Layer>(item);
  const Vec2 a = l.at.Place({l.bounds.x, l.bounds.y}), b = l.at.Place({l.bounds.x + l.bounds.w, l.bounds.y + l.bounds.h});
  return {a.x - 2, a.y - 2, b.x - a.x + 4, b.y - a.y + 4};
}

inline uint64_t ContentOf(const Layer& l) {
  return std::hash<std::string>()(l.word) ^ static_cast<uint64_t>(l.face.r * 255) << 40 ^
         static_cast<uint64_t>(l.face.g * 255) << 48;
}

// The frame's items that reach `area` (all when null), as RetainedFrame replays them.
inline void Draw(Painter& p, const Frame& f, const Rect* area) {
  p.Clear({0.12f, 0.14f, 0.2f, 1});
  for (const Item& item : f.items) {
    if (area && !Overlap(Reach(item), *area)) continue;
    if (const auto* s = std::get_if<Shape>(&item)) {
      p.FillRoundedRect(s->r, 14, s->c);
      p.Text(s->word, s->r.Center(), 40, {1, 1, 1, 0.9f}, 1, true);
      continue;
    }
    const Layer& l = std::get<Layer>(item);
    if (p.BeginLayer(l.id, l.bounds, ContentOf(l)) == LayerUse::kDraw) {
      p.FillRoundedRect({l.bounds.x + 2, l.bounds.y + 2, l.bounds.w - 4, l.bounds.h - 4}, 30, l.face);
      p.StrokeArc(l.bounds.Center(), std::min(l.bounds.w, l.bounds.h) / 3, 12, 0, 360, {1, 1, 1, 0.6f});
      p.Text(l.word, l.bounds.Center(), 56, {0.05f, 0.05f, 0.1f, 1}, 1, false);
    }
    p.EndLayer(l.at);
  }
}

// A frame the way RetainedFrame gives it: its areas one by one, or whole when the painter
// cannot keep its picture for them.
inline void Render(Painter& p, const Frame& f) {
  p.SetScreen(kPortraitScreen);
  bool partial = !f.areas.empty();
  for (size_t i = 0; i < f.areas.size() && partial; ++i) {
    partial = p.RedrawOnly(f.areas[i]);
    if (partial) Draw(p, f, &f.areas[i]);
  }
  partial = partial && p.PartialFrameDrawn();
  if (!partial) Draw(p, f, nullptr);
  p.EndFrame();
}

// Popping in over `frames` frames: from half size, transparent, to rest.
inline LayerPlacement PopIn(Rect bounds, int frame, int frames) {
  const float t = std::min(1.0f, static_cast<float>(frame) / static_cast<float>(frames));
  const float eased = 1 - (1 - t) * (1 - t);
  return {.origin = bounds.Center(), .scale = 0.5f + 0.5f * eased, .offset = {0, 40 * (1 - eased)}, .alpha = eased};
}

inline const Rect kPanel{110, 380, 500, 520};
inline const Rect kPanelReach{80, 330, 560, 620};  // all that the panel covers while it pops in
inline const Shape kBackdrop{{40, 300, 640, 700}, {0.3f, 0.35f, 0.5f, 1}, "back"};
inline const Shape kCaption{{200, 820, 320, 110}, {0.8f, 0.3f, 0.2f, 0.85f}, "ok"};


// Frame `k` of a panel popping in over 8 frames between a backdrop and a caption, over a badge
// layer that its areas reach, while a bar slides under them; from frame 9 on it rests, and
// nothing changes.
inline Frame PanelPoppingIn(int k) {
  const Shape bar{{100 + 10 * static_cast<float>(std::min(k, 8)), 560, 80, 40}, {0.2f, 0.9f, 0.6f, 1}, ""};
  const Layer badge{7, {60, 340, 200, 200}, {0.9f, 0.8f, 0.2f, 1}, "7", {}};
  const Layer panel{1, kPanel, {0.85f, 0.9f, 1, 1}, "Well done", PopIn(kPanel, k, 8)};
  Frame f{{kBackdrop, bar, badge, panel, kCaption}, {}};
  if (k > 0) f.areas = {k <= 8 ? kPanelReach : Rect{}};
  return f;
}

}  // namespace layered
