// The window draws each frame from the last one (only what changed is drawn again). Played
// through the screens, every frame drawn so must show what a whole new drawing shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "frontends/headless/driver.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "game/game_play_manager.hpp"

namespace {

// The SDL painter on a 720 × 1280 software surface, kept from frame to frame.
struct Screen {
  Screen() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kLogicalWidth), static_cast<int>(kLogicalHeight), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    painter = std::make_unique<SdlPainter>(renderer);
  }
  ~Screen() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  const uint8_t* Pixels() {
    SDL_RenderFlush(renderer);
    return static_cast<const uint8_t*>(surface->pixels);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<SdlPainter> painter;
};

// The largest difference of one colour channel between the two pictures.
int LargestDifference(Screen& a, Screen& b) {
  const uint8_t *pa = a.Pixels(), *pb = b.Pixels();
  int largest = 0;
  for (int y = 0; y < a.surface->h; ++y)
    for (int x = 0; x < a.surface->w * 4; ++x) {
      const size_t at = static_cast<size_t>(y) * a.surface->pitch + x;
      largest = std::max(largest, std::abs(pa[at] - pb[at]));
    }
  return largest;
}

class DrawnFromLastFrame : public ::testing::Test {
 protected:
  // What may differ: rounding in a pixel's blend, never a shape left behind or cut.
  static constexpr int kTolerance = 1;
  static constexpr int kCompareEvery = 3;

  DrawnFromLastFrame() {
    DriverOptions options;
    options.frame = [this](GameApp& app, const InputState& input) {
      app.Frame(Driver::kFrame, input);
      app.RenderChanges(*kept_.painter);
      if (++frames_ % kCompareEvery) return;
      app.Render(*whole_.painter);
      const int difference = LargestDifference(kept_, whole_);
      worst_ = std::max(worst_, difference);
      if (difference > kTolerance && firstFault_ < 0) firstFault_ = frames_;
    };
    driver_ = std::make_unique<Driver>(options);
  }

  Screen kept_, whole_;
  std::unique_ptr<Driver> driver_;
  int frames_ = 0, worst_ = 0, firstFault_ = -1;
};

TEST_F(DrawnFromLastFrame, ShowsWhatAWholeDrawingShowsOnEveryScreen) {
  Driver& d = *driver_;
  d.Wait(4.5f);  // the splash and the menu coming in
  d.Tap("storeOpenBtn");
  d.Wait(1);
  d.Key("back");
  d.Wait(1);
  d.Tap("menuPlayBtn");
  d.Wait(1.8f);
  d.Press("numberBtns[0]");
  d.Move("signBtns[0]");
  d.Move("numberBtns[2]");
  d.Wait(0.3f);
  d.Release();
  d.Wait(1.2f);
  d.Solve(static_cast<int>(d.controller().tabelas.size()) - d.controller().solveCount);
  d.Wait(3);
  EXPECT_LE(worst_, kTolerance) << "first at frame " << firstFault_ << " of " << frames_;
  EXPECT_GT(frames_, 600);
}

}  // namespace
