#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "frontends/sdl/sdl_painter.hpp"
#include "platform/components.hpp"
#include "platform/retained_frame.hpp"
#include "platform/world.hpp"
#include "support/temp_dir.hpp"

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(SDL_Surface* rgba, int x, int y) {
  const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

bool Near(Rgb a, Color c) {
  auto close = [](int v, float f) { return std::abs(v - static_cast<int>(f * 255)) <= 3; };
  return close(a.r, c.r) && close(a.g, c.g) && close(a.b, c.b);
}

const Color kBackground{0.1f, 0.2f, 0.4f, 1};
const Color kRed{0.9f, 0.1f, 0.1f, 1};
const Color kGreen{0.1f, 0.8f, 0.3f, 1};
const Color kWhite{1, 1, 1, 1};

// A red square at (100..300, 100..300), a green disc of radius 100 at (500, 900) and white text.
class SmallScene : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Element* origin = world_.Create("Origin");
    origin->localPosition = {-kLogicalWidth / 2, -kLogicalHeight / 2, 0};
    Place(origin, {200, 200}, 200).Add<Image>().color = kRed;
    Image& disc = Place(origin, {500, 900}, 200).Add<Image>();
    disc.shape = Shape::Circle;
    disc.color = kGreen;
    Label& label = Place(origin, {360, 600}, 300).Add<Label>();
    label.text = "π 314";
    label.fontSize = 80;
    label.color = kWhite;
  }
  Element& Place(Element* parent, Vec2 centre, float side) {
    Element* e = parent->AddChild("shape");
    e->localPosition = {centre.x, centre.y, 0};
    e->size = {side, side};
    return *e;
  }
  static SurfacePtr AsRgba(SDL_Surface* s) { return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)); }
  World world_;
};

int BrightPixelsIn(SDL_Surface* rgba, SDL_Rect area) {
  int count = 0;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) {
      Rgb p = PixelAt(rgba, x, y);
      count += p.r > 200 && p.g > 200 && p.b > 200;
    }
  return count;
}

TEST_F(SmallScene, ScreenshotIsAPngOfTheLogicalSizeWithTheShapesInIt) {
  const std::string file = PathIn("shot.png");
  ASSERT_TRUE(SaveScenePng(world_.root(), kBackground, file));

  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  ASSERT_NE(rw, nullptr);
  EXPECT_TRUE(IMG_isPNG(rw));
  SurfacePtr loaded(IMG_LoadPNG_RW(rw));
  SDL_RWclose(rw);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 720);
  EXPECT_EQ(loaded->h, 1280);

  SurfacePtr image = AsRgba(loaded.get());
  EXPECT_TRUE(Near(PixelAt(image.get(), 200, 200), kRed));
  EXPECT_TRUE(Near(PixelAt(image.get(), 110, 290), kRed));
  EXPECT_TRUE(Near(PixelAt(image.get(), 500, 900), kGreen));
  EXPECT_TRUE(Near(PixelAt(image.get(), 575, 975), kBackground));  // outside the disc, inside its box
  EXPECT_TRUE(Near(PixelAt(image.get(), 20, 1260), kBackground));
  EXPECT_GT(BrightPixelsIn(image.get(), {210, 550, 300, 100}), 500);  // the text
  // The disc's edge fades over about a pixel instead of stepping from green to the background
  // (on a row where the edge falls inside a pixel: x = 500 + √(100² − 60.5²) ≈ 579.6).
  int blended = 0;
  for (int x = 570; x <= 590; ++x) {
    Rgb p = PixelAt(image.get(), x, 960);
    blended += !Near(p, kGreen) && !Near(p, kBackground);
  }
  EXPECT_GE(blended, 1);
}

// A 1000 × 1000 output: the logical screen at 1000 / 1280, centred across, with bars of 218.75
// pixels at either side; logical (x, y) lands at (218.75 + x × 0.78125, y × 0.78125).
class LetterboxedScene : public SmallScene {
 protected:
  void SetUp() override {
    SmallScene::SetUp();
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1000, 1000, 32, SDL_PIXELFORMAT_RGBA32));
    renderer_ = SDL_CreateSoftwareRenderer(target_.get());
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SmallScene::TearDown();
  }
  // Under the scene's shapes: a background over the whole surface, with a disc of radius 100 at
  // (0, 200) across the screen's left edge; over them, a dimming of the whole surface, hidden.
  void CoverTheSurface() {
    Element* origin = world_.root().child(0);
    origin->layer = 1;  // the shapes over the background
    Element& background = Place(&world_.root(), {0, 0}, 720);  // at the screen's centre
    background.Add<CoversSurface>();
    background.Add<Image>().color = kBackground;
    Image& disc = Place(&background, {-360, -440}, 200).Add<Image>();
    disc.shape = Shape::Circle;
    disc.color = kGreen;
    dimming_ = &Place(origin, {360, 640}, 720);
    dimming_->Add<CoversSurface>();
    dimming_->Add<Image>().color = kDim;
    dimming_->SetActive(false);
  }
  Rgb Pixel(int x, int y) {
    SDL_RenderFlush(renderer_);
    return PixelAt(target_.get(), x, y);
  }
  static constexpr Color kDim{0, 0, 0, 0.5f};
  SurfacePtr target_;
  SDL_Renderer* renderer_ = nullptr;
  Element* dimming_ = nullptr;
};

Color Dimmed(Color c) { return {c.r / 2, c.g / 2, c.b / 2, 1}; }

TEST_F(LetterboxedScene, TheBarsShowTheBackgroundButNothingOfTheScreensDrawing) {
  // A band that reaches past the left edge of the logical screen must not paint the bar.
  Place(world_.root().child(0), {0, 640}, 600).Add<Image>().color = kRed;
  SdlPainter painter(renderer_);
  RenderScene(world_.root(), painter, kBackground);
  EXPECT_FLOAT_EQ(painter.letterbox().scale, 1000.0f / 1280);
  EXPECT_TRUE(Near(Pixel(100, 500), kBackground));
  EXPECT_TRUE(Near(Pixel(230, 500), kRed));
  EXPECT_TRUE(Near(Pixel(500, 990), kBackground));
  // Logical (200, 200) lands at 218.75 + 200 × 0.78125.
  EXPECT_TRUE(Near(Pixel(375, 156), kRed));
}

TEST_F(LetterboxedScene, WhatCoversTheSurfaceRunsOnIntoTheBarsUncut) {
  CoverTheSurface();
  dimming_->SetActive(true);
  SdlPainter painter(renderer_);
  RenderScene(world_.root(), painter, kRed);
  // The background and its disc on either side of the screen's edge (x 218.75), all dimmed.
  EXPECT_TRUE(Near(Pixel(100, 900), Dimmed(kBackground)));
  EXPECT_TRUE(Near(Pixel(990, 10), Dimmed(kBackground)));
  EXPECT_TRUE(Near(Pixel(160, 156), Dimmed(kGreen)));
  EXPECT_TRUE(Near(Pixel(280, 156), Dimmed(kGreen)));
  EXPECT_TRUE(Near(Pixel(375, 156), Dimmed(kRed)));
}

// Drawn from the last frame, a dimming that comes draws the bars again dimmed, and one that goes
// gives them back as a whole drawing shows them.
TEST_F(LetterboxedScene, ADimmingShownAndHiddenRedrawsTheBars) {
  CoverTheSurface();
  SdlPainter painter(renderer_, SUMTRAIL_FONT_DIR, SdlPainter::Layers::kOnCpu);
  RetainedFrame frame;
  frame.Render(world_.root(), painter, kBackground);
  EXPECT_TRUE(Near(Pixel(100, 900), kBackground));
  dimming_->SetActive(true);
  frame.Render(world_.root(), painter, kBackground);
  EXPECT_TRUE(Near(Pixel(100, 900), Dimmed(kBackground)));
  EXPECT_TRUE(Near(Pixel(160, 156), Dimmed(kGreen)));
  dimming_->SetActive(false);
  frame.Render(world_.root(), painter, kBackground);
  EXPECT_FALSE(frame.redrawn().empty());
  EXPECT_TRUE(Near(Pixel(100, 900), kBackground));
  EXPECT_TRUE(Near(Pixel(160, 156), kGreen));
  EXPECT_TRUE(Near(Pixel(280, 156), kGreen));
}

// Shapes drawn through SaveScenePng and read back, each on its own world.
class DrawnScene : public TempDirTest {
 protected:
  DrawnScene() {
    origin_ = world_.Create("Origin");
    origin_->localPosition = {-kLogicalWidth / 2, -kLogicalHeight / 2, 0};
  }
  Element& Place(Element* parent, const std::string& name, Vec2 centre, Vec2 size) {
    Element* e = parent->AddChild(name);
    Vec3 base = parent->WorldPosition();
    e->localPosition = {centre.x - base.x, centre.y - base.y, 0};
    e->size = size;
    return *e;
  }
  Image& Plus(Element* parent, Color c) {
    Image& icon = Place(parent, "Plus", kMiddle, {200, 200}).Add<Image>();
    icon.shape = Shape::IconPlus;
    icon.thickness = 24;
    icon.color = c;
    return icon;
  }
  SurfacePtr Drawn() {
    const std::string file = PathIn("shot.png");
    EXPECT_TRUE(SaveScenePng(world_.root(), kBackground, file));
    SurfacePtr loaded(IMG_Load(file.c_str()));
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    return loaded ? SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)) : nullptr;
  }

  static constexpr Vec2 kMiddle{360, 640};
  World world_;
  Element* origin_;
};

// A translucent "+" is two crossing strokes with round ends. Drawn as one, it has the same colour
// at the crossing, along the arms and in the end caps; drawn piece by piece, the crossing and the
// caps come out twice as opaque.
TEST_F(DrawnScene, TranslucentPlusHasOneAlphaAtItsCrossingArmsAndEnds) {
  const struct {
    const char* what;
    bool faceUnderAGroup;  // else the icon's own colour is translucent
  } cases[] = {{"icon colour at alpha 0.5", false}, {"opaque icon on a face, in an alpha group of 0.5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    origin_->SetActive(false);  // the previous case's shapes
    origin_ = world_.Create("Origin");
    origin_->localPosition = {-kLogicalWidth / 2, -kLogicalHeight / 2, 0};
    if (c.faceUnderAGroup) {
      Element& button = Place(origin_, "Button", kMiddle, {300, 300});
      button.Add<AlphaGroup>().alpha = 0.5f;
      Image& face = button.Add<Image>();
      face.shape = Shape::Circle;
      face.color = kRed;
      Plus(&button, kWhite);
    } else {
      Plus(origin_, kWhite.WithAlpha(0.5f));
    }
    SurfacePtr image = Drawn();
    ASSERT_NE(image, nullptr);
    // Half white over the background, with nothing of the face showing through.
    const Color expected = Mix(kBackground, kWhite, 0.5f);
    const struct {
      const char* where;
      int x, y;
    } points[] = {{"crossing", 360, 640}, {"left arm", 310, 640}, {"right arm", 410, 640}, {"top arm", 360, 590},
                  {"bottom arm", 360, 690}, {"left end", 264, 640}, {"bottom end", 360, 735}};
    for (const auto& p : points) EXPECT_TRUE(Near(PixelAt(image.get(), p.x, p.y), expected)) << p.where;
  }
}

// An outline is a band just inside its element's edge, round at the corners, open inside.
TEST_F(DrawnScene, AnOutlineIsABandInsideTheEdgeWithRoundCorners) {
  Element& ring = Place(origin_, "Ring", {360, 300}, {400, 200});
  Image& image = ring.Add<Image>();
  image.shape = Shape::Outline;
  image.cornerRadius = 60;
  image.thickness = 10;
  image.color = kGreen;
  SurfacePtr drawn = Drawn();
  ASSERT_NE(drawn, nullptr);
  const struct {
    const char* where;
    int x, y;
    Color expected;
  } points[] = {{"top edge", 360, 205, kGreen},         {"bottom edge", 360, 395, kGreen},
                {"left edge", 165, 300, kGreen},        {"right edge", 555, 300, kGreen},
                {"inside", 360, 300, kBackground},      {"outside", 360, 190, kBackground},
                {"cut corner", 165, 205, kBackground},  {"rounded corner", 181, 221, kGreen}};
  for (const auto& p : points) EXPECT_TRUE(Near(PixelAt(drawn.get(), p.x, p.y), p.expected)) << p.where;
}

TEST_F(DrawnScene, BarsDrawInFromTheirCentre) {
  Element& bar = Place(origin_, "Bar", {360, 300}, {400, 20});
  Image& image = bar.Add<Image>();
  image.shape = Shape::RoundedRect;
  image.cornerRadius = 10;
  image.color = kGreen;
  bar.fx.reveal = 0.5f;  // the middle 200 pixels
  SurfacePtr drawn = Drawn();
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(Near(PixelAt(drawn.get(), 360, 300), kGreen));
  EXPECT_TRUE(Near(PixelAt(drawn.get(), 268, 300), kGreen));
  EXPECT_TRUE(Near(PixelAt(drawn.get(), 452, 300), kGreen));
  EXPECT_TRUE(Near(PixelAt(drawn.get(), 240, 300), kBackground));
  EXPECT_TRUE(Near(PixelAt(drawn.get(), 480, 300), kBackground));
}

}  // namespace
