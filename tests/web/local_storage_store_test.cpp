#include "frontends/web/local_storage_store.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// localStorage as the browser behaves: items, a storage that cannot be read at all, and
// writes that the browser refuses (a full quota).
class FakeArea : public StorageArea {
 public:
  std::map<std::string, std::string> items;
  bool readable = true;
  bool refuseWrites = false;
  int mainWrites = 0;

  bool Get(const std::string& key, std::optional<std::string>& value) override {
    if (!readable) return false;
    auto it = items.find(key);
    value = it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
    return true;
  }
  bool Write(const std::string& backupKey, const std::optional<std::string>& backup, const std::string& key,
             const std::string& value) override {
    if (!readable || refuseWrites) return false;
    if (backup) items[backupKey] = *backup;
    items[key] = value;
    ++mainWrites;
    return true;
  }
};

const std::string& kMain = LocalStorageStore::kKey;
const std::string& kPrevious = LocalStorageStore::kPreviousKey;

TEST(LocalStorageStore, ValuesAndSavedExamsComeBackAfterAReload) {
  FakeArea area;
  {
    LocalStorageStore store(area);
    EXPECT_TRUE(store.kept());
    store.SetInt("PiCount", 42);
    // A saved exam and its flag: one batch, one write of the whole document.
    int before = area.mainWrites;
    EXPECT_TRUE(store.Apply({{"BasicSavedLevel", std::string("{\"examNumber\":3}")}, {"BasicHasSavedLevel", 1}}));
    EXPECT_EQ(area.mainWrites, before + 1);
    store.SetInt("Negative", -7);
  }
  LocalStorageStore reloaded(area);
  EXPECT_EQ(reloaded.GetInt("PiCount"), 42);
  EXPECT_EQ(reloaded.GetInt("BasicHasSavedLevel"), 1);
  EXPECT_EQ(reloaded.GetString("BasicSavedLevel"), "{\"examNumber\":3}");
  EXPECT_EQ(reloaded.GetInt("Negative"), -7);
  EXPECT_FALSE(reloaded.HasKey("Absent"));
}

TEST(LocalStorageStore, ThePreviousCopyIsTheDocumentBeforeTheLastWrite) {
  FakeArea area;
  LocalStorageStore store(area);
  store.SetInt("PiCount", 1);
  store.SetInt("PiCount", 2);
  EXPECT_EQ(DecodeProgress(area.items[kMain])->at("PiCount"), KeyValueStore::Value(2));
  EXPECT_EQ(DecodeProgress(area.items[kPrevious])->at("PiCount"), KeyValueStore::Value(1));
}

// A main copy that does not read, for whatever reason, gives way to the previous one.
class DamagedMainCopy : public testing::TestWithParam<std::string> {};

TEST_P(DamagedMainCopy, StartUpFallsBackToThePreviousCopy) {
  FakeArea area;
  area.items[kPrevious] = EncodeProgress({{"PiCount", 5}});
  area.items[kMain] = GetParam();
  LocalStorageStore store(area);
  EXPECT_EQ(store.GetInt("PiCount"), 5);

  // The next write keeps the good copy as the previous one, not the damaged document.
  store.SetInt("PiCount", 6);
  EXPECT_EQ(DecodeProgress(area.items[kPrevious])->at("PiCount"), KeyValueStore::Value(5));
  EXPECT_EQ(DecodeProgress(area.items[kMain])->at("PiCount"), KeyValueStore::Value(6));
}

INSTANTIATE_TEST_SUITE_P(Documents, DamagedMainCopy,
                         testing::Values("{\"format\":1,\"values\":{\"PiCount\":",  // cut short
                                         "not json", "[]", "{\"values\":{\"PiCount\":9}}",  // no format
                                         "{\"format\":\"1\",\"values\":{}}",
                                         "{\"format\":1,\"values\":[]}",
                                         "{\"format\":1,\"values\":{\"PiCount\":2.5}}",
                                         "{\"format\":1,\"values\":{\"PiCount\":4294967296}}",
                                         "{\"format\":1,\"values\":{\"PiCount\":null}}",
                                         "{\"format\":1,\"values\":{\"PiCount\":1e400}}",
                                         std::string(100000, '[') + std::string(100000, ']')));

TEST(LocalStorageStore, NoReadableCopyIsAFirstRun) {
  FakeArea area;
  area.items[kMain] = "garbage";
  area.items[kPrevious] = "garbage too";
  LocalStorageStore store(area);
  EXPECT_TRUE(store.All().empty());
  EXPECT_TRUE(store.kept());
}

TEST(LocalStorageStore, UnreadableCopiesAreSetAsideUnchangedBeforeTheFirstWrite) {
  const std::string aside = LocalStorageStore::kUnreadableKey, asidePrevious = LocalStorageStore::kUnreadablePreviousKey;
  FakeArea area;
  area.items[kMain] = "garbage";
  area.items[kPrevious] = "garbage too";
  {
    LocalStorageStore store(area);
    EXPECT_TRUE(store.foundUnreadable());
    // While the browser refuses, nothing is written over them.
    area.refuseWrites = true;
    store.SetInt("PiCount", 5);
    EXPECT_FALSE(store.kept());
    area.refuseWrites = false;
    store.SetInt("PiCount", 6);
    EXPECT_TRUE(store.kept());
  }
  EXPECT_EQ(area.items[aside + "-1"], "garbage");
  EXPECT_EQ(area.items[asidePrevious + "-1"], "garbage too");
  LocalStorageStore reloaded(area);
  EXPECT_FALSE(reloaded.foundUnreadable());
  EXPECT_EQ(reloaded.GetInt("PiCount"), 6);

  // Damaged again later (the main copy alone): the next free key, the first ones untouched.
  area.items.erase(kPrevious);
  area.items[kMain] = "{\"format\":1";
  LocalStorageStore again(area);
  EXPECT_TRUE(again.foundUnreadable());
  again.SetInt("PiCount", 1);
  EXPECT_EQ(area.items[aside + "-2"], "{\"format\":1");
  EXPECT_EQ(area.items.count(asidePrevious + "-2"), 0u);
  EXPECT_EQ(area.items[aside + "-1"], "garbage");
  EXPECT_EQ(DecodeProgress(area.items[kMain])->at("PiCount"), KeyValueStore::Value(1));
}

TEST(LocalStorageStore, ARefusedWriteKeepsPlayingInMemoryUntilAWriteLands) {
  FakeArea area;
  LocalStorageStore store(area);
  store.SetInt("PiCount", 3);
  area.refuseWrites = true;
  EXPECT_TRUE(store.Apply({{"PiCount", 10}, {"SchoolIndex", 1}}));
  EXPECT_FALSE(store.kept());
  EXPECT_EQ(store.GetInt("PiCount"), 10);
  EXPECT_EQ(DecodeProgress(area.items[kMain])->at("PiCount"), KeyValueStore::Value(3));

  // Every write carries the whole document, so the first one that lands keeps everything.
  area.refuseWrites = false;
  store.SetInt("MusicVolume", 0);
  EXPECT_TRUE(store.kept());
  LocalStorageStore reloaded(area);
  EXPECT_EQ(reloaded.GetInt("PiCount"), 10);
  EXPECT_EQ(reloaded.GetInt("SchoolIndex"), 1);
  EXPECT_EQ(reloaded.GetInt("MusicVolume"), 0);
}

// The page going away writes out what a refused write left in memory, and nothing when all is kept.
TEST(LocalStorageStore, AFlushWritesWhatARefusedWriteLeftOut) {
  FakeArea area;
  LocalStorageStore store(area);
  store.SetInt("PiCount", 3);
  const int writes = area.mainWrites;
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(area.mainWrites, writes) << "a flush with everything kept wrote again";
  area.refuseWrites = true;
  store.SetInt("PiCount", 10);
  EXPECT_FALSE(store.Flush());
  area.refuseWrites = false;
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(LocalStorageStore(area).GetInt("PiCount"), 10);
}

TEST(LocalStorageStore, BlockedStorageIsNeverWrittenOver) {
  FakeArea area;
  area.items[kMain] = EncodeProgress({{"PiCount", 77}});
  area.readable = false;
  LocalStorageStore store(area);
  EXPECT_FALSE(store.kept());
  store.SetInt("PiCount", 1);
  EXPECT_EQ(store.GetInt("PiCount"), 1);

  // Storage that comes back later still holds the progress that start-up could not see.
  area.readable = true;
  store.SetInt("PiCount", 2);
  EXPECT_EQ(area.mainWrites, 0);
  EXPECT_EQ(DecodeProgress(area.items[kMain])->at("PiCount"), KeyValueStore::Value(77));
}

}  // namespace
