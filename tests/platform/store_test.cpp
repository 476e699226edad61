#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_store.hpp"
#include "platform/sqlite/write_behind_store.hpp"
#include "platform/store.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs SQL on a store file through a connection of its own, as another program would.
void ExecOn(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

enum class Kind { Memory, Sqlite };

// The contracts every store keeps, run on both stores. Each arms a write failure its own way:
// the memory store by its test switch, SQLite by a trigger that aborts the write of one key.
class AnyStore : public TempDirTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (GetParam() == Kind::Memory)
      store_ = std::make_unique<MemoryStore>();
    else
      store_ = std::make_unique<SqliteStore>(PathIn("progress.db"));
  }
  // Makes the write of "boom", the second write of the next batch, fail.
  void FailSecondWriteOfNextBatch() {
    if (GetParam() == Kind::Memory) return static_cast<MemoryStore&>(*store_).FailNextBatchAfter(1);
    ExecOn(PathIn("progress.db"),
           "CREATE TRIGGER no_boom BEFORE INSERT ON kv WHEN NEW.key = 'boom' "
           "BEGIN SELECT RAISE(ABORT, 'disk refused'); END;");
  }
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(AnyStore, AbsentKeysReadAsZero) {
  EXPECT_EQ(store_->GetInt("PiCount"), 0);
  EXPECT_FALSE(store_->HasKey("PiCount"));
  EXPECT_FALSE(store_->GetString("PiCount").has_value());
}

TEST_P(AnyStore, SetOverwritesAndKeepsTheType) {
  store_->SetInt("PiCount", 5);
  store_->SetInt("PiCount", -7);
  store_->SetString("Level", "3+4X2");
  EXPECT_EQ(store_->GetInt("PiCount"), -7);
  EXPECT_TRUE(store_->HasKey("PiCount"));
  EXPECT_EQ(store_->GetString("Level"), "3+4X2");
  EXPECT_EQ(store_->GetInt("Level"), 0);  // a string is not an int
}

TEST_P(AnyStore, BatchThatFailsHalfwayLeavesNothingOfItself) {
  store_->SetInt("a", 1);
  FailSecondWriteOfNextBatch();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store_->Apply({{"a", 2}, {"boom", 3}, {"c", std::string("x")}}));
  CapturedStderr();
  EXPECT_EQ(store_->GetInt("a"), 1);
  EXPECT_FALSE(store_->HasKey("boom"));
  EXPECT_FALSE(store_->HasKey("c"));
  // The store goes on working.
  EXPECT_TRUE(store_->Apply({{"a", 2}, {"c", std::string("x")}}));
  EXPECT_EQ(store_->GetInt("a"), 2);
  EXPECT_EQ(store_->GetString("c"), "x");
}

INSTANTIATE_TEST_SUITE_P(Stores, AnyStore, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Sqlite"; });

class SqliteFile : public TempDirTest {
 protected:
  std::string path() const { return PathIn("progress.db"); }
};

TEST_F(SqliteFile, KeepsValuesAcrossReopening) {
  const std::string awkwardKey = "x'); DROP TABLE kv; --";
  {
    SqliteStore store(path());
    EXPECT_TRUE(store.persistent());
    store.SetInt("PiCount", 120);
    store.SetInt("PiCount", 125);
    store.SetString("SchoolSavedLevel", "{\"formul\":\"3+4\",\"pi\":\"π\"}");
    store.SetInt(awkwardKey, -3);
  }
  SqliteStore reopened(path());
  EXPECT_TRUE(reopened.setAsidePath().empty());
  EXPECT_EQ(reopened.GetInt("PiCount"), 125);
  EXPECT_EQ(reopened.GetString("SchoolSavedLevel"), "{\"formul\":\"3+4\",\"pi\":\"π\"}");
  EXPECT_EQ(reopened.GetInt(awkwardKey), -3);
  EXPECT_EQ(reopened.All().size(), 3u);
}

struct UnreadableCase {
  std::string name;
  // Makes a file at the path that is not a store of ours.
  void (*make)(const std::string& path);
};

class UnreadableFile : public SqliteFile, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, IsKeptAsideAndAFreshStoreWorks) {
  GetParam().make(path());
  const std::string original = ReadFile(path());

  testing::internal::CaptureStderr();
  {
    SqliteStore store(path());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.setAsidePath(), path() + ".corrupt-1");
    EXPECT_EQ(store.GetInt("PiCount"), 0);
    store.SetInt("PiCount", 9);
  }
  std::string message = CapturedStderr();
  EXPECT_NE(message.find(path() + ".corrupt-1"), std::string::npos) << message;
  EXPECT_TRUE(ReadFile(path() + ".corrupt-1") == original) << "the set-aside file was changed";
  EXPECT_EQ(SqliteStore(path()).GetInt("PiCount"), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFile,
    ::testing::Values(
        UnreadableCase{"not_a_database", [](const std::string& p) { WriteFile(p, std::string(5000, 'x')); }},
        UnreadableCase{"truncated_database",
                       [](const std::string& p) {
                         {
                           SqliteStore store(p);
                           for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
                         }
                         std::string bytes = ReadFile(p);
                         WriteFile(p, bytes.substr(0, bytes.size() / 3));
                       }},
        UnreadableCase{"another_programs_database",
                       [](const std::string& p) { ExecOn(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"); }},
        // Our schema version but not our table: only trying our statements tells it apart.
        UnreadableCase{"another_programs_database_at_our_version",
                       [](const std::string& p) {
                         ExecOn(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); PRAGMA user_version = 1;");
                       }},
        UnreadableCase{"a_newer_schema", [](const std::string& p) {
                         ExecOn(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, value BLOB); PRAGMA user_version = 2;");
                       }}),
    [](const auto& info) { return info.param.name; });

TEST_F(SqliteFile, EarlierSetAsideFilesAreNeverOverwritten) {
  WriteFile(path() + ".corrupt-1", "first damaged file");
  WriteFile(path(), "second damaged file");
  testing::internal::CaptureStderr();
  SqliteStore store(path());
  CapturedStderr();
  EXPECT_EQ(store.setAsidePath(), path() + ".corrupt-2");
  EXPECT_EQ(ReadFile(path() + ".corrupt-1"), "first damaged file");
  EXPECT_EQ(ReadFile(path() + ".corrupt-2"), "second damaged file");
}

// A run killed while SQLite changed the file in its rollback journal (creating the store, say)
// leaves that journal beside it: the file is brought back to its last committed state, as any
// SQLite reader would, and stays in use.
TEST_F(SqliteFile, AFileLeftWithAnInterruptedJournalIsRecoveredAndKept) {
  {
    SqliteStore store(path());
    store.SetInt("PiCount", 7);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN; "
                             "UPDATE kv SET value = 8 WHERE key = 'PiCount'; "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                             "INSERT INTO kv SELECT 'k' || i, zeroblob(2000) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  // The file and its journal as a kill in the middle of that transaction would leave them.
  const std::string crashed = PathIn("crashed.db");
  fs::copy_file(path(), crashed);
  fs::copy_file(path() + "-journal", crashed + "-journal");
  sqlite3_close(db);

  testing::internal::CaptureStderr();
  SqliteStore store(crashed);
  CapturedStderr();
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(store.setAsidePath().empty());
  EXPECT_EQ(store.GetInt("PiCount"), 7);
  EXPECT_EQ(store.All().size(), 1u);
}

TEST_F(SqliteFile, AJournalOfASetAsideFileGoesWithIt) {
  ExecOn(path(), "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);");
  WriteFile(path() + "-journal", "");
  testing::internal::CaptureStderr();
  SqliteStore store(path());
  CapturedStderr();
  EXPECT_EQ(store.setAsidePath(), path() + ".corrupt-1");
  EXPECT_TRUE(fs::exists(path() + ".corrupt-1-journal"));
  EXPECT_FALSE(fs::exists(path() + "-journal"));
}

// Journals standing where the file is missing (a run killed while it set the file aside) would
// be deleted by a fresh store: they join the last set-aside file when they can be its, and are
// kept under a name of their own otherwise.
TEST_F(SqliteFile, JournalsLeftWithoutTheirFileAreKept) {
  struct Case {
    const char* name;
    std::vector<std::string> asideBefore;  // set-aside files already there
    std::string expectedAside;
  };
  const Case cases[] = {
      {"after a set-aside cut short", {".corrupt-1", ".corrupt-2"}, ".corrupt-2"},
      {"whose set-aside has a log of its own", {".corrupt-1", ".corrupt-1-wal"}, ".corrupt-2"},
      {"with nothing set aside", {}, ".corrupt-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const std::string& aside : c.asideBefore) WriteFile(path() + aside, "earlier " + aside);
    WriteFile(path() + "-wal", "the log");
    WriteFile(path() + "-journal", "the journal");
    testing::internal::CaptureStderr();
    {
      SqliteStore store(path());
      EXPECT_TRUE(store.persistent());
      store.SetInt("PiCount", 3);
    }
    const std::string message = CapturedStderr();
    EXPECT_NE(message.find(path() + c.expectedAside), std::string::npos) << message;
    EXPECT_EQ(ReadFile(path() + c.expectedAside + "-wal"), "the log");
    EXPECT_EQ(ReadFile(path() + c.expectedAside + "-journal"), "the journal");
    for (const std::string& aside : c.asideBefore) EXPECT_EQ(ReadFile(path() + aside), "earlier " + aside);
    EXPECT_EQ(SqliteStore(path()).GetInt("PiCount"), 3);
  }
}

TEST_F(SqliteFile, AnUnusablePlaceStillGivesAWorkingStoreForThisRun) {
  testing::internal::CaptureStderr();
  SqliteStore store(PathIn("no such directory/progress.db"));
  std::string message = CapturedStderr();
  EXPECT_FALSE(store.persistent());
  EXPECT_NE(message.find("will not be kept"), std::string::npos) << message;
  EXPECT_TRUE(store.Apply({{"PiCount", 4}}));
  EXPECT_EQ(store.GetInt("PiCount"), 4);
}

// The disk under a store that writes behind the game: it forwards to a memory store that the
// test keeps, and can be held still (a slow sync) or made to refuse writes (a full disk).
class ControlledDisk : public KeyValueStore {
 public:
  explicit ControlledDisk(MemoryStore& target) : target_(target) {}
  std::optional<Value> Read(const std::string& key) const override { return target_.Read(key); }
  std::map<std::string, Value> All() const override { return target_.All(); }
  bool Apply(const Batch& batch) override {
    std::unique_lock lock(mutex_);
    ++batches_;
    moved_.notify_all();
    moved_.wait(lock, [this] { return !held_; });
    if (refusals_ > 0) return --refusals_, false;
    return !refusing_ && target_.Apply(batch);
  }
  // Refuses the next `count` batches only.
  void RefuseNext(int count) {
    std::lock_guard lock(mutex_);
    refusals_ = count;
  }
  void Hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    moved_.notify_all();
  }
  void Refuse(bool refusing) {
    std::lock_guard lock(mutex_);
    refusing_ = refusing;
  }
  // Waits until the writer has handed over `count` batches in all.
  void AwaitBatches(int count) {
    std::unique_lock lock(mutex_);
    moved_.wait(lock, [&] { return batches_ >= count; });
  }

 private:
  MemoryStore& target_;
  std::mutex mutex_;
  std::condition_variable moved_;
  bool held_ = false, refusing_ = false;
  int batches_ = 0, refusals_ = 0;
};

class WrittenBehind : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_.SetInt("PiCount", 3);  // stored before the game started
    auto controlled = std::make_unique<ControlledDisk>(disk_);
    control_ = controlled.get();
    store_ = std::make_unique<WriteBehindStore>(std::move(controlled));
  }
  MemoryStore disk_;
  ControlledDisk* control_ = nullptr;
  std::unique_ptr<WriteBehindStore> store_;
};

TEST_F(WrittenBehind, ReadsWhatIsStoredAndItsOwnPendingWrites) {
  EXPECT_EQ(store_->GetInt("PiCount"), 3);
  control_->Hold(true);
  store_->SetInt("PiCount", 4);
  EXPECT_EQ(store_->GetInt("PiCount"), 4);  // not yet committed
  store_->Commit();
  store_->SetString("Level", "3+4");
  EXPECT_EQ(store_->GetInt("PiCount"), 4);
  EXPECT_EQ(store_->GetString("Level"), "3+4");
  EXPECT_EQ(store_->All().size(), 2u);
  control_->Hold(false);
  EXPECT_TRUE(store_->Flush());
  EXPECT_EQ(disk_.GetInt("PiCount"), 4);
  EXPECT_EQ(disk_.GetString("Level"), "3+4");
}

// While the disk is busy with one transaction the game goes on committing; what piled up is
// stored as one transaction, and each arrives in order.
TEST_F(WrittenBehind, CommitsNeverWaitForTheDiskAndPileUpInOrder) {
  control_->Hold(true);
  store_->SetInt("a", 1);
  store_->Commit();
  control_->AwaitBatches(1);  // the writer is stuck in the disk
  store_->SetInt("a", 2);
  store_->Commit();
  store_->Apply({{"a", 3}, {"b", 3}});
  store_->Commit();
  store_->Commit();  // nothing written since: no transaction
  EXPECT_EQ(disk_.GetInt("a"), 0);
  control_->Hold(false);
  EXPECT_TRUE(store_->Flush());
  EXPECT_EQ(disk_.GetInt("a"), 3);
  EXPECT_EQ(disk_.GetInt("b"), 3);
  WriteBehindStore::Stats stats = store_->stats();
  EXPECT_EQ(stats.transactions, 3);
  EXPECT_EQ(stats.stored, 3);
  EXPECT_EQ(stats.diskBatches, 2);
}

// A refused transaction is reported and kept; it goes to disk with the next one, never after it.
TEST_F(WrittenBehind, ARefusedWriteIsReportedAndStoredWithTheNext) {
  control_->Refuse(true);
  store_->Apply({{"HasSaved", 1}, {"Saved", std::string("exam")}});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store_->Flush());
  std::string message = CapturedStderr();
  EXPECT_NE(message.find("not stored yet"), std::string::npos) << message;
  EXPECT_FALSE(disk_.HasKey("HasSaved"));
  EXPECT_EQ(store_->GetInt("HasSaved"), 1);  // the game still sees it
  control_->Refuse(false);
  store_->SetInt("PiCount", 9);
  store_->Commit();
  EXPECT_TRUE(store_->Flush());
  EXPECT_EQ(disk_.GetInt("HasSaved"), 1);
  EXPECT_EQ(disk_.GetString("Saved"), "exam");
  EXPECT_EQ(disk_.GetInt("PiCount"), 9);
  EXPECT_EQ(store_->stats().failedBatches, 3);  // the first flush tried three times
}

// A flush that comes while the disk is busy with a batch it then refuses tries that batch again.
TEST_F(WrittenBehind, AFlushTriesAgainWhatTheDiskRefusedWhileItWaited) {
  control_->Hold(true);
  control_->RefuseNext(1);
  store_->SetInt("PiCount", 8);
  store_->Commit();
  control_->AwaitBatches(1);
  std::thread disk([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the flush is waiting by then
    control_->Hold(false);
  });
  testing::internal::CaptureStderr();
  EXPECT_TRUE(store_->Flush());
  CapturedStderr();
  disk.join();
  EXPECT_EQ(disk_.GetInt("PiCount"), 8);
}

// The disk refuses and the log takes no line (stderr a pipe nobody reads): the writer's report
// waits in the log, and neither the frame's commits nor the writer's tries wait for it.
TEST_F(WrittenBehind, AStuckLogHoldsUpNeitherTheFrameNorTheWriter) {
  StuckLog stuck;
  control_->Refuse(true);
  store_->SetInt("a", 1);
  store_->Commit();
  stuck.AwaitStuck();  // the refusal's report is in the sink, which does not return
  store_->SetInt("a", 2);
  store_->Commit();  // takes the store's lock
  control_->Refuse(false);
  store_->SetInt("a", 3);
  EXPECT_TRUE(store_->Flush());  // the writer still stores
  EXPECT_EQ(disk_.GetInt("a"), 3);
  const std::vector<std::string> lines = stuck.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("not stored yet"), std::string::npos) << lines.front();
}

TEST_F(WrittenBehind, ClosingStoresWhatWasNotCommittedOrSaysWhatIsLost) {
  store_->SetInt("PiCount", 5);
  store_.reset();
  EXPECT_EQ(disk_.GetInt("PiCount"), 5);

  auto controlled = std::make_unique<ControlledDisk>(disk_);
  controlled->Refuse(true);
  store_ = std::make_unique<WriteBehindStore>(std::move(controlled));
  store_->SetInt("PiCount", 6);
  testing::internal::CaptureStderr();
  store_.reset();
  std::string message = CapturedStderr();
  EXPECT_NE(message.find("could not be written and are lost"), std::string::npos) << message;
  EXPECT_EQ(disk_.GetInt("PiCount"), 5);
}

}  // namespace
