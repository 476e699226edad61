#include "rules/enumeration.hpp"

#include <algorithm>
#include <bit>
#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_set>


// The literal recursion over every permutation; AllScores below gives the same lists without
// visiting them all.
void PrnPermut(std::vector<std::string>& lst, std::vector<int>& list, int k, int m, int t) {
  if (k == m) {
    std::string text;
    for (int i = 0; i <= k; ++i) text += std::to_string(list[i]);
    text = text.substr(0, static_cast<size_t>(t));
    if (std::find(lst.begin(), lst.end(), text) == lst.end()) lst.push_back(text);
  } else if (k < m) {
    for (int i = k; i <= m; ++i) {
      std::swap(list[k], list[i]);
      PrnPermut(lst, list, k + 1, m, t);
      std::swap(list[k], list[i]);
    }
  }
}

std::string ValidEnumerationInput(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs) {
  if (signCount < 0) return "the sign count must be 0 or more, is " + std::to_string(signCount);
  for (int n : numbers)
    if (n < 1 || n > 9) return "number " + std::to_string(n) + " is not a single digit from 1 to 9";
  for (int s : signs)
    if (s < 0 || s >= kIslemCount) return "sign " + std::to_string(s) + " is not 0 to 3";
  size_t count = static_cast<size_t>(signCount);
  if (!numbers.empty() && numbers.size() < count + 1)
    return "sign count " + std::to_string(signCount) + " needs at least " + std::to_string(count + 1) +
           " numbers, got " + std::to_string(numbers.size());
  if (!signs.empty() && signs.size() < count)
    return "sign count " + std::to_string(signCount) + " needs at least " + std::to_string(count) +
           " signs, got " + std::to_string(signs.size());
  return "";
}

namespace {

using Prefix = std::string;  // raw values, one char each

// n × (n - 1) × ... × (n - t + 1), at most a few thousand: a size to reserve.
size_t OrderedChoices(size_t n, size_t t) {
  size_t count = 1;
  for (size_t i = 0; i < t && count < 4096; ++i) count *= n - i;
  return std::min<size_t>(count, 4096);
}

// The distinct prefixes of length t that PrnPermut would list, in the same order, without
// visiting every permutation or searching the list:
// - below depth t the recursion only reorders positions t and later, so every permutation under
//   a node at depth t starts with the prefix fixed there: stopping at that node lists the prefix
//   exactly where its first permutation would have;
// - at a given depth, a value equal to one already tried at that position leads to the same
//   remaining values, so its subtree lists only prefixes that have appeared already: skipping it
//   changes nothing, and leaves every prefix reached distinct.
class PrefixLister {
 public:
  PrefixLister(const std::vector<int>& values, int t) : a_(values.begin(), values.end()), t_(t) {
    prefixes.reserve(OrderedChoices(a_.size(), static_cast<size_t>(std::min<int>(t, int(a_.size())))));
    Visit(0, static_cast<int>(a_.size()) - 1);
  }
  std::vector<Prefix> prefixes;

 private:
  void Visit(int k, int m) {
    if (k > m) return;
    if (k == m || k == t_) {
      prefixes.emplace_back(a_, 0, static_cast<size_t>(std::min(t_, m + 1)));
      return;
    }
    for (int i = k; i <= m; ++i) {
      auto first = a_.begin() + k, candidate = a_.begin() + i;
      if (std::find(first, candidate, *candidate) != candidate) continue;
      std::iter_swap(first, candidate);
      Visit(k + 1, m);
      std::iter_swap(first, candidate);
    }
  }
  Prefix a_;
  int t_;
};

// v op d by the enumeration's rule; false when it refuses a division (a running value of 0 or
// 1, or a remainder). The refusal is computed without a branch: which divisions are refused
// follows no pattern that a branch predictor could learn. Arithmetic wraps, so that
// over-long chains stay defined.
template <int Op, typename Digit>
[[gnu::always_inline]] inline bool Apply(int32_t v, Digit d, int32_t& out) {
  if constexpr (Op == 0) out = Wrap(int64_t{v} + d);
  if constexpr (Op == 1) out = Wrap(int64_t{v} - d);
  if constexpr (Op == 2) out = Wrap(int64_t{v} * d);
  if constexpr (Op == 3) {
    out = v / d;
    return (v != 0) & (v != 1) & (out * d == v);
  }
  return true;
}

template <int N>
using Constant = std::integral_constant<int, N>;

// Calls f with the operation as a compile-time constant and, for a division, the digit too
// (dividing by a constant is a multiplication).
template <typename F>
void WithOpAndDigit(int op, int32_t d, F f) {
  switch (op) {
    case 0: return f(Constant<0>{}, d);
    case 1: return f(Constant<1>{}, d);
    case 2: return f(Constant<2>{}, d);
  }
  switch (d) {
    case 1: return f(Constant<3>{}, Constant<1>{});
    case 2: return f(Constant<3>{}, Constant<2>{});
    case 3: return f(Constant<3>{}, Constant<3>{});
    case 4: return f(Constant<3>{}, Constant<4>{});
    case 5: return f(Constant<3>{}, Constant<5>{});
    case 6: return f(Constant<3>{}, Constant<6>{});
    case 7: return f(Constant<3>{}, Constant<7>{});
    case 8: return f(Constant<3>{}, Constant<8>{});
    default: assert(d == 9); return f(Constant<3>{}, Constant<9>{});
  }
}

struct Link {
  int target;  // a node of the sign tree, or for a leaf the index of its sign string
  int parent;  // a node; node 0 is the root
};

// Each link's target gets its parent's running value combined with d by Op.
template <int Op, typename Digit>
void StepNodes(const std::vector<Link>& links, Digit d, int32_t* value, uint8_t* valid) {
  for (const Link& link : links) {
    int32_t v;
    valid[link.target] = valid[link.parent] & Apply<Op>(value[link.parent], d, v);
    value[link.target] = v;
  }
}

struct Hit {
  int signString;
  int32_t value;
  friend bool operator<(Hit a, Hit b) { return a.signString < b.signString; }
};

// The leaves whose value, their parent's combined with d by Op, is still free.
template <int Op, typename Digit, typename FreeTest>
void StepLeaves(const std::vector<Link>& links, Digit d, const int32_t* value, const uint8_t* valid,
                FreeTest free, std::vector<Hit>& hits) {
  for (const Link& link : links) {
    int32_t v;
    // Bitwise: looking the value up even when refused is cheaper than a branch.
    if (valid[link.parent] & Apply<Op>(value[link.parent], d, v) & free(v)) hits.push_back({link.target, v});
  }
}

// The values that a new score may still take: admitted by the rules, and neither a drawn
// number nor an accepted score. A flat table when the admitted range is small enough.
class DenseValues {
 public:
  // One slot past the range stands for every value outside it, always taken.
  DenseValues(int64_t lo, int64_t hi) : lo_(lo), span_(static_cast<uint64_t>(hi - lo)), taken_(span_ + 2, 0) {
    taken_[span_ + 1] = 1;
  }
  // A copy of the lookup for inner loops, held in registers.
  auto FreeTest() const {
    return [lo = lo_, end = span_ + 1, taken = taken_.data()](int32_t v) {
      return !taken[std::min(static_cast<uint64_t>(int64_t{v} - lo), end)];
    };
  }
  bool Free(int32_t v) const { return FreeTest()(v); }
  void Take(int32_t v) { taken_[static_cast<uint64_t>(int64_t{v} - lo_)] = 1; }

 private:
  int64_t lo_;
  uint64_t span_;
  std::vector<uint8_t> taken_;
};

class SparseValues {
 public:
  SparseValues(int64_t lo, int64_t hi) : lo_(lo), hi_(hi) {}
  bool Free(int32_t v) const { return v >= lo_ && v <= hi_ && !taken_.count(v); }
  void Take(int32_t v) { taken_.insert(v); }
  auto FreeTest() const {
    return [this](int32_t v) { return Free(v); };
  }

 private:
  int64_t lo_, hi_;
  std::unordered_set<int32_t> taken_;
};

// The sign strings as a tree over all but their last operation, so that the running values of
// a number string are computed once per shared sign prefix instead of once per sign string.
// Nodes and leaves are grouped by operation, so that each loop applies one operation.
class SignTree {
 public:
  // levels[l][op]: the nodes reached with `op` as operation number l (l = 1 .. signCount - 1).
  std::vector<std::array<std::vector<Link>, kIslemCount>> levels;
  std::array<std::vector<Link>, kIslemCount> leaves;  // by the sign string's last operation
  int nodeCount = 1;

  SignTree(const std::vector<Prefix>& signStrings, int signCount) : levels(static_cast<size_t>(signCount)) {
    std::map<std::pair<int, int>, int> child;  // (parent, op) -> node
    for (size_t yi = 0; yi < signStrings.size(); ++yi) {
      const Prefix& y = signStrings[yi];
      int node = 0;
      for (int l = 1; l < signCount; ++l) {
        int op = y[static_cast<size_t>(l - 1)];
        auto [it, added] = child.try_emplace({node, op}, nodeCount);
        if (added) levels[static_cast<size_t>(l)][static_cast<size_t>(op)].push_back({nodeCount++, node});
        node = it->second;
      }
      leaves[static_cast<size_t>(y[static_cast<size_t>(signCount - 1)])].push_back({static_cast<int>(yi), node});
    }
  }
};

std::string Formula(const Prefix& x, const Prefix& y) {
  std::string text(1, static_cast<char>('0' + x[0]));
  for (size_t j = 1; j < x.size(); ++j) {
    text += IslemChar(static_cast<Islem>(y[j - 1]));
    text += static_cast<char>('0' + x[j]);
  }
  return text;
}

size_t CommonPrefixLength(const Prefix& a, const Prefix& b) {
  size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Pairs every number string with every sign string and keeps each free value at its first
// pair, in number-string then sign-string order.
template <typename Values>
std::vector<ScorePtr> Enumerate(const std::vector<Prefix>& numberStrings, const std::vector<Prefix>& signStrings,
                                int signCount, Values& values) {
  SignTree tree(signStrings, signCount);
  std::vector<int32_t> value(static_cast<size_t>(tree.nodeCount));
  std::vector<uint8_t> valid(static_cast<size_t>(tree.nodeCount));
  std::vector<Hit> hits;
  std::vector<ScorePtr> result;
  const Prefix* previous = nullptr;
  for (const Prefix& x : numberStrings) {
    // Operation l combines with digit l, so the levels before the first new digit keep their values.
    size_t firstChanged = previous ? std::max<size_t>(CommonPrefixLength(x, *previous), 1) : 1;
    value[0] = x[0];
    valid[0] = 1;
    for (size_t l = firstChanged; l < tree.levels.size(); ++l)
      for (int op = 0; op < kIslemCount; ++op)
        WithOpAndDigit(op, x[l], [&](auto o, auto d) {
          StepNodes<o>(tree.levels[l][static_cast<size_t>(op)], d, value.data(), valid.data());
        });
    hits.clear();
    for (int op = 0; op < kIslemCount; ++op)
      WithOpAndDigit(op, x[static_cast<size_t>(signCount)], [&](auto o, auto d) {
        StepLeaves<o>(tree.leaves[static_cast<size_t>(op)], d, value.data(), valid.data(), values.FreeTest(), hits);
      });
    // Within one number string the earliest sign string keeps the value.
    std::sort(hits.begin(), hits.end());
    for (Hit hit : hits) {
      if (!values.Free(hit.value)) continue;
      values.Take(hit.value);
      result.push_back(std::make_shared<Score>(Score{hit.value, Formula(x, signStrings[size_t(hit.signString)])}));
    }
    previous = &x;
  }
  return result;
}

// 9^length, the largest |value| of a chain of `length` digits up to 9, or at most 2^40.
int64_t ValueBound(int length) {
  int64_t bound = 1;
  for (int i = 0; i < length && bound < (int64_t{1} << 40); ++i) bound *= 9;
  return bound;
}

template <typename Values>
std::vector<ScorePtr> EnumerateWithin(int64_t lo, int64_t hi, const std::vector<int>& numbers, bool cantBeZero,
                                      const std::vector<Prefix>& numberStrings,
                                      const std::vector<Prefix>& signStrings, int signCount) {
  Values values(lo, hi);
  for (int n : numbers)
    if (values.Free(n)) values.Take(n);
  if (cantBeZero && values.Free(0)) values.Take(0);
  return Enumerate(numberStrings, signStrings, signCount, values);
}

// Depth-first over every order of the given digits with every ordered choice of signs, skipping
// a digit or sign equal to one already tried at the same place (its subtree reaches the same
// values); `reached` hears each chain's value and returns true to stop the search.
template <class Reached>
class ChainSearch {
 public:
  ChainSearch(const std::vector<int>& digits, const std::vector<int>& signs, int signCount, Reached reached)
      : digits_(digits), signs_(signs), signCount_(signCount), reached_(reached) {}

  void Run() {
    for (size_t i = 0; i < digits_.size(); ++i) {
      if (SeenBefore(digits_, i, usedDigits_)) continue;
      usedDigits_ |= 1u << i;
      bool stop = Extend(digits_[i], 0);
      usedDigits_ &= ~(1u << i);
      if (stop) return;
    }
  }

 private:
  // An unused entry equal to an earlier unused one leads to the same values.
  static bool SeenBefore(const std::vector<int>& list, size_t i, uint32_t used) {
    if (used & (1u << i)) return true;
    for (size_t k = 0; k < i; ++k)
      if (!(used & (1u << k)) && list[k] == list[i]) return true;
    return false;
  }

  bool Extend(int32_t value, int applied) {
    if (applied == signCount_) return reached_(value);
    for (size_t s = 0; s < signs_.size(); ++s) {
      if (SeenBefore(signs_, s, usedSigns_)) continue;
      usedSigns_ |= 1u << s;
      bool stop = false;
      for (size_t i = 0; i < digits_.size() && !stop; ++i) {
        if (SeenBefore(digits_, i, usedDigits_)) continue;
        int32_t next;
        bool valid = false;
        WithOpAndDigit(signs_[s], digits_[i], [&](auto o, auto d) { valid = Apply<o>(value, d, next); });
        if (!valid) continue;
        usedDigits_ |= 1u << i;
        stop = Extend(next, applied + 1);
        usedDigits_ &= ~(1u << i);
      }
      usedSigns_ &= ~(1u << s);
      if (stop) return true;
    }
    return false;
  }

  const std::vector<int>& digits_;
  const std::vector<int>& signs_;
  int signCount_;
  Reached reached_;
  uint32_t usedDigits_ = 0, usedSigns_ = 0;
};

// The range of values that AllScores may accept, or nothing when no value can be accepted.
std::optional<std::pair<int64_t, int64_t>> AcceptedRange(int signCount, const std::vector<int>& signs,
                                                          bool cantBeMinus, int maximumNumber) {
  // With no operation every value is a drawn number, which is never a target.
  if (signs.empty() || signCount == 0) return std::nullopt;
  int64_t bound = ValueBound(signCount + 1);
  int64_t lo = cantBeMinus ? 0 : -bound;
  int64_t hi = std::min<int64_t>(maximumNumber, bound);
  if (hi < lo) return std::nullopt;
  return std::make_pair(lo, hi);
}

}  // namespace

DrawTargets::DrawTargets(int signCount, std::vector<int> signs, bool cantBeZero, bool cantBeMinus, int maximumNumber)
    : signCount_(signCount), signs_(std::move(signs)), cantBeZero_(cantBeZero) {
  assert(signs_.size() <= 32);
  range_ = AcceptedRange(signCount_, signs_, cantBeMinus, maximumNumber);
}

DrawTargets::Reach DrawTargets::ReachOf(uint32_t key, const std::vector<int>& sorted, uint32_t mask) {
  auto [it, fresh] = reached_.try_emplace(key);
  Reach& reach = it->second;
  if (!fresh) return reach;
  std::vector<int> digits;
  for (size_t i = 0; i < sorted.size(); ++i)
    if (mask & (1u << i)) digits.push_back(sorted[i]);
  const int64_t lo = range_->first, hi = range_->second;
  ChainSearch(digits, signs_, signCount_, [&](int32_t v) {
    if (v < lo || v > hi || (cantBeZero_ && v == 0)) return false;
    if (v < 1 || v > 9) return reach.beyondDigits = true;
    reach.digits |= uint16_t(1u << v);
    return false;
  }).Run();
  return reach;
}

bool DrawTargets::Any(const std::vector<int>& numbers) {
  assert(ValidEnumerationInput(numbers, signCount_, signs_).empty());
  assert(numbers.size() <= 9);
  if (numbers.empty() || !range_) return false;
  uint16_t drawn = 0;
  for (int n : numbers) drawn |= uint16_t(1u << n);
  std::vector<int> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  // Every choice of signCount + 1 of the drawn numbers (equal choices meet the same entry).
  for (uint32_t mask = 0; mask < (1u << sorted.size()); ++mask) {
    if (std::popcount(mask) != signCount_ + 1) continue;
    uint32_t key = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
      if (mask & (1u << i)) key = key * 10 + uint32_t(sorted[i]);
    Reach reach = ReachOf(key, sorted, mask);
    if (reach.beyondDigits || (reach.digits & ~drawn)) return true;
  }
  return false;
}

namespace {

// `taken`: values listed as if already reached, so never listed (the drawn numbers).
std::vector<ScorePtr> ScoresWithin(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs,
                                   const std::vector<int>& taken, bool cantBeZero, bool cantBeMinus,
                                   int maximumNumber) {
  assert(ValidEnumerationInput(numbers, signCount, signs).empty());
  auto range = AcceptedRange(signCount, signs, cantBeMinus, maximumNumber);
  if (numbers.empty() || !range) return {};
  auto [lo, hi] = *range;

  std::vector<Prefix> numberStrings = PrefixLister(numbers, signCount + 1).prefixes;
  std::vector<Prefix> signStrings = PrefixLister(signs, signCount).prefixes;
  constexpr int64_t kDenseLimit = int64_t{1} << 23;
  if (hi - lo < kDenseLimit)
    return EnumerateWithin<DenseValues>(lo, hi, taken, cantBeZero, numberStrings, signStrings, signCount);
  return EnumerateWithin<SparseValues>(lo, hi, taken, cantBeZero, numberStrings, signStrings, signCount);
}

}  // namespace

std::vector<ScorePtr> AllScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs,
                                bool cantBeZero, bool cantBeMinus, int maximumNumber) {
  return ScoresWithin(numbers, signCount, signs, numbers, cantBeZero, cantBeMinus, maximumNumber);
}

std::vector<ScorePtr> ReachableScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs) {
  return ScoresWithin(numbers, signCount, signs, {}, false, false, std::numeric_limits<int32_t>::max());
}
