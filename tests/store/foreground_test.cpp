// What the player sees of the store: a board's reward shows in the balance once the store holds
// it as owed, so a kill after it shows loses nothing; a game leaving the foreground writes
// everything out before it goes on, so a kill right after loses nothing; and the storage
// notice stands while progress is not reaching the disk.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/simulated_ads.hpp"
#include "store/game_session.hpp"

namespace foreground {

using namespace std::chrono_literals;

// A disk slower than the game: every write takes its time, and the test can hold writes still
// or have the disk refuse them (a full disk).
class SlowDisk : public KeyValueStore {
 public:
  SlowDisk(std::unique_ptr<KeyValueStore> inner, std::chrono::milliseconds perWrite)
      : inner_(std::move(inner)), perWrite_(perWrite) {}
  std::optional<Value> Read(const std::string& key) const override { return inner_->Read(key); }
  std::map<std::string, Value> All() const override { return inner_->All(); }
  bool Apply(const Batch& batch) override {
    {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return !held_; });
    }
    std::this_thread::sleep_for(perWrite_);
    return !refusing_ && inner_->Apply(batch);
  }
  void Refuse(bool refusing) { refusing_ = refusing; }
  void Hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    released_.notify_all();
  }

 private:
  std::unique_ptr<KeyValueStore> inner_;
  std::chrono::milliseconds perWrite_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::atomic<bool> refusing_{false};
};

class LeavingNothingBehind : public TempDirTest {
 protected:
  // A game whose store writes behind it to a slow disk over the data dir's SQLite file.
  DriverOptions OnSlowDisk(std::chrono::milliseconds perWrite) {
    DriverOptions options;
    options.dataDir = PathIn("data");
    options.diskKeepsUp = false;
    options.wrapStore = [this, perWrite](std::unique_ptr<KeyValueStore> opened) -> std::unique_ptr<KeyValueStore> {
      opened.reset();  // its connection closes before the slow disk opens the file
      auto slow = std::make_unique<SlowDisk>(
          std::make_unique<SqliteStore>((std::filesystem::path(PathIn("data")) / "progress.db").string()), perWrite);
      disk_ = slow.get();
      return std::make_unique<WriteBehindStore>(std::move(slow));
    };
    return options;
  }
  // The balance as the player sees it, in pi.
  static int32_t Shown(Driver& d) { return std::stoi(d.state().piCounts.front()->text); }

  SlowDisk* disk_ = nullptr;
};

// How the player earns pi: a board solved on an exam, or the store's video watched to the end.
struct EarnCase {
  const char* name;
  void (*setUp)(Driver&);
  void (*earn)(Driver&);
};
const EarnCase kEarnings[] = {
    {"ABoard", [](Driver& d) { d.Tap("menuPlayBtn"), d.Wait(1); }, [](Driver& d) { d.Solve(1); }},
    {"TheStoreVideo", [](Driver&) {},
     [](Driver& d) {
       d.Tap("storeOpenBtn");
       d.Tap("storeVideoRewardBtn");
       d.Wait(SimulatedAdService::kVideoSeconds + 0.2f);
     }},
};

class ARewardOnASlowDisk : public LeavingNothingBehind, public ::testing::WithParamInterface<EarnCase> {};

// A sync slower than the reward's way to the balance, then a kill as soon as the reward shows:
// the next start has it. The reward does not show while the write that owes it is held off the
// disk.
TEST_P(ARewardOnASlowDisk, ThatThePlayerSawSurvivesAKill) {
  struct Seen {
    int32_t before = -1, whileHeld = -1, last = -1;
  };
  const std::string told = PlayAndGetKilled([&](const KillSwitch& kill) {
    Driver d(OnSlowDisk(0ms));
    d.Wait(3);
    GetParam().setUp(d);
    Seen seen;
    seen.before = Shown(d);
    disk_->Hold(true);
    GetParam().earn(d);
    d.Wait(2);
    seen.whileHeld = Shown(d);
    disk_->Hold(false);
    for (int frame = 0; frame < 600 && Shown(d) == seen.before; ++frame) d.Frames(1);
    seen.last = Shown(d);
    kill.Now(std::string(reinterpret_cast<const char*>(&seen), sizeof seen));
  });
  ASSERT_EQ(told.size(), sizeof(Seen));
  Seen seen;
  std::memcpy(&seen, told.data(), sizeof seen);
  EXPECT_EQ(seen.whileHeld, seen.before) << "the reward showed while nothing that owes it was on disk";
  ASSERT_GT(seen.last, seen.before) << "the reward never showed";

  DriverOptions options;
  options.dataDir = PathIn("data");
  Driver d(std::move(options));
  EXPECT_EQ(Shown(d), seen.last) << "the reward the player saw is lost after the kill";
  EXPECT_EQ(d.store().GetInt(keys::PiCount), seen.last);
}

INSTANTIATE_TEST_SUITE_P(Earnings, ARewardOnASlowDisk, ::testing::ValuesIn(kEarnings),
                         [](const auto& info) { return std::string(info.param.name); });

nlohmann::json AsJson(const Values& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values) std::visit([&, &key = key](const auto& v) { j[key] = v; }, value);
  return j;
}

// Half an exam, off to the menu (the exam is saved), the game sent to the background, and the
// process killed at once, on a disk that takes a third of a second a write.
TEST_F(LeavingNothingBehind, AKillRightAfterLeavingTheForegroundLosesNothing) {
  const std::string held = PlayAndGetKilled([&](const KillSwitch& kill) {
    Driver d(OnSlowDisk(300ms));
    PlayHalfAnExam(d);
    d.app().LeaveForeground();
    kill.Now(AsJson(d.store().All()).dump());
  });
  ASSERT_FALSE(held.empty());
  const nlohmann::json stored = AsJson(Reopened(PathIn("data")));
  EXPECT_EQ(stored, nlohmann::json::parse(held)) << "what the game held when it left the foreground is not all on disk";
}

// The notice stands from a refused write until one is stored again.
TEST_F(LeavingNothingBehind, TheStorageNoticeStandsWhileTheDiskRefusesProgress) {
  Driver d(OnSlowDisk(0ms));
  d.Wait(3);
  const Element* notice = d.state().storageNotice->element;
  EXPECT_FALSE(notice->activeInHierarchy());
  disk_->Refuse(true);
  d.Tap("soundBtn");
  EXPECT_FALSE(d.store().Flush());
  d.Frames(1);
  EXPECT_TRUE(notice->activeInHierarchy()) << "the player is not told that progress is not being saved";
  EXPECT_NE(d.Dump()["announcements"].dump().find("Progress is not being saved."), std::string::npos)
      << "a screen reader is not told";
  d.Tap("menuPlayBtn");
  d.Wait(1);
  EXPECT_TRUE(notice->activeInHierarchy()) << "the notice left with the menu";
  disk_->Refuse(false);
  d.Tap("gameMenuBtn");
  EXPECT_TRUE(d.store().Flush());
  d.Frames(1);
  EXPECT_FALSE(notice->activeInHierarchy()) << "the notice stays after a write was stored";
}

// A data folder that can take no file (one that is read-only, or not a folder at all): the store
// keeps the run's progress in memory and says, from the start, that it is not reaching the disk.
TEST_F(LeavingNothingBehind, AStoreWithNoFileItCanUseIsFailingFromTheStart) {
  std::ofstream(PathIn("data")) << "a file where the data folder should be";
  WriteBehindStore store(std::make_unique<SqliteStore>((std::filesystem::path(PathIn("data")) / "progress.db").string()));
  EXPECT_TRUE(store.Failing());
  store.SetInt(keys::PiCount, 5);
  store.Flush();
  EXPECT_TRUE(store.Failing()) << "a write kept in memory counted as stored";
}

}  // namespace foreground
