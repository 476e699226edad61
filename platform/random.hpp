#pragma once
// The one seedable random source; its draws are the same on every compiler and platform.
#include <cstdint>

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // An integer in [a, b); a when b <= a.
  int Range(int a, int b);
  // A float in [a, b], both ends included.
  float Range(float a, float b);
  uint64_t NextU64();

 private:
  uint64_t state_ = 0;
};
