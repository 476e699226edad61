// The software painter's composing loops on a 720 × 1280 frame: a panel's kept picture (600 ×
// 560, a card with buttons, rings and text on it) composed as it pops in, scaled and faded, and
// in place; a scrim filled translucent over the whole frame, and many small translucent shapes;
// and a translucent group's picture drawn over the frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "frontends/sdl/raster.hpp"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr raster::PixelBox kPanel{60, 360, 660, 920};

// What a panel holds: a card, buttons on it, a ring, a stroke and lines of text.
void DrawPanel(raster::Target t) {
  const auto x0 = static_cast<float>(kPanel.x0), y0 = static_cast<float>(kPanel.y0);
  raster::FillRoundedRect(t, x0, y0, static_cast<float>(kPanel.x1), static_cast<float>(kPanel.y1), 28, {0.97f, 0.95f, 0.9f, 1});
  for (int i = 0; i < 3; ++i) {
    const float top = y0 + 250 + static_cast<float>(i) * 95;
    raster::FillRoundedRect(t, x0 + 40, top, x0 + 560, top + 75, 18, {0.2f, 0.45f + 0.1f * static_cast<float>(i), 0.8f, 1});
  }
  raster::StrokeArc(t, {x0 + 300, y0 + 130}, 70, 12, 0, 270, {0.9f, 0.6f, 0.1f, 1});
  raster::FillCircle(t, {x0 + 300, y0 + 130}, 40, {0.9f, 0.6f, 0.1f, 0.5f});
  raster::StrokePolyline(t, {{x0 + 60, y0 + 220}, {x0 + 300, y0 + 200}, {x0 + 540, y0 + 225}}, 4, {0.3f, 0.3f, 0.3f, 1},
                         {0.6f, 0.2f, 0.2f, 1});
  // Glyph-like masks: strokes of coverage with soft edges.
  constexpr int kGlyphW = 400, kGlyphH = 28;
  std::vector<uint8_t> glyphs(kGlyphW * kGlyphH);
  for (int y = 0; y < kGlyphH; ++y)
    for (int x = 0; x < kGlyphW; ++x) glyphs[y * kGlyphW + x] = static_cast<uint8_t>((x * 7 + y * 13) % 9 < 4 ? 255 : (x * 31) % 256);
  for (int line = 0; line < 3; ++line) {
    const float top = y0 + 273 + static_cast<float>(line) * 95;
    raster::DrawMask(t, glyphs.data(), kGlyphW, kGlyphH, x0 + 100, top, 1, {1, 1, 1, 1});
  }
}

// A frame with the screen beneath the panel: opaque, with a band of another colour.
void DrawScreen(raster::Canvas& frame) {
  frame.Resize(kWidth, kHeight);
  frame.Fill(frame.bounds(), {0.1f, 0.12f, 0.2f, 1});
  frame.Fill({0, 500, kWidth, 700}, {0.3f, 0.5f, 0.3f, 1});
}

// A kept layer's picture: the panel's box and a transparent ring around it.
raster::Canvas PanelPicture() {
  raster::Canvas picture;
  picture.Cover({kPanel.x0 - 1, kPanel.y0 - 1, kPanel.x1 + 1, kPanel.y1 + 1});
  DrawPanel({&picture, kPanel});
  return picture;
}

void BM_Compose(benchmark::State& state, float scale, float alpha) {
  raster::Canvas frame;
  DrawScreen(frame);
  const raster::Canvas picture = PanelPicture();
  const raster::Placement at{{360, 640}, scale, {0, 0}, alpha};
  for (auto _ : state) {
    raster::Compose({&frame, frame.bounds()}, picture, at);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK_CAPTURE(BM_Compose, popping_scale_0_9_alpha_0_8, 0.9f, 0.8f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Compose, popping_scale_1_05_alpha_1, 1.05f, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Compose, in_place_alpha_1, 1.0f, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Compose, in_place_alpha_0_8, 1.0f, 0.8f)->Unit(benchmark::kMicrosecond);

// A scrim dimming the whole screen beneath a panel.
void BM_TranslucentFill(benchmark::State& state) {
  raster::Canvas frame;
  DrawScreen(frame);
  for (auto _ : state) {
    raster::FillRoundedRect({&frame, frame.bounds()}, 0, 0, kWidth, kHeight, 0, {0, 0, 0, 0.4f});
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_TranslucentFill)->Unit(benchmark::kMicrosecond);

// Many small translucent shapes (dots and chips), whose rows are short runs.
void BM_SmallTranslucentShapes(benchmark::State& state) {
  raster::Canvas frame;
  DrawScreen(frame);
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      const float x = static_cast<float>(20 + (i * 37) % 680), y = static_cast<float>(20 + (i * 53) % 1240);
      raster::FillCircle({&frame, frame.bounds()}, {x, y}, 6, {1, 0.8f, 0.2f, 0.5f});
      raster::FillRoundedRect({&frame, frame.bounds()}, x + 10, y, x + 40, y + 12, 4, {0.2f, 0.8f, 1, 0.6f});
    }
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_SmallTranslucentShapes)->Unit(benchmark::kMicrosecond);

// A translucent group the size of the frame holding a panel, drawn over the frame; the panel is
// drawn into the group again, untimed, before each time.
void BM_GroupDrawOnto(benchmark::State& state) {
  raster::Canvas frame, group;
  DrawScreen(frame);
  group.Resize(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    DrawPanel({&group, group.bounds()});
    state.ResumeTiming();
    group.DrawOnto(frame, 0.7f);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_GroupDrawOnto)->Unit(benchmark::kMicrosecond);

}  // namespace
