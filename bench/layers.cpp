// A panel popping in and coming to rest, drawn as the desktop window draws it (each frame from
// the last, the panel a cached layer) on an accelerated renderer at 720 × 1280, with the layer
// composed on the CPU into the frame and on the GPU. A frame's time runs until the picture is
// finished (one pixel read back); `painter_ms` is the part before the renderer is handed the
// frame (SDL_RenderFlush): the frame thread's own work, all that is left on a graphics card. The
// accelerated renderer here is SDL's offscreen video driver on Mesa's llvmpipe, which draws on
// the CPU too; where none can be had, the benchmark says so.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "frontends/sdl/sdl_painter.hpp"
#include "support/gpu_window.hpp"
#include "support/layered_frames.hpp"

namespace {

enum Frames { kPoppingIn, kAtRest };

void BM_PanelOnDesktopWindow(benchmark::State& state, SdlPainter::Layers layers, Frames frames) {
  GpuWindow window(720, 1280);
  if (!window.renderer()) {
    state.SkipWithError(("no accelerated renderer: " + window.why()).c_str());
    return;
  }
  SdlPainter painter(window.renderer(), SUMTRAIL_FONT_DIR, layers);
  if (layers == SdlPainter::Layers::kOnGpuWhereAvailable && !painter.composesOnGpu()) {
    state.SkipWithError((window.name() + " refuses the premultiplied blend").c_str());
    return;
  }
  state.SetLabel(window.name());
  const SDL_Rect onePixel{0, 0, 1, 1};
  uint32_t pixel = 0;
  // Frames 1 to 8 pop in (frame 0 draws the screen whole), 9 on rest.
  int k = frames == kPoppingIn ? 0 : 9;
  layered::Render(painter, layered::PanelPoppingIn(0));
  using Clock = std::chrono::steady_clock;
  double painterSeconds = 0;
  for (auto _ : state) {
    k = frames == kPoppingIn ? k % 8 + 1 : 9;
    const layered::Frame frame = layered::PanelPoppingIn(k);
    const Clock::time_point start = Clock::now();
    layered::Render(painter, frame);
    SDL_RenderFlush(window.renderer());
    const Clock::time_point handed = Clock::now();
    SDL_RenderReadPixels(window.renderer(), &onePixel, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
    painterSeconds += std::chrono::duration<double>(handed - start).count();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["painter_ms"] = benchmark::Counter(painterSeconds * 1e3 / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_PanelOnDesktopWindow, popping_in_cpu, SdlPainter::Layers::kOnCpu, kPoppingIn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelOnDesktopWindow, popping_in_gpu, SdlPainter::Layers::kOnGpuWhereAvailable, kPoppingIn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelOnDesktopWindow, at_rest_cpu, SdlPainter::Layers::kOnCpu, kAtRest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelOnDesktopWindow, at_rest_gpu, SdlPainter::Layers::kOnGpuWhereAvailable, kAtRest)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
