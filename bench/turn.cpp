// A phone turned in the middle of an exam: the scene laid out again for the other shape
// (GameApp::FitScreen builds a second scene for the new screen and takes its places), turning
// from upright to on its side and back. It happens once a turn, so a frame's 16.7 ms is a
// generous bound.
#include <benchmark/benchmark.h>

#include "frontends/headless/driver.hpp"

namespace {

void BM_TurnDuringAnExam(benchmark::State& state) {
  Driver driver{DriverOptions{}};
  driver.Wait(4);
  driver.Tap("menuPlayBtn");
  driver.Wait(2);
  bool onItsSide = false;
  for (auto _ : state) {
    onItsSide = !onItsSide;
    driver.app().FitScreen(onItsSide ? Vec2{844, 390} : Vec2{390, 844});
  }
}
BENCHMARK(BM_TurnDuringAnExam)->Unit(benchmark::kMillisecond);

}  // namespace
