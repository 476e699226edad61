// What the sounds cost: a game started with none of them made (as the headless runner starts),
// with the resident memory it adds to the process, then every clip synthesized once (as the
// desktop's worker does), with the time it takes and the bytes its samples keep.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "content/sounds.hpp"
#include "game/app.hpp"
#include "platform/store.hpp"

namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096 / 1e6;
}

// The first in the process, as a headless run starts.
void BM_GameStart(benchmark::State& state) {
  for (auto _ : state) {
    const double before = ResidentMegabytes();
    MemoryStore store;
    AppOptions options;
    options.store = &store;
    GameApp app(std::move(options));
    app.Frame(1.0f / 60, InputState{});
    benchmark::DoNotOptimize(app.world().time());
    state.counters["resident_MB_added"] = ResidentMegabytes() - before;
  }
}
BENCHMARK(BM_GameStart)->Unit(benchmark::kMillisecond)->Iterations(1);

// Once per process: the clips are made once.
void BM_SynthesizeEverySound(benchmark::State& state) {
  for (auto _ : state) sounds::SynthesizeAll();
  double effects = 0, music = 0;
  for (const AudioClips& e : sounds::EffectTable())
    for (const ClipPtr& clip : e.clip) effects += static_cast<double>(clip->MemoryBytes());
  for (const MusicClips& t : sounds::MusicTracks()) music += static_cast<double>(t.clip->MemoryBytes());
  state.counters["effects_MB"] = effects / 1e6;
  state.counters["music_MB"] = music / 1e6;
}
BENCHMARK(BM_SynthesizeEverySound)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
