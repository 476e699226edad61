// The software painter blends whole rows at a time; each pixel must come out exactly as a plain
// blend of one pixel at a time gives it, written out here: pictures composed in place, moved,
// scaled and faded, groups drawn over the frame, and translucent fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "frontends/sdl/raster.hpp"

namespace blending {

// ---- one pixel at a time ----

// A channel times k / 255, rounded, in every channel.
uint32_t Scale(uint32_t px, uint32_t k) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t t = (px >> shift & 0xff) * k + 128;
    out |= ((t + (t >> 8)) >> 8) << shift;
  }
  return out;
}

uint32_t Over(uint32_t src, uint32_t dst) { return src + Scale(dst, 255 - (src >> 24)); }

// a + (b - a) × w / 256, rounded down, in every channel.
uint32_t Between(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((a >> shift & 0xff) * (256 - w) + (b >> shift & 0xff) * w) >> 8) << shift;
  return out;
}

uint32_t Fade(float alpha) { return static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)); }

// The first and one past the last output pixel along an axis whose samples land inside the
// picture, and where pixel i samples it: first + i × step picture pixels from its edge.
struct Axis {
  float first, step;
  int from, to;
};

Axis AxisOf(float origin, float scale, float offset, int pictureFrom, int pictureSize, int clipFrom, int clipTo) {
  const float step = 1 / scale;
  const float first = (0.5f - offset - origin) * step + origin - static_cast<float>(pictureFrom) - 0.5f;
  const float last = static_cast<float>(pictureSize - 1);
  return {first, step, std::max(clipFrom, static_cast<int>(std::ceil(-first / step))),
          std::min(clipTo, static_cast<int>(std::ceil((last - first) / step)))};
}

void ComposeOneByOne(raster::Target t, const raster::Canvas& picture, const raster::Placement& at) {
  const uint32_t k = Fade(at.alpha);
  const raster::PixelBox from = picture.bounds();
  const raster::PixelBox clip = t.clip.Intersect(t.canvas->bounds());
  if (k == 0) return;
  if (at.scale == 1 && at.offset.x == std::round(at.offset.x) && at.offset.y == std::round(at.offset.y)) {
    const int dx = static_cast<int>(at.offset.x), dy = static_cast<int>(at.offset.y);
    const raster::PixelBox box = raster::PixelBox{from.x0 + dx, from.y0 + dy, from.x1 + dx, from.y1 + dy}.Intersect(clip);
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        uint32_t& d = t.canvas->Row(y)[x];
        d = Over(Scale(picture.Row(y - dy)[x - dx], k), d);
      }
    return;
  }
  const Axis across = AxisOf(at.origin.x, at.scale, at.offset.x, from.x0, picture.width(), clip.x0, clip.x1);
  const Axis down = AxisOf(at.origin.y, at.scale, at.offset.y, from.y0, picture.height(), clip.y0, clip.y1);
  // Where an output pixel samples the picture along an axis: the pixel before it, and how far on.
  auto sample = [](const Axis& a, int i, int size, int& whole, uint32_t& weight) {
    const float u = std::clamp(a.first + static_cast<float>(i) * a.step, 0.0f, static_cast<float>(size - 1) - 1e-3f);
    whole = static_cast<int>(u);
    weight = static_cast<uint32_t>((u - static_cast<float>(whole)) * 256);
  };
  for (int y = down.from; y < down.to; ++y) {
    int v;
    uint32_t wv;
    sample(down, y, picture.height(), v, wv);
    for (int x = across.from; x < across.to; ++x) {
      int u;
      uint32_t wu;
      sample(across, x, picture.width(), u, wu);
      auto at = [&](int du, int dv) { return picture.Row(from.y0 + v + dv)[from.x0 + u + du]; };
      const uint32_t px = Between(Between(at(0, 0), at(1, 0), wu), Between(at(0, 1), at(1, 1), wu), wv);
      uint32_t& d = t.canvas->Row(y)[x];
      d = Over(Scale(px, k), d);
    }
  }
}

// ---- the pictures ----

// A premultiplied pixel: opaque, transparent or in between, its channels at most its alpha.
uint32_t AnyPixel(std::mt19937& random) {
  const uint32_t kind = random() % 4;
  const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
  uint32_t px = a << 24;
  for (int shift = 0; shift < 24; shift += 8) px |= (a == 0 ? 0 : random() % (a + 1)) << shift;
  return px;
}

// Each row drawn between two random columns (some rows not at all), with runs of one colour
// and single pixels of any kind, in the picture's box less its outer ring.
void Scatter(raster::Canvas& c, std::mt19937& random) {
  const raster::PixelBox b = c.bounds();
  const uint32_t plain = AnyPixel(random);
  for (int y = b.y0 + 1; y < b.y1 - 1; ++y) {
    if (random() % 7 == 0) continue;
    const int lo = b.x0 + 1 + static_cast<int>(random() % static_cast<uint32_t>(c.width() / 2));
    const int hi = b.x1 - 1 - static_cast<int>(random() % static_cast<uint32_t>(c.width() / 2));
    for (int x = lo; x < hi; ++x) c.Row(y)[x] = random() % 3 == 0 ? AnyPixel(random) : plain;
  }
  c.Touch(b);
}

void FrameBeneath(raster::Canvas& frame, std::mt19937& random) {
  frame.Resize(97, 83);
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) frame.Row(y)[x] = AnyPixel(random);
}

void ExpectSamePixels(const raster::Canvas& fast, const raster::Canvas& plain) {
  ASSERT_EQ(fast.bounds(), plain.bounds());
  const raster::PixelBox b = fast.bounds();
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      ASSERT_EQ(fast.Row(y)[x], plain.Row(y)[x]) << "pixel " << x << ", " << y << " of " << b.x1 << " × " << b.y1;
}

TEST(RasterBlending, ComposedPicturesAreBlendedAsOnePixelAtATime) {
  const struct {
    const char* what;
    raster::PixelBox picture;
    raster::Placement at;
    raster::PixelBox clip;
  } cases[] = {
      {"in place", {10, 7, 71, 60}, {{40, 30}, 1, {0, 0}, 1}, {0, 0, 97, 83}},
      {"moved by whole pixels, faded", {10, 7, 71, 60}, {{40, 30}, 1, {13, -5}, 0.6f}, {0, 0, 97, 83}},
      {"partly off the frame, clipped", {-20, 50, 41, 99}, {{0, 0}, 1, {3, 2}, 0.8f}, {5, 3, 90, 80}},
      {"half a pixel off, at scale 1", {10, 7, 71, 60}, {{40, 30}, 1, {0.5f, -0.25f}, 1}, {0, 0, 97, 83}},
      {"popping in, faded", {10, 7, 71, 60}, {{40, 30}, 0.9f, {0, 0}, 0.8f}, {0, 0, 97, 83}},
      {"overshooting", {10, 7, 71, 60}, {{40, 30}, 1.05f, {0, 1.5f}, 1}, {0, 0, 97, 83}},
      {"shrunk to a third, clipped", {3, 2, 94, 81}, {{60, 20}, 0.33f, {-7.3f, 4.1f}, 0.45f}, {11, 9, 80, 77}},
      {"grown past the frame", {30, 20, 67, 53}, {{48, 36}, 2.7f, {1.2f, 0}, 0.95f}, {0, 0, 97, 83}},
      {"faded out", {10, 7, 71, 60}, {{40, 30}, 0.9f, {0, 0}, 0}, {0, 0, 97, 83}},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 4; ++round) {
      raster::Canvas picture, fast, plain;
      picture.Cover(c.picture);
      Scatter(picture, random);
      FrameBeneath(fast, random);
      plain = fast;
      raster::Compose({&fast, c.clip}, picture, c.at);
      ComposeOneByOne({&plain, c.clip}, picture, c.at);
      ExpectSamePixels(fast, plain);
    }
  }
}

// A group's picture over the frame, each pixel of the box drawn into; the group is left clear.
TEST(RasterBlending, GroupsAreBlendedAsOnePixelAtATime) {
  std::mt19937 random(11);
  for (const float alpha : {1.0f, 0.7f, 0.02f}) {
    SCOPED_TRACE(alpha);
    raster::Canvas frame, group, plain;
    FrameBeneath(frame, random);
    group.Resize(frame.width(), frame.height());
    raster::Canvas drawn;
    drawn.Cover({5, 4, 78, 71});  // odd widths, so that rows end part way through four pixels
    Scatter(drawn, random);
    for (int y = 4; y < 71; ++y)
      for (int x = 5; x < 78; ++x) group.Row(y)[x] = drawn.Row(y)[x];
    group.Touch({6, 4, 77, 71});
    plain = frame;
    for (int y = 4; y < 71; ++y)
      for (int x = 6; x < 77; ++x) plain.Row(y)[x] = Over(Scale(group.Row(y)[x], Fade(alpha)), plain.Row(y)[x]);
    group.DrawOnto(frame, alpha);
    ExpectSamePixels(frame, plain);
    for (int y = 4; y < 71; ++y)
      for (int x = 6; x < 77; ++x) ASSERT_EQ(group.Row(y)[x], 0u) << x << ", " << y;
  }
}

// A rectangle on whole pixels covers each of them wholly: a translucent one is its colour over
// each pixel.
TEST(RasterBlending, TranslucentFillsAreBlendedAsOnePixelAtATime) {
  std::mt19937 random(5);
  const struct {
    raster::PixelBox box;
    Color colour;
  } cases[] = {{{0, 0, 97, 83}, {0.2f, 0.5f, 0.9f, 0.4f}}, {{3, 5, 10, 6}, {1, 1, 1, 0.5f}}, {{20, 7, 23, 40}, {0, 0, 0, 0.05f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.box.x0 << ".." << c.box.x1);
    raster::Canvas frame, plain, paint;
    FrameBeneath(frame, random);
    plain = frame;
    paint.Resize(1, 1);
    paint.Fill(paint.bounds(), c.colour);
    for (int y = c.box.y0; y < c.box.y1; ++y)
      for (int x = c.box.x0; x < c.box.x1; ++x) plain.Row(y)[x] = Over(paint.Row(0)[0], plain.Row(y)[x]);
    const auto f = [](int v) { return static_cast<float>(v); };
    raster::FillRoundedRect({&frame, frame.bounds()}, f(c.box.x0), f(c.box.y0), f(c.box.x1), f(c.box.y1), 0, c.colour);
    ExpectSamePixels(frame, plain);
  }
}

}  // namespace blending
