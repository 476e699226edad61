#include "frontends/sdl/pixel_rows.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace raster {
namespace {

static_assert(std::endian::native == std::endian::little, "a pixel's bytes are its channels, red first");

// The compiler's own vector types, so that the same code becomes SSE2 on x86-64 and NEON on
// arm64: four pixels a byte a channel, and two pixels widened to 16 bits a channel, in which no
// step overflows (255 × 255 + 255 < 65536).
typedef uint8_t Bytes __attribute__((vector_size(16)));
typedef uint16_t Channels __attribute__((vector_size(16)));

struct Four {
  Channels lo, hi;  // pixels 0 and 1, then 2 and 3
};

Bytes Load(const uint32_t* p) {
  Bytes b;
  std::memcpy(&b, p, sizeof b);
  return b;
}

// The first `count` (< 4) pixels at p, the rest transparent.
Bytes LoadFirst(const uint32_t* p, int count) {
  uint32_t four[4] = {};
  std::copy(p, p + count, four);
  return Load(four);
}

void Store(uint32_t* p, Bytes b) { std::memcpy(p, &b, sizeof b); }

Channels LoadChannels(const uint16_t* p) {
  Channels c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

void StoreChannels(uint16_t* p, Channels c) { std::memcpy(p, &c, sizeof c); }

Four LoadFour(const uint16_t* p) { return {LoadChannels(p), LoadChannels(p + 8)}; }

Channels Broadcast(uint32_t v) { return Channels{} + static_cast<uint16_t>(v); }

Four Widen(Bytes b) {
  const Bytes zero{};
  return {(Channels)__builtin_shufflevector(b, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
          (Channels)__builtin_shufflevector(b, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)};
}

// Channels of at most 255 back to bytes.
Bytes Narrow(Four f) {
  return __builtin_shufflevector((Bytes)f.lo, (Bytes)f.hi, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28,
                                 30);
}

// c × k / 255, rounded.
Channels Times(Channels c, Channels k) {
  const Channels t = c * k + 128;
  return (t + (t >> 8)) >> 8;
}

Four Times(Four f, Channels k) { return {Times(f.lo, k), Times(f.hi, k)}; }

Channels AlphaOf(Channels c) { return __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7); }

// A premultiplied pixel's channels over another's. No channel can pass 255: each is at most its
// alpha.
Channels Over(Channels src, Channels dst) { return src + Times(dst, 255 - AlphaOf(src)); }

// Four pixels over four. Where all four are opaque, or all transparent, there is nothing to
// blend: inside a picture most pixels lie in such runs.
Bytes Over(Bytes src, Bytes dst) {
  uint64_t halves[2];
  std::memcpy(halves, &src, sizeof halves);
  constexpr uint64_t kAlphas = 0xff000000ff000000u;
  if ((halves[0] & halves[1] & kAlphas) == kAlphas) return src;
  if ((halves[0] | halves[1]) == 0) return dst;
  const Four s = Widen(src), d = Widen(dst);
  return Narrow({Over(s.lo, d.lo), Over(s.hi, d.hi)});
}

// a + (b - a) × w / 256, rounded down. Taken modulo 65536, a × 256 + (b - a) × w is the sum
// a × (256 - w) + b × w, which lies in 0..65280.
Channels Between(Channels a, Channels b, Channels w) { return ((a << 8) + (b - a) * w) >> 8; }

// `four(d, i)` gives the new pixels i..i+3 of the row from their old ones `d`; past the row's end
// it is given transparent pixels, and its pixels there are dropped.
template <class FourPixels>
void ByFours(uint32_t* row, int n, FourPixels four) {
  int i = 0;
  for (; i + 4 <= n; i += 4) Store(row + i, four(Load(row + i), i));
  if (i == n) return;
  uint32_t last[4] = {};
  Store(last, four(LoadFirst(row + i, n - i), i));
  std::copy(last, last + (n - i), row + i);
}

template <bool kFaded>
void OverRowFaded(uint32_t* dst, const uint32_t* src, int n, Channels k) {
  ByFours(dst, n, [&](Bytes d, int i) {
    Bytes s = i + 4 <= n ? Load(src + i) : LoadFirst(src + i, n - i);
    if constexpr (kFaded) s = Narrow(Times(Widen(s), k));
    return Over(s, d);
  });
}

template <bool kFaded>
void OverBetweenRowsFaded(uint32_t* dst, const uint16_t* top, const uint16_t* bottom, int n, Channels w, Channels k) {
  ByFours(dst, n, [&](Bytes d, int i) {
    const Four a = LoadFour(top + 4 * i), b = LoadFour(bottom + 4 * i);
    Four px{Between(a.lo, b.lo, w), Between(a.hi, b.hi, w)};
    if constexpr (kFaded) px = Times(px, k);
    return Over(Narrow(px), d);
  });
}

}  // namespace

void OverRow(uint32_t* dst, const uint32_t* src, int n, uint32_t k) {
  if (k == 255) {
    OverRowFaded<false>(dst, src, n, Channels{});
  } else {
    OverRowFaded<true>(dst, src, n, Broadcast(k));
  }
}

void OverRowOneColour(uint32_t* dst, int n, uint32_t src) {
  const uint32_t four[4] = {src, src, src, src};
  const Bytes s = Load(four);
  ByFours(dst, n, [&](Bytes d, int) { return Over(s, d); });
}

void SampleRow(uint16_t* out, const uint32_t* src, const int* column, const uint16_t* weight, int n) {
  // Two columns at a time: the pixel that each samples and its right neighbour.
  auto two = [&](int i) {
    uint32_t pairs[4];
    std::memcpy(pairs, src + column[i], 2 * sizeof(uint32_t));
    std::memcpy(pairs + 2, src + column[i + 1], 2 * sizeof(uint32_t));
    const Four p = Widen(Load(pairs));
    const Channels left = __builtin_shufflevector(p.lo, p.hi, 0, 1, 2, 3, 8, 9, 10, 11);
    const Channels right = __builtin_shufflevector(p.lo, p.hi, 4, 5, 6, 7, 12, 13, 14, 15);
    StoreChannels(out + 4 * i, Between(left, right, LoadChannels(weight + 4 * i)));
  };
  for (int i = 0; i < n; i += 4) {
    two(i);
    two(i + 2);
  }
}

void OverBetweenRows(uint32_t* dst, const uint16_t* top, const uint16_t* bottom, int n, uint32_t w, uint32_t k) {
  if (k == 255) {
    OverBetweenRowsFaded<false>(dst, top, bottom, n, Broadcast(w), Channels{});
  } else {
    OverBetweenRowsFaded<true>(dst, top, bottom, n, Broadcast(w), Broadcast(k));
  }
}

}  // namespace raster
