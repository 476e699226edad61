#pragma once
// A float curve from keys, evaluated by linear interpolation and held flat past its ends.
#include <vector>

struct CurveKey {
  float time, value;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}
  float Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
      if (t <= keys_[i].time) {
        const CurveKey& a = keys_[i - 1];
        const CurveKey& b = keys_[i];
        float span = b.time - a.time;
        return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
      }
    }
    return keys_.back().value;
  }

 private:
  std::vector<CurveKey> keys_;
};
