// The desktop window on a GPU: each frame drawn from the last one with the panels' cached layers
// composed on the GPU (and moved there with nothing redrawn) shows what the same frames show
// with the layers composed on the CPU, through the screens where panels pop in and rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content/theme.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "game/game_play_manager.hpp"
#include "platform/retained_frame.hpp"
#include "support/gpu_window.hpp"

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the 720 × 1280 screen at 0.75

bool PlacesALayer(Element& root) {
  bool placed = false;
  ForEachElement(root, [&](Element& e) {
    placed |= e.activeInHierarchy() && e.Get<CachedLayer>() &&
              (e.fx.scale != 1 || e.fx.offset.x != 0 || e.fx.offset.y != 0 || e.fx.alpha < 1);
  });
  return placed;
}

int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if ((i & 3) != 3) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

TEST(GpuWindow, ShowsWhatLayersComposedOnTheCpuShowThroughPanelsPoppingIn) {
  // Open to the end of the process: the GL driver holds memory until it is unloaded, which a
  // leak checker would take for the test's.
  static GpuWindow& window = *new GpuWindow(kWidth, kHeight);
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
  d.Wait(4.5f);
  d.Tap("storeOpenBtn");
  d.Wait(1);
  d.Key("back");
  d.Wait(1);
  d.Tap("menuPlayBtn");
  d.Wait(1.8f);
  d.Solve(static_cast<int>(d.controller().tabelas.size()));
  d.Wait(3);
  EXPECT_LE(worst, kTolerance) << "first at frame " << firstFault << " of " << frames;
  EXPECT_GT(placed, 10) << "the store panel and the exam's end pop in through their layers";
}

}  // namespace
