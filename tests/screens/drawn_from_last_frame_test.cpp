// The window draws each frame from the last one (only what changed is drawn again). Played
// through the screens, every frame drawn so must show what a whole new drawing shows; where a
// panel pops in, its picture is drawn once at rest and composed scaled, close to the panel
// drawn scaled; and composed on a GPU, it shows what it shows composed on the CPU.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/theme.hpp"
#include "controller/game_state.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "platform/components.hpp"
#include "platform/retained_frame.hpp"
#include "platform/world.hpp"
#include "support/gpu_window.hpp"

namespace {

// The SDL painter on a software surface (720 × 1280 unless said), kept from frame to frame.
struct Screen {
  explicit Screen(Vec2 size = kPortraitScreen) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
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

struct Difference {
  int largest = 0;     // of one colour channel
  double beyond = 0;   // the share of pixels with a channel that differs by more than the tolerance
};

Difference Compare(Screen& a, Screen& b, int tolerance) {
  const uint8_t *pa = a.Pixels(), *pb = b.Pixels();
  Difference d;
  size_t beyond = 0;
  for (int y = 0; y < a.surface->h; ++y)
    for (int x = 0; x < a.surface->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) {
        const size_t at = static_cast<size_t>(y) * a.surface->pitch + x * 4 + c;
        worst = std::max(worst, std::abs(pa[at] - pb[at]));
      }
      d.largest = std::max(d.largest, worst);
      beyond += worst > tolerance;
    }
  d.beyond = static_cast<double>(beyond) / (static_cast<double>(a.surface->w) * a.surface->h);
  return d;
}

// A cached layer is placed away from rest: its picture is composed scaled, moved or faded.
bool PlacesALayer(Element& root) {
  bool placed = false;
  ForEachElement(root, [&](Element& e) {
    placed |= e.activeInHierarchy() && e.Get<CachedLayer>() &&
              (e.fx.scale != 1 || e.fx.offset.x != 0 || e.fx.offset.y != 0 || e.fx.alpha < 1);
  });
  return placed;
}

// From the splash and the menu coming in to an exam begun, by way of the store panel popping
// in and going.
void ToAnExamByWayOfTheStore(Driver& d) {
  d.Wait(4.5f);
  d.Tap("storeOpenBtn");
  d.Wait(1);
  d.Key("back");
  d.Wait(1);
  d.Tap("menuPlayBtn");
  d.Wait(1.8f);
}

// The output the frames are drawn on: the logical screen's own size, or a window of another
// shape, with bars beside the screen that the background and the panels' dimming run on into.
class DrawnFromLastFrame : public ::testing::TestWithParam<Vec2> {
 protected:
  // What may differ: rounding in a pixel's blend, never a shape left behind or cut.
  static constexpr int kTolerance = 1;
  // With a layer placed, the picture composed scaled differs from one drawn at that scale
  // along the edges of its shapes and text: sampling softens them by up to a pixel, and text
  // drawn at the scaled size snaps to a whole pixel size and its own hinting. Measured on the
  // store panel and the exam's end popping in: at most 0.52 % of the screen's pixels differ by
  // more than 64 (0.78 % by more than 32). A part left behind or missing is a solid patch of
  // a few percent.
  static constexpr int kPlacedTolerance = 64;
  static constexpr double kMostPlacedShare = 0.01;
  static constexpr int kCompareEvery = 3;

  DrawnFromLastFrame() {
    DriverOptions options;
    options.frame = [this](GameApp& app, const InputState& input) {
      app.Frame(Driver::kFrame, input);
      app.RenderChanges(*kept_.painter);
      if (++frames_ % kCompareEvery) return;
      app.Render(*whole_.painter);
      if (PlacesALayer(app.world().root())) {
        const Difference d = Compare(kept_, whole_, kPlacedTolerance);

        ++placedFrames_;
        worstPlacedShare_ = std::max(worstPlacedShare_, d.beyond);
        worstPlaced_ = std::max(worstPlaced_, d.largest);
        return;
      }
      const int difference = Compare(kept_, whole_, kTolerance).largest;
      worst_ = std::max(worst_, difference);
      if (difference > kTolerance && firstFault_ < 0) firstFault_ = frames_;
    };
    driver_ = std::make_unique<Driver>(options);
  }

  Screen kept_{GetParam()}, whole_{GetParam()};
  std::unique_ptr<Driver> driver_;
  int frames_ = 0, worst_ = 0, firstFault_ = -1;
  int placedFrames_ = 0, worstPlaced_ = 0;
  double worstPlacedShare_ = 0;
};

INSTANTIATE_TEST_SUITE_P(OnTheScreenAndInABroaderWindow, DrawnFromLastFrame,
                         ::testing::Values(kPortraitScreen, Vec2{1000, 1000}));

TEST_P(DrawnFromLastFrame, ShowsWhatAWholeDrawingShowsOnEveryScreen) {
  Driver& d = *driver_;
  ToAnExamByWayOfTheStore(d);
  d.Press("numberBtns[0]");
  d.Move("signBtns[0]");
  d.Move("numberBtns[2]");
  d.Wait(0.3f);
  d.Release();
  d.Wait(1.2f);
  d.Solve(static_cast<int>(d.state().tabelas.size()) - d.state().solveCount);
  d.Wait(3);
  EXPECT_LE(worst_, kTolerance) << "first at frame " << firstFault_ << " of " << frames_;
  EXPECT_GT(frames_, 600);
  EXPECT_GT(placedFrames_, 3) << "the store panel pops in through its layer";
  EXPECT_LE(worstPlacedShare_, kMostPlacedShare) << "largest difference " << worstPlaced_;
}

int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if ((i & 3) != 3) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

// On a GPU, each frame drawn from the last with the panels' cached layers composed there (and
// moved there with nothing redrawn) shows what the same frames show with the layers composed on
// the CPU.
TEST(DrawnOnTheGpu, ShowsWhatLayersComposedOnTheCpuShowThroughPanelsPoppingIn) {
  // Open to the end of the process: the GL driver holds memory until it is unloaded, which a
  // leak checker would take for the test's.
  static GpuWindow& window = *new GpuWindow(600, 960);  // the 720 × 1280 screen at 0.75, bars of 30 beside it
  if (!window.renderer()) GTEST_SKIP() << "the GPU path cannot be tested here: " << window.why();
  SdlPainter gpu(window.renderer()), cpu(window.renderer(), SUMTRAIL_FONT_DIR, SdlPainter::Layers::kOnCpu);
  ASSERT_TRUE(gpu.composesOnGpu()) << window.name() << " refuses the premultiplied blend";
  // As between the painters straight (tests/platform/sdl_layers_test.cpp): the CPU's filter and
  // the two blends round differently, by at most 3 of 255 measured on llvmpipe.
  constexpr int kTolerance = 4;
  RetainedFrame onGpu, onCpu;
  int frames = 0, placed = 0, worst = 0, firstFault = -1;
  DriverOptions options;
  options.frame = [&](GameApp& app, const InputState& input) {
    app.Frame(Driver::kFrame, input);
    Element& root = app.world().root();
    onGpu.Render(root, gpu, theme::kBackground);
    const std::vector<uint8_t> gpuPixels = window.Read();
    onCpu.Render(root, cpu, theme::kBackground);
    const int difference = LargestDifference(gpuPixels, window.Read());
    worst = std::max(worst, difference);
    if (difference > kTolerance && firstFault < 0) firstFault = frames;
    placed += PlacesALayer(root);
    ++frames;
  };
  Driver d(options);
  ToAnExamByWayOfTheStore(d);
  d.Solve(static_cast<int>(d.state().tabelas.size()));
  d.Wait(3);
  EXPECT_LE(worst, kTolerance) << "first at frame " << firstFault << " of " << frames;
  EXPECT_GT(placed, 10) << "the store panel pops in through its layer";
}

}  // namespace
