#pragma once
// Anti-aliased shapes filled into premultiplied RGBA8 pixel buffers on the CPU. A pixel's
// coverage comes from its signed distance to the whole shape, so each call covers every pixel
// once: a translucent stroke shows no darker joints or caps, a rounded rectangle no seams.
// Coordinates are output pixels, y down; pixel (x, y) has its centre at (x + 0.5, y + 0.5).
#include <cstdint>
#include <vector>

#include "platform/geometry.hpp"

namespace raster {

// Whole pixels [x0, x1) × [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
  PixelBox Intersect(PixelBox o) const;
  PixelBox Union(PixelBox o) const;
};

// A canvas's row, indexed by the output pixel's x.
template <class Pixel>
class RowOf {
 public:
  RowOf(Pixel* first, int x0) : first_(first), x0_(x0) {}
  Pixel* operator+(int x) const { return first_ + (x - x0_); }
  Pixel& operator[](int x) const { return first_[x - x0_]; }

 private:
  Pixel* first_;  // the pixel at x0
  int x0_;
};

// Premultiplied RGBA8 pixels, red first in memory (SDL_PIXELFORMAT_RGBA32 on a little-endian
// machine), covering a box of output pixels: the whole output, or the part that a cached
// layer's picture covers. It remembers the box drawn into since it was last cleared, so that a
// layer is composited and cleared only there.
class Canvas {
 public:
  // The whole output of this size, all transparent, in as much memory as it takes: a canvas the
  // window's size gives back, when the window is made smaller, what a larger size took.
  void Resize(int width, int height);
  void Cover(PixelBox box);  // all transparent
  int width() const { return box_.x1 - box_.x0; }
  int height() const { return box_.y1 - box_.y0; }
  PixelBox bounds() const { return box_; }
  PixelBox touched() const { return touched_; }
  const void* data() const { return pixels_.data(); }
  size_t capacity() const { return pixels_.capacity(); }  // pixels it has memory for
  RowOf<uint32_t> Row(int y) { return {pixels_.data() + Offset(y), box_.x0}; }
  RowOf<const uint32_t> Row(int y) const { return {pixels_.data() + Offset(y), box_.x0}; }
  void Touch(PixelBox box) {
    if (!box.Empty()) touched_ = touched_.Union(box);
  }

  void Fill(PixelBox box, Color c);  // replaces the pixels
  // Makes what was drawn transparent again, and forgets that it was drawn.
  void Erase();
  // The pixels of `box` as they are in `from`, a canvas of the same bounds.
  void CopyFrom(const Canvas& from, PixelBox box);
  // Draws this layer over `target` with `alpha` and leaves it transparent, both only where it
  // was drawn into.
  void DrawOnto(Canvas& target, float alpha);

 private:
  size_t Offset(int y) const { return static_cast<size_t>(y - box_.y0) * static_cast<size_t>(width()); }
  PixelBox box_;
  std::vector<uint32_t> pixels_;  // one per pixel: red in the low byte, alpha in the high
  PixelBox touched_;
};

// Where a fill lands: a canvas, and the box it is clipped to.
struct Target {
  Canvas* canvas;
  PixelBox clip;
};

// A rectangle [x0, x1) × [y0, y1) with corners of `radius` (clamped to half the shorter side).
void FillRoundedRect(Target t, float x0, float y0, float x1, float y1, float radius, Color c);
void FillCircle(Target t, Vec2 centre, float radius, Color c);
// A stroke of `width` along a circle of `radius`, from `startDeg` (0 = up, clockwise) over
// `sweepDeg`, with round ends unless it closes into a ring.
void StrokeArc(Target t, Vec2 centre, float radius, float width, float startDeg, float sweepDeg, Color c);
// A stroke of `width` through `points` with round joins and ends, its colour blending from
// `start` to `end` along its length.
void StrokePolyline(Target t, const std::vector<Vec2>& points, float width, Color start, Color end);
// The inside of the outline through `points` (closed from the last back to the first, nonzero
// rule), its edges anti-aliased.
void FillPolygon(Target t, const std::vector<Vec2>& points, Color c);
// An 8-bit coverage mask (`w` × `h`, rows of `w` bytes) tinted `c`, its top left at (x, y) and
// scaled by `k`. At scale 1 it lands on whole pixels, so that text stays crisp.
void DrawMask(Target t, const uint8_t* mask, int w, int h, float x, float y, float k, Color c);

// Where a picture is composed, in output pixels: scaled by `scale` about `origin`, then moved
// by `offset`, and faded by `alpha`.
struct Placement {
  Vec2 origin;
  float scale = 1;
  Vec2 offset;
  float alpha = 1;
};
// Composes `picture` (whose outermost ring of pixels is transparent) over the target where
// `at` puts it, sampling it bilinearly. At scale 1 and a whole-pixel offset every pixel is
// blended straight, as DrawOnto does, so that in place it is exactly the picture drawn there.
void Compose(Target t, const Canvas& picture, const Placement& at);

}  // namespace raster
