// The SQLite store on a failing disk, through a VFS that fails, kills or fills at will.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/sqlite/sqlite_store.hpp"
#include "store/fault_vfs.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SqliteOnAFailingDisk : public TempDirTest {
 protected:
  std::string path() const { return PathIn("progress.db"); }
};

// Every write, sync and truncate at closing (the log taken into the file) fails in turn: the
// failure is reported and every value is read back at the next opening.
TEST_F(SqliteOnAFailingDisk, AFailedWriteAtClosingIsReportedAndLosesNothing) {
  FaultVfs& disk = FaultVfs::Installed();
  for (int64_t n = 1;; ++n) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto store = std::make_unique<SqliteStore>(path());
    for (int i = 0; i < 20; ++i) store->SetInt("key" + std::to_string(i), i);
    bool fired = false;
    testing::internal::CaptureStderr();
    {
      FaultVfs::Scope failing({FaultVfs::Action::Fail, n});
      store.reset();
      fired = disk.fired();
    }
    std::string message = CapturedStderr();
    if (!fired) {
      EXPECT_GT(n, 2) << "closing wrote nothing";
      break;
    }
    EXPECT_NE(message.find(path()), std::string::npos) << "the failed operation " << n << " at closing was not reported";
    SqliteStore reopened(path());
    EXPECT_EQ(reopened.All().size(), 20u) << "after failing operation " << n;
    EXPECT_EQ(reopened.GetInt("key19"), 19) << "after failing operation " << n;
  }
}

// The data folder is synced after the store's own renames and after the first write of an
// opening (SQLite's own sync of the folder, when it makes the log, lets a failure pass). Each
// failed sync is reported: a file being set aside goes back in place, and a write is made again.
TEST_F(SqliteOnAFailingDisk, AFailedSyncOfTheDataFolderIsReported) {
  struct Case {
    const char* name;
    const char* fileFound;  // nullptr: none
    const char* reported;
  };
  const Case cases[] = {
      {"setting a damaged file aside", "not a database", "could not be moved aside"},
      {"the first write", nullptr, "the data folder could not be synced"},
  };
  FaultVfs& disk = FaultVfs::Installed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.fileFound) std::ofstream(path(), std::ios::binary) << c.fileFound;
    testing::internal::CaptureStderr();
    bool fired = false, stored = false;
    std::unique_ptr<SqliteStore> store;
    {
      FaultVfs::Scope failing({.action = FaultVfs::Action::Fail, .at = 1, .onlyFolderSyncs = true});
      store = std::make_unique<SqliteStore>(path());
      stored = store->Apply({{"PiCount", 7}});
      fired = disk.fired();
    }
    const std::string message = CapturedStderr();
    ASSERT_TRUE(fired) << "the data folder was never synced";
    EXPECT_NE(message.find(c.reported), std::string::npos) << message;
    EXPECT_NE(message.find("input/output error (injected)"), std::string::npos) << message;
    if (c.fileFound) {
      EXPECT_FALSE(store->persistent());
      EXPECT_EQ(FileBytes(path()), c.fileFound) << "the damaged file is not back in place, whole";
      continue;
    }
    EXPECT_FALSE(stored);
    EXPECT_TRUE(store->Apply({{"PiCount", 7}}));
    store.reset();
    EXPECT_EQ(SqliteStore(path()).GetInt("PiCount"), 7);
  }
}

// What an exam writes (a balance, its progress, a saved exam and its flag), a thousand times
// over, on a disk with 256 KiB free: the log is taken in as it grows, so every write fits.
TEST_F(SqliteOnAFailingDisk, AThousandExamsFitInAQuarterMebibyte) {
  FaultVfs& disk = FaultVfs::Installed();
  {
    FaultVfs::Scope nearlyFull({.capacity = 256 * 1024});
    auto store = std::make_unique<SqliteStore>(path());
    const std::string savedExam(1500, 'e');
    for (int exam = 1; exam <= 1000; ++exam) {
      for (int board = 0; board < 4; ++board) ASSERT_TRUE(store->Apply({{"PiCount", exam * 4 + board}})) << exam;
      ASSERT_TRUE(store->Apply({{"PrimaryHasSavedLevel", 1}, {"PrimarySavedLevel", savedExam + std::to_string(exam)}}));
      ASSERT_TRUE(store->Apply({{"PrimaryHasSavedLevel", 0}}));
      ASSERT_TRUE(store->Apply({{"PrimaryCurExam", exam}}));
    }
    store.reset();
    EXPECT_EQ(disk.refusedForSpace(), 0);
  }
  SqliteStore reopened(path());
  EXPECT_EQ(reopened.GetInt("PiCount"), 4003);
  EXPECT_EQ(reopened.GetString("PrimarySavedLevel"), std::string(1500, 'e') + "1000");
}

}  // namespace
