#include "rules/generator.hpp"

#include <algorithm>
#include <cassert>

namespace {

// Draws `count` entries of `pool` without replacement; `take` removes the drawn entry.
template <typename T, typename Take>
std::vector<T> Draw(Random& random, std::vector<T> pool, int count, Take take) {
  assert(count <= static_cast<int>(pool.size()));
  std::vector<T> drawn;
  for (int n = 0; n < count; ++n) {
    size_t i = static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())));
    drawn.push_back(pool[i]);
    take(pool, i);
  }
  return drawn;
}

// Removes the first entry equal to the drawn one: with repeated values that is not always
// entry i, and the pool's order decides the later draws of a seed.
void TakeFirstEqual(std::vector<int>& pool, size_t i) { pool.erase(std::find(pool.begin(), pool.end(), pool[i])); }

}  // namespace

std::vector<int> Generator::GenerateRandomList(Random& random, const std::vector<int>& fromList, int count) {
  return Draw(random, fromList, count, TakeFirstEqual);
}

std::vector<ScorePtr> Generator::GenerateRandomScoreList(Random& random, const std::vector<ScorePtr>& fromList,
                                                         int count) {
  return Draw(random, fromList, count, [](std::vector<ScorePtr>& pool, size_t i) {
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
  });
}

std::vector<int> Generator::GenerateRandomList(Random& random, int min, int max, int count) {
  std::vector<int> pool;
  for (int v = min; v < max; ++v) pool.push_back(v);
  return GenerateRandomList(random, pool, count);
}
