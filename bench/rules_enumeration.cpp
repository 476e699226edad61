// The target enumeration and a whole exam generation against the literal reference, on the
// heaviest school the exam screen allows and on a stress case beyond it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "rules/limits.hpp"
#include "rules/generation.hpp"
#include "rules/enumeration.hpp"
#include "rules/literal_oracle.hpp"

namespace {

struct Case {
  const char* name;
  std::vector<int> numbers;  // drawn numbers for AllScores, and the school's pool
  std::vector<int> signs;
};

// (a) every number and sign slot used with the largest sign count, and the row rules of the
// last school of the content; (b) nine numbers and six signs.
const Case kHeaviest{"heaviest", {2, 3, 5, 6, 7, 9}, {2, 2, 3, 1, 0}};
const Case kStress{"stress", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 2, 0}};
constexpr int kSignCount = 4;
constexpr int kMaximum = 999;

SchoolSetup SchoolOf(const Case& c) {
  SchoolSetup s;
  s.sName = c.name;
  s.numbers = c.numbers;
  s.numberCount = static_cast<int>(c.numbers.size());
  s.signCount = kSignCount;
  SignPaternSetup pattern;
  for (int sign : c.signs) pattern.signs.push_back(static_cast<Islem>(sign));
  s.signPaterns = {pattern};
  s.maximumScores = {kMaximum, 300, 150};
  s.scoresCanBeMinus = {true, true, true};
  s.columnPatern = {kBoardsPerRow, kBoardsPerRow, kBoardsPerRow};
  return s;
}

template <typename Enumerate>
void RunAllScores(benchmark::State& state, const Case& c, Enumerate enumerate) {
  for (auto _ : state) benchmark::DoNotOptimize(enumerate(c.numbers, kSignCount, c.signs, true, false, kMaximum));
}

template <typename Generate>
void RunGeneration(benchmark::State& state, const Case& c, Generate generate) {
  SchoolSetup school = SchoolOf(c);
  for (auto _ : state) {
    Random random(7);
    benchmark::DoNotOptimize(generate(school, random));
  }
}

void Register(const Case& c) {
  std::string n = c.name;
  benchmark::RegisterBenchmark(("AllScores/" + n + "/fast").c_str(), [&c](benchmark::State& s) {
    RunAllScores(s, c, AllScores);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("AllScores/" + n + "/literal").c_str(), [&c](benchmark::State& s) {
    RunAllScores(s, c, literal::AllScores);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Generate/" + n + "/fast").c_str(), [&c](benchmark::State& s) {
    RunGeneration(s, c, GenerateExamValues);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Generate/" + n + "/literal").c_str(), [&c](benchmark::State& s) {
    RunGeneration(s, c, literal::GenerateExamValues);
  })->Unit(benchmark::kMicrosecond);
}

// Prints the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register(kHeaviest);
  Register(kStress);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nspeed-up over the literal reference (targets: heaviest >= 20x, stress >= 300x)\n");
  for (const char* what : {"AllScores", "Generate"})
    for (const char* name : {"heaviest", "stress"}) {
      std::string base = std::string(what) + "/" + name;
      auto fast = reporter.seconds.find(base + "/fast");
      auto slow = reporter.seconds.find(base + "/literal");
      if (fast != reporter.seconds.end() && slow != reporter.seconds.end())
        std::printf("  %-20s %8.1fx\n", base.c_str(), slow->second / fast->second);
    }
  benchmark::Shutdown();
  return 0;
}
