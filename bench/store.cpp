// The store under the real game: exams played by the headless bot on a real disk, the store
// as it is (written behind the game by a writer thread) against every write stored and synced
// in the frame that made it. Reported per exam: the game's write groups, the transactions
// and syncs that reached the disk, and how long the frame thread spent in the store.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "frontends/headless/autoplay.hpp"
#include "frontends/headless/driver.hpp"
#include "platform/sqlite/write_behind_store.hpp"
#include "store/fault_vfs.hpp"

namespace {

constexpr int kExams = 8;

// Times every call of the frame thread into the store. `syncEachWrite`: each write waits for
// the disk, as a store without a writer thread would.
class Timed : public KeyValueStore {
  template <class F>
  auto Time(F&& f) const {
    const auto start = std::chrono::steady_clock::now();
    auto result = f();
    waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
  }

 public:
  Timed(std::unique_ptr<KeyValueStore> inner, bool syncEachWrite, double& waited, WriteBehindStore*& behind)
      : inner_(std::move(inner)), syncEachWrite_(syncEachWrite), waited_(waited) {
    behind = dynamic_cast<WriteBehindStore*>(inner_.get());
  }
  std::optional<Value> Read(const std::string& key) const override { return Time([&] { return inner_->Read(key); }); }
  bool Apply(const Batch& batch) override {
    return Time([&] { return inner_->Apply(batch) && (!syncEachWrite_ || inner_->Flush()); });
  }
  std::map<std::string, Value> All() const override { return inner_->All(); }
  void Commit() override {
    Time([&] {
      inner_->Commit();
      return true;
    });
  }
  bool Flush() override { return inner_->Flush(); }

 private:
  std::unique_ptr<KeyValueStore> inner_;
  bool syncEachWrite_;
  double& waited_;
};

void PlayExams(benchmark::State& state, bool syncEachWrite) {
  FaultVfs& disk = FaultVfs::Installed();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sumtrail-bench-store-" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    double waited = 0;
    WriteBehindStore* behind = nullptr;
    WriteBehindStore::Stats stats;
    int64_t syncs = 0;
    {
      FaultVfs::Scope counting({.realSyncs = true});
      DriverOptions options;
      options.dataDir = dir.string();
      options.wrapStore = [&](std::unique_ptr<KeyValueStore> store) -> std::unique_ptr<KeyValueStore> {
        return std::make_unique<Timed>(std::move(store), syncEachWrite, waited, behind);
      };
      Driver driver(std::move(options));
      std::ostringstream quiet;
      if (!Autoplay(driver, kExams, quiet, quiet)) state.SkipWithError("the bot stopped");
      stats = behind->stats();
      syncs = disk.syncs();
    }
    state.counters["groups/exam"] = static_cast<double>(stats.transactions) / kExams;
    state.counters["disk_commits/exam"] = static_cast<double>(stats.diskBatches) / kExams;
    state.counters["syncs/exam"] = static_cast<double>(syncs) / kExams;
    state.counters["frame_wait_ms/exam"] = waited * 1000 / kExams;
    state.counters["longest_delay_ms"] = stats.longestDelaySeconds * 1000;
  }
  std::filesystem::remove_all(dir);
}

void BM_StoreWrittenBehind(benchmark::State& state) { PlayExams(state, false); }
void BM_StoreSyncingEachWrite(benchmark::State& state) { PlayExams(state, true); }

BENCHMARK(BM_StoreWrittenBehind)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSyncingEachWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
