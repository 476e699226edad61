#include "platform/random.hpp"

void Random::Seed(uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

// splitmix64: tiny, fast and identical everywhere, so a seed replays a session exactly.
uint64_t Random::NextU64() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // rejection keeps every value equally likely
  uint64_t x;
  do x = NextU64();
  while (x >= limit);
  return static_cast<int>(a + static_cast<int64_t>(x % span));
}

float Random::Range(float a, float b) {
  // 24 bits over [0, 2^24 - 1] so that both ends can come up.
  float u = static_cast<float>(NextU64() >> 40) / 16777215.0f;
  float v = a + (b - a) * u;
  return u >= 1.0f ? b : v;
}
