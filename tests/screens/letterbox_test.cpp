// The logical screen letterboxed into windows of other shapes (the 720 × 1280 one, and a wide
// one): a window point maps to the logical point that the player sees drawn under it, the bars
// show the background and nothing else, and a touch on them hits nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/theme.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "frontends/headless/driver.hpp"
#include "platform/geometry.hpp"

namespace {

TEST(LetterboxMapping, WindowPointsLandOnTheLogicalScreen) {
  const struct {
    float w, h;
    Vec2 window, logical;
  } cases[] = {
      {720, 1280, {360, 640}, {360, 640}},      // the logical size itself
      {1440, 2560, {720, 1280}, {360, 640}},    // twice as dense
      {360, 640, {90, 160}, {180, 320}},        // half
      {450, 800, {225, 400}, {360, 640}},       // the desktop's first window
      {1280, 1280, {280, 0}, {0, 0}},           // square: bars left and right
      {1280, 1280, {1000, 1280}, {720, 1280}},  //
      {720, 1600, {0, 160}, {0, 0}},            // a tall phone: bars above and below
      {720, 1600, {360, 800}, {360, 640}},      //
      {1920, 1080, {960, 540}, {360, 640}},     // landscape
      {1920, 1080, {656.25f, 0}, {0, 0}},       //
  };
  for (const auto& c : cases) {
    Letterbox box = Letterbox::Fit(c.w, c.h);
    Vec2 got = box.WindowToLogical(c.window);
    EXPECT_NEAR(got.x, c.logical.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(got.y, c.logical.y, 0.01f) << c.w << "x" << c.h;
    Vec2 back = box.LogicalToWindow(c.logical);
    EXPECT_NEAR(back.x, c.window.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(back.y, c.window.y, 0.01f) << c.w << "x" << c.h;
  }
}

// The menu drawn by the SDL painter on an output of any size.
class DrawnWindow {
 public:
  DrawnWindow(GameApp& app, int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) return;
    SdlPainter painter(renderer_);
    app.Render(painter);
    SDL_RenderFlush(renderer_);
    box_ = painter.letterbox();
  }
  ~DrawnWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return renderer_ != nullptr; }
  const Letterbox& letterbox() const { return box_; }
  const uint8_t* Pixel(int x, int y) const {
    return static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Letterbox box_;
};

// How far the background's glows lift it, at most (a control differs by far more).
constexpr int kFaintestGlow = 16;

bool Close(const uint8_t* a, const uint8_t* b, int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  return true;
}

// A game shown on a screen of one shape, and windows of other shapes to draw it into.
struct Window {
  int w, h;
};
struct GameShape {
  Vec2 window;
  std::vector<Window> others;
};

// The menu of a game shown on a screen of the parameter's shape, drawn into other windows.
class LetterboxedMenu : public ::testing::TestWithParam<GameShape> {
 protected:
  void SetUp() override {
    DriverOptions options;
    options.window = GetParam().window;
    driver_ = std::make_unique<Driver>(std::move(options));
    driver_->Wait(4);  // past the splash: the menu, with buttons everywhere
    screen_ = driver_->app().screen();
    reference_ = std::make_unique<DrawnWindow>(driver_->app(), static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    ASSERT_TRUE(reference_->ok()) << SDL_GetError();
  }

  bool OnLogicalScreen(Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x < screen_.x && p.y < screen_.y; }

  // Colour is the same all round `p` (radius in logical pixels) on the reference picture, so
  // that a scaled picture must show that colour at p wherever its edges fall.
  bool Flat(Vec2 p, float radius) const {
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y), r = static_cast<int>(std::ceil(radius));
    if (x0 - r < 0 || y0 - r < 0 || x0 + r >= screen_.x || y0 + r >= screen_.y) return false;
    const uint8_t* centre = reference_->Pixel(x0, y0);
    for (int y = y0 - r; y <= y0 + r; ++y)
      for (int x = x0 - r; x <= x0 + r; ++x)
        if (!Close(reference_->Pixel(x, y), centre, 4)) return false;
    return true;
  }

  bool OverAHitArea(Vec2 p) {
    bool hit = false;
    ForEachElement(driver_->app().world().root(), [&](Element& e) {
      const HitArea* h = e.Get<HitArea>();
      if (h && h->enabled && e.activeInHierarchy() && e.HitTest(p)) hit = true;
    });
    return hit;
  }

  std::unique_ptr<Driver> driver_;
  Vec2 screen_;
  std::unique_ptr<DrawnWindow> reference_;
};

INSTANTIATE_TEST_SUITE_P(
    UprightAndWide, LetterboxedMenu,
    ::testing::Values(GameShape{kPortraitScreen, {{450, 800}, {1080, 1920}, {360, 640}, {1000, 1000}, {720, 1600}, {1280, 720}, {333, 777}}},
                      GameShape{{1280, 720}, {{1280, 720}, {1920, 1080}, {1000, 800}, {2560, 1080}, {844, 390}, {1000, 1000}}}));

TEST_P(LetterboxedMenu, EveryWindowPointShowsWhatItsLogicalPointShows) {
  for (const Window& size : GetParam().others) {
    SCOPED_TRACE(::testing::Message() << size.w << "x" << size.h);
    DrawnWindow window(driver_->app(), size.w, size.h);
    ASSERT_TRUE(window.ok()) << SDL_GetError();
    // Input and drawing use one fit: the desktop maps events with Letterbox::Fit of the output.
    const Letterbox input = Letterbox::Fit(static_cast<float>(size.w), static_cast<float>(size.h), screen_);
    EXPECT_FLOAT_EQ(window.letterbox().scale, input.scale);
    EXPECT_FLOAT_EQ(window.letterbox().offsetX, input.offsetX);
    EXPECT_FLOAT_EQ(window.letterbox().offsetY, input.offsetY);

    // Logical pixels that one window pixel spans, and then some for the painter's soft edges.
    const float radius = std::max(3.0f, 3.0f / input.scale);
    int compared = 0, onBars = 0;
    std::vector<std::string> wrong;  // what a player would see wrongly, by window point
    const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    const uint8_t background[3] = {channel(theme::kBackground.r), channel(theme::kBackground.g), channel(theme::kBackground.b)};
    for (int y = 2; y < size.h; y += std::max(1, size.h / 60))
      for (int x = 2; x < size.w; x += std::max(1, size.w / 40)) {
        const Vec2 logical = input.WindowToLogical({x + 0.5f, y + 0.5f});
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        if (!OnLogicalScreen(logical)) {
          // The bars: the background, its faint glows running on into them, and no control
          // answers there.
          if (!Close(window.Pixel(x, y), background, kFaintestGlow)) wrong.push_back(at + ": not the background");
          if (OverAHitArea(logical)) wrong.push_back(at + ": a touch on the bar hits a control");
          ++onBars;
          continue;
        }
        if (!Flat(logical, radius)) continue;
        const uint8_t* meant = reference_->Pixel(static_cast<int>(logical.x), static_cast<int>(logical.y));
        if (!Close(window.Pixel(x, y), meant, 12))
          wrong.push_back(at + ": not what logical " + std::to_string(logical.x) + "," + std::to_string(logical.y) + " shows");
        ++compared;
      }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " points wrong, the first: " << (wrong.empty() ? "" : wrong.front());
    EXPECT_GT(compared, 400) << "too few flat points to compare";
    const bool hasBars = input.offsetX >= 1 || input.offsetY >= 1;
    EXPECT_EQ(onBars > 0, hasBars);
  }
}

}  // namespace
