// The software painter's fills, checked pixel by pixel on a transparent canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontends/sdl/raster.hpp"

namespace {

constexpr int kSide = 200;
const Color kHalfWhite{1, 1, 1, 0.5f};

class Raster : public ::testing::Test {
 protected:
  void SetUp() override { canvas_.Resize(kSide, kSide); }
  raster::Target Whole() { return {&canvas_, canvas_.bounds()}; }
  int AlphaAt(int x, int y) const { return static_cast<int>(canvas_.Row(y)[x] >> 24); }
  // The pixel's share inside `inside`, from k × k samples.
  static float AreaShare(int x, int y, const std::function<bool(float, float)>& inside) {
    constexpr int k = 64;
    int in = 0;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) in += inside(x + (i + 0.5f) / k, y + (j + 0.5f) / k);
    return static_cast<float>(in) / (k * k);
  }
  raster::Canvas canvas_;
};

// A translucent fill covers each pixel once: no pixel is darker than the paint, the inside is
// exactly the paint, and the ink adds up to the shape's area, however the outline winds.
TEST_F(Raster, PolygonCoversItsInsideOnceAtOneAlpha) {
  const struct {
    const char* what;
    std::vector<Vec2> points;
    Vec2 inside;
    float area;
  } cases[] = {
      {"triangle", {{20, 30}, {180, 100}, {20, 170}}, {60, 100}, 160 * 140 / 2.0f},
      {"square listed closed", {{40, 40}, {160, 40}, {160, 160}, {40, 160}, {40, 40}}, {100, 100}, 120 * 120},
      // A five-pointed star drawn in one stroke winds twice around its middle.
      {"self-crossing star", {}, {100, 100}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vec2> points = c.points;
    if (points.empty())
      for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 4 * 3.14159265f / 5;
        points.push_back({100 + 80 * std::sin(a), 100 - 80 * std::cos(a)});
      }
    canvas_.Resize(kSide, kSide);
    raster::FillPolygon(Whole(), points, kHalfWhite);
    const int paint = static_cast<int>(std::lround(0.5f * 255));
    EXPECT_EQ(AlphaAt(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), paint);
    float ink = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        ASSERT_LE(AlphaAt(x, y), paint) << x << ", " << y;
        ink += static_cast<float>(AlphaAt(x, y)) / paint;
      }
    if (c.area > 0) {
      EXPECT_NEAR(ink, c.area, c.area * 0.003f);
    }
  }
}

// Each pixel of a ring holds its exact share of the ring, so that it is as thick on a diagonal
// as across a row.
TEST_F(Raster, RingPixelsHoldTheirExactShareAtEveryAngle) {
  const Vec2 centre{100.37f, 100.58f};
  const float radius = 70, width = 9;
  raster::StrokeArc(Whole(), centre, radius, width, 0, 360, Color{1, 1, 1, 1});
  auto inRing = [&](float x, float y) { return std::fabs(std::hypot(x - centre.x, y - centre.y) - radius) <= width / 2; };
  float worst = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Only the pixels on the ring's edges are partly covered.
      const float d = std::fabs(std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) - radius);
      if (std::fabs(d - width / 2) > 1) continue;
      worst = std::max(worst, std::fabs(static_cast<float>(AlphaAt(x, y)) / 255 - AreaShare(x, y, inRing)));
    }
  EXPECT_LT(worst, 0.015f);
}

}  // namespace

// Text clipped away whole still marks the layer as drawn on, in no pixel: compositing that
// layer leaves the picture as it was, and the layer is clean for the next group.
TEST(RasterLayer, ALayerWhoseShapesWereAllClippedAwayCompositesNothing) {
  raster::Canvas layer, picture;
  layer.Resize(kSide, kSide);
  picture.Resize(kSide, kSide);
  picture.Fill(picture.bounds(), {0, 0, 1, 1});
  const raster::PixelBox rightHalf{kSide / 2, 0, kSide, kSide};
  const std::vector<uint8_t> mask(20 * 20, 255);
  raster::DrawMask({&layer, rightHalf}, mask.data(), 20, 20, 30, 90, 1, {1, 0, 0, 1});  // wholly in the left half
  layer.DrawOnto(picture, 0.5f);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ASSERT_EQ(picture.Row(y)[x], 0xffff0000u) << x << ", " << y;
  raster::FillCircle({&layer, layer.bounds()}, {100, 100}, 20, {1, 0, 0, 1});
  layer.DrawOnto(picture, 1);
  EXPECT_EQ(picture.Row(100)[100], 0xff0000ffu);
}

// A layer's picture covers only its own box. Composed in place it gives, pixel for pixel, what
// a group drawn on a canvas the size of the frame gives, faded or not; opaque shapes composed
// in place are exactly the shapes drawn straight on the frame.
TEST(RasterLayer, APictureComposedInPlaceIsThePictureDrawnInPlace) {
  const raster::PixelBox box{37, 52, 171, 163};
  auto shapes = [](raster::Target t, float a) {
    raster::FillRoundedRect(t, 40.3f, 55.6f, 160.2f, 150.9f, 14.5f, {0.2f, 0.4f, 0.9f, a});
    raster::FillCircle(t, {100.7f, 90.2f}, 31.3f, {0.9f, 0.7f, 0.1f, a});
    raster::StrokePolyline(t, {{50.5f, 140.2f}, {120.1f, 70.8f}, {165.3f, 120.4f}}, 7.3f, {1, 1, 1, a}, {0.3f, 1, 0.5f, a});
  };
  for (const float shapeAlpha : {1.0f, 0.6f})
    for (const float alpha : {1.0f, 0.45f}) {
      SCOPED_TRACE(::testing::Message() << "shapes " << shapeAlpha << ", faded to " << alpha);
      raster::Canvas composed, grouped, group, picture;
      for (raster::Canvas* frame : {&composed, &grouped}) {
        frame->Resize(kSide, kSide);
        frame->Fill({0, 0, kSide, kSide / 2}, {0.1f, 0.1f, 0.15f, 1});
      }
      picture.Cover({box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1});
      shapes({&picture, box}, shapeAlpha);
      raster::Compose({&composed, composed.bounds()}, picture, {{120, 110}, 1, {}, alpha});
      group.Resize(kSide, kSide);
      shapes({&group, box}, shapeAlpha);
      group.DrawOnto(grouped, alpha);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) ASSERT_EQ(composed.Row(y)[x], grouped.Row(y)[x]) << x << ", " << y;
      if (shapeAlpha < 1 || alpha < 1) continue;
      raster::Canvas straight;
      straight.Resize(kSide, kSide);
      straight.Fill({0, 0, kSide, kSide / 2}, {0.1f, 0.1f, 0.15f, 1});
      shapes({&straight, box}, 1);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) ASSERT_EQ(composed.Row(y)[x], straight.Row(y)[x]) << x << ", " << y;
    }
}

// Scaled about its origin and then moved, a picture lands where the placement puts it, with
// its ink scaled by the square of the scale and nothing outside.
TEST(RasterLayer, APlacedPictureLandsScaledAboutItsOriginAndMoved) {
  raster::Canvas picture, frame;
  picture.Cover({59, 59, 141, 141});
  picture.Fill({60, 60, 140, 140}, {1, 0, 0, 1});  // 80 × 80 about (100, 100)
  const struct {
    float scale;
    Vec2 offset;
  } cases[] = {{0.5f, {30, 0}}, {1.3f, {-12.5f, 7.25f}}, {1, {10.5f, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", offset " << c.offset.x << ", " << c.offset.y);
    frame.Resize(kSide, kSide);
    raster::Compose({&frame, frame.bounds()}, picture, {{100, 100}, c.scale, c.offset, 1});
    const float half = 40 * c.scale;
    const Vec2 centre = Vec2{100, 100} + c.offset;
    float ink = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const uint32_t px = frame.Row(y)[x];
        ink += static_cast<float>(px >> 24) / 255;
        const float dx = std::fabs(x + 0.5f - centre.x), dy = std::fabs(y + 0.5f - centre.y);
        if (dx < half - 1.5f && dy < half - 1.5f) {
          ASSERT_EQ(px, 0xff0000ffu) << x << ", " << y;
        }
        if (dx > half + 1.5f || dy > half + 1.5f) {
          ASSERT_EQ(px, 0u) << x << ", " << y;
        }
      }
    EXPECT_NEAR(ink, 4 * half * half, 4 * half * 1.5f);
  }
}
