#pragma once
// Every target that the drawn numbers and signs reach with a given operation count.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/islem.hpp"

// Every distinct prefix of length t of the permutations of list[k..m], in the order of the
// swap scheme, each at its first appearance. Leaves `list` as it found it.
void PrnPermut(std::vector<std::string>& lst, std::vector<int>& list, int k, int m, int t);

// The accepted values in number-string then sign-string order, each with the formula that
// first reached it. Input contracts: numbers 1..9, signs 0..3, signCount >= 0, a non-empty
// list long enough for its prefix (checked by `ValidEnumerationInput`).
std::vector<ScorePtr> AllScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs,
                                bool cantBeZero, bool cantBeMinus, int maximumNumber);

// Whether AllScores lists any value, asked for many draws with one sign list and row rules:
// a value is reached by some signCount + 1 of the drawn digits, so what each such set of digits
// reaches is worked out once and kept. The same input contracts.
class DrawTargets {
 public:
  DrawTargets(int signCount, std::vector<int> signs, bool cantBeZero, bool cantBeMinus, int maximumNumber);
  // The same answer as !AllScores(numbers, signCount, signs, ...).empty().
  bool Any(const std::vector<int>& numbers);

 private:
  // What one set of digits reaches: an accepted value beyond the digits 1 to 9 (never a drawn
  // number, so a target in every draw), and the digits it reaches (a target unless drawn).
  struct Reach {
    bool beyondDigits = false;
    uint16_t digits = 0;
  };
  // `key` spells the sorted digits in decimal.
  Reach ReachOf(uint32_t key, const std::vector<int>& sorted, uint32_t mask);

  int signCount_;
  std::vector<int> signs_;
  bool cantBeZero_;
  std::optional<std::pair<int64_t, int64_t>> range_;
  std::unordered_map<uint32_t, Reach> reached_;
};

// Every value that a chain of the numbers and signs with `signCount` operations reaches, the
// drawn numbers and 0 included, each with the formula that first reached it: the formulas are
// those of AllScores for every value that AllScores lists.
std::vector<ScorePtr> ReachableScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs);

// An empty string when the input meets the contracts above, otherwise what is wrong with it.
std::string ValidEnumerationInput(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs);
