#include "frontends/sdl/pixel_rows.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace raster {
namespace {

static_assert(std::endian::native == std::endian::little, "a pixel's bytes are its channels, red first");

// Vectors of pixels, and the same bits as 16-bit lanes: four pixels in 16 bytes (SSE2 on
// x86-64, NEON on arm64) or eight in 32 (AVX2). These are the compiler's vector types, used with
// no shuffles, so that the same code serves every processor.
struct Four {
  typedef uint32_t Pixels __attribute__((vector_size(16)));
  typedef uint16_t Lanes __attribute__((vector_size(16)));
};

struct Eight {
  typedef uint32_t Pixels __attribute__((vector_size(32)));
  typedef uint16_t Lanes __attribute__((vector_size(32)));
};

// The row functions, a vector of pixels at a time. Masked, a pixel's red and blue (or its green
// and alpha) lie in the low bytes of its two lanes, where a channel times a channel cannot
// overflow (255 × 255 + 255 < 65536).
template <class Width>
struct Rows {
  using Pixels = typename Width::Pixels;
  using Lanes = typename Width::Lanes;
  static constexpr int kPixels = sizeof(Pixels) / sizeof(uint32_t);
  static_assert(kRowStep % kPixels == 0);

  static Pixels Load(const uint32_t* p) {
    Pixels v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  // The first `count` pixels at p, the rest transparent.
  static Pixels LoadFirst(const uint32_t* p, int count) {
    uint32_t some[kPixels] = {};
    std::copy(p, p + count, some);
    return Load(some);
  }

  static void Store(uint32_t* p, Pixels v) { std::memcpy(p, &v, sizeof v); }

  static Lanes RedBlue(Pixels p) { return (Lanes)(p & 0x00ff00ffu); }
  static Lanes GreenAlpha(Pixels p) { return (Lanes)((p >> 8) & 0x00ff00ffu); }
  static Pixels Join(Lanes redBlue, Lanes greenAlpha) { return (Pixels)redBlue | (Pixels)(greenAlpha << 8); }
  // One value (< 256) for each pixel, in both its lanes.
  static Lanes Each(Pixels v) { return (Lanes)(v | (v << 16)); }
  static Lanes All(uint32_t v) { return Lanes{} + static_cast<uint16_t>(v); }

  // Where all the pixels are opaque, or all transparent, there is nothing to blend: inside a
  // picture most pixels lie in such runs.
  static bool AllOpaque(Pixels p) {
    uint64_t q[kPixels / 2];
    std::memcpy(q, &p, sizeof q);
    uint64_t all = ~uint64_t{0};
    for (uint64_t v : q) all &= v;
    return (all & 0xff000000ff000000u) == 0xff000000ff000000u;
  }

  static bool AllClear(Pixels p) {
    uint64_t q[kPixels / 2];
    std::memcpy(q, &p, sizeof q);
    uint64_t any = 0;
    for (uint64_t v : q) any |= v;
    return any == 0;
  }

  // c × k / 255, rounded.
  static Lanes Times(Lanes c, Lanes k) {
    const Lanes t = c * k + 128;
    return (t + (t >> 8)) >> 8;
  }

  static Pixels Times(Pixels p, Lanes k) { return Join(Times(RedBlue(p), k), Times(GreenAlpha(p), k)); }

  // A premultiplied pixel over another.
  static Pixels Over(Pixels src, Pixels dst) {
    if (AllOpaque(src)) return src;
    if (AllClear(src)) return dst;
    return src + Times(dst, Each(255 - (src >> 24)));
  }

  // a + (b - a) × w / 256, rounded down.
  static Lanes Between(Lanes a, Lanes b, Lanes w) { return (a * (256 - w) + b * w) >> 8; }

  static Pixels Between(Pixels a, Pixels b, Lanes w) {
    return Join(Between(RedBlue(a), RedBlue(b), w), Between(GreenAlpha(a), GreenAlpha(b), w));
  }

  // `next(d, i)` gives the new pixels i.. of the row from their old ones `d`; past the row's end
  // it is given transparent pixels, and what it gives there is dropped.
  template <class Next>
  static void ByVectors(uint32_t* row, int n, Next next) {
    int i = 0;
    for (; i + kPixels <= n; i += kPixels) Store(row + i, next(Load(row + i), i));
    if (i == n) return;
    uint32_t last[kPixels];
    Store(last, next(LoadFirst(row + i, n - i), i));
    std::copy(last, last + (n - i), row + i);
  }

  template <bool kFaded>
  static void OverRowFaded(uint32_t* dst, const uint32_t* src, int n, Lanes k) {
    ByVectors(dst, n, [&](Pixels d, int i) {
      const Pixels s = i + kPixels <= n ? Load(src + i) : LoadFirst(src + i, n - i);
      return Over(kFaded ? Times(s, k) : s, d);
    });
  }

  template <bool kFaded>
  static void OverBetweenRowsFaded(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int n, Lanes w,
                                   Lanes k) {
    ByVectors(dst, n, [&](Pixels d, int i) {
      const Pixels px = Between(Load(top + i), Load(bottom + i), w);
      return Over(kFaded ? Times(px, k) : px, d);
    });
  }

  static void OverRow(uint32_t* dst, const uint32_t* src, int n, uint32_t k) {
    if (k == 255) {
      OverRowFaded<false>(dst, src, n, Lanes{});
    } else {
      OverRowFaded<true>(dst, src, n, All(k));
    }
  }

  static void OverRowOneColour(uint32_t* dst, int n, uint32_t src) {
    const Pixels s = Pixels{} + src;
    ByVectors(dst, n, [&](Pixels d, int) { return Over(s, d); });
  }

  static void SampleRow(uint32_t* out, const uint32_t* src, const int* column, const uint16_t* weight, int n) {
    const int end = (n + kRowStep - 1) / kRowStep * kRowStep;
    for (int i = 0; i < end; i += kPixels) {
      uint32_t left[kPixels], right[kPixels];
      for (int j = 0; j < kPixels; ++j) {
        left[j] = src[column[i + j]];
        right[j] = src[column[i + j] + 1];
      }
      Lanes w;
      std::memcpy(&w, weight + 2 * i, sizeof w);
      Store(out + i, Between(Load(left), Load(right), w));
    }
  }

  static void OverBetweenRows(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int n, uint32_t w,
                              uint32_t k) {
    if (k == 255) {
      OverBetweenRowsFaded<false>(dst, top, bottom, n, All(w), Lanes{});
    } else {
      OverBetweenRowsFaded<true>(dst, top, bottom, n, All(w), All(k));
    }
  }
};

// On x86-64 the rows go eight pixels at a time where the processor has AVX2, four otherwise:
// the same steps on the same integers, so the pixels do not depend on which runs.
#if defined(__x86_64__) && defined(__GNUC__)
template <auto kFunction, class... Args>
__attribute__((target("avx2"), flatten)) void InAvx2(Args... args) {
  kFunction(args...);
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

template <auto kFour, auto kEight, class... Args>
void Fastest(Args... args) {
  if (HasAvx2()) {
    InAvx2<kEight>(args...);
  } else {
    kFour(args...);
  }
}
#else
template <auto kFour, auto kEight, class... Args>
void Fastest(Args... args) {
  kFour(args...);
}
#endif

}  // namespace

void OverRow(uint32_t* dst, const uint32_t* src, int n, uint32_t k) {
  Fastest<&Rows<Four>::OverRow, &Rows<Eight>::OverRow>(dst, src, n, k);
}

void OverRowOneColour(uint32_t* dst, int n, uint32_t src) {
  Fastest<&Rows<Four>::OverRowOneColour, &Rows<Eight>::OverRowOneColour>(dst, n, src);
}

void SampleRow(uint32_t* out, const uint32_t* src, const int* column, const uint16_t* weight, int n) {
  Fastest<&Rows<Four>::SampleRow, &Rows<Eight>::SampleRow>(out, src, column, weight, n);
}

void OverBetweenRows(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int n, uint32_t w, uint32_t k) {
  Fastest<&Rows<Four>::OverBetweenRows, &Rows<Eight>::OverBetweenRows>(dst, top, bottom, n, w, k);
}

}  // namespace raster
