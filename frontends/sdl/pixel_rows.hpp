#pragma once
// Rows of premultiplied RGBA8 pixels (as raster::Canvas holds them) blended four at a time. Each
// channel takes the same integer steps as blending one pixel at a time: a channel times k / 255
// is (t + t / 256) / 256 with t = c × k + 128, a pixel over another adds the other times
// (255 - alpha) / 255, and a step between two pixels by w / 256 is (a × (256 - w) + b × w) / 256,
// each rounded down.
#include <cstdint>

namespace raster {

// `src`'s n pixels, faded by k / 255 (k = 255: as they are), over `dst`'s.
void OverRow(uint32_t* dst, const uint32_t* src, int n, uint32_t k);
// One pixel over each of n.
void OverRowOneColour(uint32_t* dst, int n, uint32_t src);

// A picture's row sampled between neighbours, its channels widened to 16 bits (four a pixel):
// pixel i lies `weight[4i]` / 256 of the way from `src[column[i]]` to `src[column[i] + 1]`, the
// weight given once for each channel. It writes, and reads `column` and `weight`, to n rounded
// up to a multiple of 4.
void SampleRow(uint16_t* out, const uint32_t* src, const int* column, const uint16_t* weight, int n);
// The pixels w / 256 of the way from a sampled row `top` to the sampled row `bottom`, faded by
// k / 255, over `dst`'s n pixels. It reads the sampled rows to n rounded up to a multiple of 4.
void OverBetweenRows(uint32_t* dst, const uint16_t* top, const uint16_t* bottom, int n, uint32_t w, uint32_t k);

}  // namespace raster
