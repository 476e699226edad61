#include "frontends/sdl/pixel_rows.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

// On x86-64 each row function is built twice, for the baseline processor and for AVX2, and the
// one the processor can run is picked when the program loads: the same steps on the same
// integers, so the pixels do not depend on which runs.
#if defined(__x86_64__) && defined(__GNUC__)
#define RASTER_ROWS __attribute__((target_clones("avx2", "default"), flatten))
#else
#define RASTER_ROWS
#endif

namespace raster {
namespace {

static_assert(std::endian::native == std::endian::little, "a pixel's bytes are its channels, red first");

// Eight pixels, and the same bits as sixteen 16-bit lanes. Masked, a pixel's red and blue (or
// its green and alpha) lie in the low bytes of its two lanes, where a channel times a channel
// cannot overflow (255 × 255 + 255 < 65536). These are the compiler's vector types, used with no
// shuffles, so that the code becomes SSE2 or AVX2 on x86-64 and NEON on arm64.
typedef uint32_t Pixels __attribute__((vector_size(32)));
typedef uint16_t Lanes __attribute__((vector_size(32)));
static_assert(sizeof(Pixels) == kRowStep * sizeof(uint32_t));

Pixels Load(const uint32_t* p) {
  Pixels v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first `count` pixels at p, the rest transparent.
Pixels LoadFirst(const uint32_t* p, int count) {
  uint32_t some[kRowStep] = {};
  std::copy(p, p + count, some);
  return Load(some);
}

void Store(uint32_t* p, Pixels v) { std::memcpy(p, &v, sizeof v); }

Lanes RedBlue(Pixels p) { return (Lanes)(p & 0x00ff00ffu); }
Lanes GreenAlpha(Pixels p) { return (Lanes)((p >> 8) & 0x00ff00ffu); }
Pixels Join(Lanes redBlue, Lanes greenAlpha) { return (Pixels)redBlue | (Pixels)(greenAlpha << 8); }
// One value (< 256) for each pixel, in both its lanes.
Lanes Each(Pixels v) { return (Lanes)(v | (v << 16)); }
Lanes All(uint32_t v) { return Lanes{} + static_cast<uint16_t>(v); }

// Where all eight pixels are opaque, or all transparent, there is nothing to blend: inside a
// picture most pixels lie in such runs.
bool AllOpaque(Pixels p) {
  uint64_t q[kRowStep / 2];
  std::memcpy(q, &p, sizeof q);
  uint64_t all = ~uint64_t{0};
  for (uint64_t v : q) all &= v;
  return (all & 0xff000000ff000000u) == 0xff000000ff000000u;
}

bool AllClear(Pixels p) {
  uint64_t q[kRowStep / 2];
  std::memcpy(q, &p, sizeof q);
  uint64_t any = 0;
  for (uint64_t v : q) any |= v;
  return any == 0;
}

// c × k / 255, rounded.
Lanes Times(Lanes c, Lanes k) {
  const Lanes t = c * k + 128;
  return (t + (t >> 8)) >> 8;
}

Pixels Times(Pixels p, Lanes k) { return Join(Times(RedBlue(p), k), Times(GreenAlpha(p), k)); }

// A premultiplied pixel over another.
Pixels Over(Pixels src, Pixels dst) {
  if (AllOpaque(src)) return src;
  if (AllClear(src)) return dst;
  return src + Times(dst, Each(255 - (src >> 24)));
}

// a + (b - a) × w / 256, rounded down.
Lanes Between(Lanes a, Lanes b, Lanes w) { return (a * (256 - w) + b * w) >> 8; }

Pixels Between(Pixels a, Pixels b, Lanes w) {
  return Join(Between(RedBlue(a), RedBlue(b), w), Between(GreenAlpha(a), GreenAlpha(b), w));
}

// `next(d, i)` gives the new pixels i.. of the row from their old ones `d`; past the row's end
// it is given transparent pixels, and what it gives there is dropped.
template <class Next>
void ByVectors(uint32_t* row, int n, Next next) {
  int i = 0;
  for (; i + kRowStep <= n; i += kRowStep) Store(row + i, next(Load(row + i), i));
  if (i == n) return;
  uint32_t last[kRowStep];
  Store(last, next(LoadFirst(row + i, n - i), i));
  std::copy(last, last + (n - i), row + i);
}

template <bool kFaded>
void OverRowFaded(uint32_t* dst, const uint32_t* src, int n, Lanes k) {
  ByVectors(dst, n, [&](Pixels d, int i) {
    const Pixels s = i + kRowStep <= n ? Load(src + i) : LoadFirst(src + i, n - i);
    return Over(kFaded ? Times(s, k) : s, d);
  });
}

template <bool kFaded>
void OverBetweenRowsFaded(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int n, Lanes w, Lanes k) {
  ByVectors(dst, n, [&](Pixels d, int i) {
    const Pixels px = Between(Load(top + i), Load(bottom + i), w);
    return Over(kFaded ? Times(px, k) : px, d);
  });
}

}  // namespace

RASTER_ROWS void OverRow(uint32_t* dst, const uint32_t* src, int n, uint32_t k) {
  if (k == 255) {
    OverRowFaded<false>(dst, src, n, Lanes{});
  } else {
    OverRowFaded<true>(dst, src, n, All(k));
  }
}

RASTER_ROWS void OverRowOneColour(uint32_t* dst, int n, uint32_t src) {
  const Pixels s = Pixels{} + src;
  ByVectors(dst, n, [&](Pixels d, int) { return Over(s, d); });
}

RASTER_ROWS void SampleRow(uint32_t* out, const uint32_t* src, const int* column, const uint16_t* weight, int n) {
  for (int i = 0; i < n; i += kRowStep) {
    uint32_t left[kRowStep], right[kRowStep];
    for (int j = 0; j < kRowStep; ++j) {
      left[j] = src[column[i + j]];
      right[j] = src[column[i + j] + 1];
    }
    Lanes w;
    std::memcpy(&w, weight + 2 * i, sizeof w);
    Store(out + i, Between(Load(left), Load(right), w));
  }
}

RASTER_ROWS void OverBetweenRows(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int n, uint32_t w,
                                 uint32_t k) {
  if (k == 255) {
    OverBetweenRowsFaded<false>(dst, top, bottom, n, All(w), Lanes{});
  } else {
    OverBetweenRowsFaded<true>(dst, top, bottom, n, All(w), All(k));
  }
}

}  // namespace raster
