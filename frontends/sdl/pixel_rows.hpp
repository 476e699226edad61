#pragma once
// Rows of premultiplied RGBA8 pixels (as raster::Canvas holds them) blended several at a time.
// Each channel takes the same integer steps as blending one pixel at a time: a channel times
// k / 255 is (t + t / 256) / 256 with t = c × k + 128, a pixel over another adds the other times
// (255 - alpha) / 255, and a step between two pixels by w / 256 is (a × (256 - w) + b × w) / 256,
// each rounded down.
#include <cstdint>

namespace raster {

// How many pixels the row functions take at a time.
constexpr int kRowStep = 8;

// `src`'s n pixels, faded by k / 255 (k = 255: as they are), over `dst`'s.
void OverRow(uint32_t* dst, const uint32_t* src, int n, uint32_t k);
// One pixel over each of n.
void OverRowOneColour(uint32_t* dst, int n, uint32_t src);

// A picture's row sampled between neighbours: pixel i lies `weight[2i]` / 256 of the way from
// `src[column[i]]` to `src[column[i] + 1]` (the weight given twice, once for each pair of
// channels). It writes, and reads `column` and `weight`, to n rounded up to whole steps.
void SampleRow(uint32_t* out, const uint32_t* src, const int* column, const uint16_t* weight, int n);
// The pixels w / 256 of the way from a sampled row `top` to the sampled row `bottom`, faded by
// k / 255, over `dst`'s n pixels. It reads the sampled rows to n rounded up to whole steps.
void OverBetweenRows(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int n, uint32_t w, uint32_t k);

}  // namespace raster
