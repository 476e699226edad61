/*
 * Each draw works on a copy of the list that loses its drawn entries, so count must not exceed the
 * list's size; max itself is excluded.
 */
#pragma once
// Draws without replacement.
#include <vector>

#include "platform/random.hpp"
#include "rules/islem.hpp"

class Generator {
 public:
  static std::vector<int> GenerateRandomList(Random& random, const std::vector<int>& fromList, int count);
  static std::vector<ScorePtr> GenerateRandomScoreList(Random& random, const std::vector<ScorePtr>& fromList,
                                                       int count);
  static std::vector<int> GenerateRandomList(Random& random, int min, int max, int count);
};
