// The SDL painter's cached layers composed on the GPU give the picture that composing them on
// the CPU gives: the same frames, drawn by one painter of each kind on an accelerated renderer
// and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "frontends/sdl/sdl_painter.hpp"
#include "platform/painter.hpp"
#include "support/gpu_window.hpp"

// A namespace of its own: the unity build compiles this file with the other tests of the engine.
namespace sdl_layers_test {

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

bool Overlap(Rect a, Rect b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

Rect Reach(const Item& item) {
  if (const auto* s = std::get_if<Shape>(&item)) return s->r;
  const Layer& l = std::get<Layer>(item);
  const Vec2 a = l.at.Place({l.bounds.x, l.bounds.y}), b = l.at.Place({l.bounds.x + l.bounds.w, l.bounds.y + l.bounds.h});
  return {a.x - 2, a.y - 2, b.x - a.x + 4, b.y - a.y + 4};
}

uint64_t ContentOf(const Layer& l) {
  return std::hash<std::string>()(l.word) ^ static_cast<uint64_t>(l.face.r * 255) << 40 ^
         static_cast<uint64_t>(l.face.g * 255) << 48;
}

// The frame's items that reach `area` (all when null), as RetainedFrame replays them.
void Draw(Painter& p, const Frame& f, const Rect* area) {
  p.Clear({0.12f, 0.14f, 0.2f, 1});
  for (const Item& item : f.items) {
    if (area && !Overlap(Reach(item), *area)) continue;
    if (const auto* s = std::get_if<Shape>(&item)) {
      p.FillRoundedRect(s->r, 14, s->c);
      p.Text(s->word, s->r.Center(), 40, {1, 1, 1, 0.9f}, 1, true, false);
      continue;
    }
    const Layer& l = std::get<Layer>(item);
    if (p.BeginLayer(l.id, l.bounds, ContentOf(l)) == LayerUse::kDraw) {
      p.FillRoundedRect({l.bounds.x + 2, l.bounds.y + 2, l.bounds.w - 4, l.bounds.h - 4}, 30, l.face);
      p.StrokeArc(l.bounds.Center(), std::min(l.bounds.w, l.bounds.h) / 3, 12, 0, 360, {1, 1, 1, 0.6f});
      p.Text(l.word, l.bounds.Center(), 56, {0.05f, 0.05f, 0.1f, 1}, 1, false, false);
    }
    p.EndLayer(l.at);
  }
}

// A frame the way RetainedFrame gives it: its areas one by one, or whole when the painter
// cannot keep its picture for them.
void Render(Painter& p, const Frame& f) {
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
LayerPlacement PopIn(Rect bounds, int frame, int frames) {
  const float t = std::min(1.0f, static_cast<float>(frame) / static_cast<float>(frames));
  const float eased = 1 - (1 - t) * (1 - t);
  return {.origin = bounds.Center(), .scale = 0.5f + 0.5f * eased, .offset = {0, 40 * (1 - eased)}, .alpha = eased};
}

const Rect kPanel{110, 380, 500, 520};
const Rect kPanelReach{80, 330, 560, 620};  // all that the panel covers while it pops in
const Shape kBackdrop{{40, 300, 640, 700}, {0.3f, 0.35f, 0.5f, 1}, "back"};
const Shape kCaption{{200, 820, 320, 110}, {0.8f, 0.3f, 0.2f, 0.85f}, "ok"};

// Frame `k` of a panel popping in over 8 frames between a backdrop and a caption, over a badge
// layer that its areas reach, while a bar slides under them; from frame 9 on it rests, and
// nothing changes.
Frame PanelPoppingIn(int k) {
  const Shape bar{{100 + 10 * static_cast<float>(std::min(k, 8)), 560, 80, 40}, {0.2f, 0.9f, 0.6f, 1}, ""};
  const Layer badge{7, {60, 340, 200, 200}, {0.9f, 0.8f, 0.2f, 1}, "7", {}};
  const Layer panel{1, kPanel, {0.85f, 0.9f, 1, 1}, "Well done", PopIn(kPanel, k, 8)};
  Frame f{{kBackdrop, bar, badge, panel, kCaption}, {}};
  if (k > 0) f.areas = {k <= 8 ? kPanelReach : Rect{}};
  return f;
}

struct Case {
  const char* name;
  std::function<Frame(int)> frame;
  int frames;
};

const Case kCases[] = {
    {"a panel pops in between shapes and over a badge, and rests", PanelPoppingIn, 12},
    // A layer outside every area is not replayed, yet it stays where it was, in its order.
    {"a layer that no area reaches stays in its place",
     [](int k) {
       const Layer far{3, {420, 1020, 260, 200}, {0.4f, 0.9f, 0.5f, 1}, "far", {.alpha = 0.7f}};
       const Shape over{{500, 1100, 200, 150}, {0.1f, 0.1f, 0.1f, 0.6f}, "top"};
       const Layer panel{1, kPanel, {0.85f, 0.9f, 1, 1}, "Well done", PopIn(kPanel, k, 6)};
       Frame f{{kBackdrop, far, panel, over, kCaption}, {}};
       if (k > 0) f.areas = {kPanelReach};
       return f;
     },
     8},
    // A new layer joins the order in a partial frame, between layers it does not overlap.
    {"a layer appears between others in a partial frame",
     [](int k) {
       const Layer top{4, {40, 60, 300, 200}, {0.9f, 0.5f, 0.7f, 1}, "top", {}};
       const Layer low{5, {380, 1000, 300, 200}, {0.5f, 0.7f, 0.9f, 1}, "low", {}};
       Frame f{{top}, {}};
       if (k >= 2) f.items.push_back(Layer{1, kPanel, {0.85f, 0.9f, 1, 1}, "new", PopIn(kPanel, k - 2, 4)});
       f.items.push_back(low);
       f.items.push_back(Shape{{420, 1150, 200, 80}, {0.2f, 0.2f, 0.9f, 0.8f}, "on"});
       if (k == 1) f.areas = {Rect{}};
       if (k >= 2) f.areas = {kPanelReach};
       return f;
     },
     8},
    // The panel goes; the shape drawn after it stays over the badge it overlaps.
    {"a layer goes in a partial frame",
     [](int k) {
       const Layer badge{7, {60, 340, 200, 200}, {0.9f, 0.8f, 0.2f, 1}, "7", {}};
       Frame f{{kBackdrop, badge}, {}};
       if (k < 2) f.items.push_back(Layer{1, kPanel, {0.85f, 0.9f, 1, 1}, "bye", {}});
       f.items.push_back(Shape{{150, 400, 200, 100}, {0.2f, 0.8f, 0.3f, 0.7f}, "stay"});
       if (k > 0) f.areas = {kPanelReach};
       return f;
     },
     4},
    // Frames drawn whole, one after another, move what is drawn after a layer.
    {"whole frames move what follows a layer",
     [](int k) {
       const Layer panel{1, kPanel, {0.85f, 0.9f, 1, 1}, "still", {}};
       const Shape moving{{100 + 60 * static_cast<float>(k), 1000, 120, 80}, {0.9f, 0.9f, 0.2f, 1}, "go"};
       return Frame{{kBackdrop, panel, moving}, {}};
     },
     4},
    // Two overlapping layers trade places: the one that moved lies in the area, the other
    // reaches out of it, so the frame is drawn whole.
    {"overlapping layers change their order",
     [](int k) {
       const Layer big{8, {100, 200, 520, 700}, {0.6f, 0.6f, 0.9f, 1}, "big", {}};
       const Layer small{9, {200, 500, 200, 200}, {0.95f, 0.6f, 0.3f, 1}, "s", {.offset = {k > 1 ? 20.0f : 0, 0}}};
       const Shape between{{120, 220, 200, 150}, {0.1f, 0.9f, 0.9f, 0.8f}, "mid"};
       Frame f{{}, {}};
       if (k < 2) f.items = {big, between, small};
       if (k >= 2) f.items = {small, big, between};
       if (k > 0) f.areas = {{170, 470, 280, 260}};
       return f;
     },
     4},
};

// Output pixels of a 450 × 720 window: the 720 × 1280 screen at 0.5625, letterboxed.
constexpr int kWidth = 450, kHeight = 720;

// The largest difference of a colour channel, and where.
struct Difference {
  int largest = 0, x = 0, y = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i)
    if ((i & 3) != 3 && std::abs(a[i] - b[i]) > d.largest)
      d = {std::abs(a[i] - b[i]), static_cast<int>(i / 4 % kWidth), static_cast<int>(i / 4 / kWidth)};
  return d;
}

TEST(SdlLayers, ComposeOnTheGpuAsOnTheCpuFrameByFrame) {
  // Open to the end of the process: the GL driver holds memory until it is unloaded, which a
  // leak checker would take for the test's.
  static GpuWindow& window = *new GpuWindow(kWidth, kHeight);
  if (!window.renderer()) GTEST_SKIP() << "the GPU path cannot be tested here: " << window.why();
  // Measured on llvmpipe, a channel differs by at most 3 of 255: the CPU's bilinear filter
  // truncates in each of its two passes (up to 2), and the fade and the blend round once more
  // on each side (1). One more for another driver's rounding; a layer out of its place or
  // order differs by tens.
  constexpr int kTolerance = 4;
  for (const Case& c : kCases) {
    SdlPainter gpu(window.renderer()), cpu(window.renderer(), SUMTRAIL_FONT_DIR, SdlPainter::Layers::kOnCpu);
    ASSERT_TRUE(gpu.composesOnGpu()) << window.name() << " refuses the premultiplied blend";
    ASSERT_FALSE(cpu.composesOnGpu());
    for (int k = 0; k < c.frames; ++k) {
      const Frame f = c.frame(k);
      Render(gpu, f);
      const std::vector<uint8_t> onGpu = window.Read();
      Render(cpu, f);
      const Difference d = Compare(onGpu, window.Read());
      EXPECT_LE(d.largest, kTolerance) << c.name << ", frame " << k << ", at " << d.x << "," << d.y;
    }
  }
}

}  // namespace sdl_layers_test
