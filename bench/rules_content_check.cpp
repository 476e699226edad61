// The content check that every game start runs on the content compiled in (goal: about a
// millisecond), and check-content on the largest school the loader accepts, to show that its
// time stays bounded whatever the file holds.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "rules/content.hpp"
#include "rules/limits.hpp"

namespace {

void StartUpCheck(benchmark::State& state) {
  for (auto _ : state) {
    ContentResult loaded = LoadEmbeddedContent();
    if (!loaded.ok()) state.SkipWithError("the content compiled in does not load");
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(StartUpCheck)->Unit(benchmark::kMicrosecond);

// Every school at the limits: a full pool of all nine digits, six numbers drawn, four signs, and
// as many patterns as allowed, each a different set of signs; repeated to the school limit.
std::string LargestContent() {
  nlohmann::json schools = nlohmann::json::array();
  nlohmann::json patterns = nlohmann::json::array();
  for (int p = 0; patterns.size() < size_t(kMaxPatterns); ++p)
    patterns.push_back({p % 4, (p / 4) % 4, (p / 16) % 4, 3, 2});
  nlohmann::json pool = nlohmann::json::array();
  for (int i = 0; i < kMaxPoolSize; ++i) pool.push_back(i % 9 + 1);
  for (int s = 0; s < kMaxSchools; ++s)
    schools.push_back({{"sName", "S" + std::to_string(s)},
                       {"color", "#102030"},
                       {"examCount", kMaxExamCount},
                       {"signCount", kMaxSignCount},
                       {"numbers", pool},
                       {"numberCount", kNumberSlots},
                       {"signPaterns", patterns},
                       {"maximumScores", {999, 300, 150}},
                       {"scoresCanBeMinus", {true, true, true}},
                       {"columnPatern", {4, 4, 4}}});
  return nlohmann::json{{"ads", {{"gameId", "1234567"}}}, {"schools", schools}}.dump();
}

void LargestAcceptedContent(benchmark::State& state) {
  std::string text = LargestContent();
  for (auto _ : state) {
    ContentResult loaded = LoadContent(text, "largest.json");
    if (!loaded.ok()) state.SkipWithError(loaded.errors.front().c_str());
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(LargestAcceptedContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
