// The SQLite store on a failing disk, through a VFS that fails, kills or fills at will.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sqlite/sqlite_store.hpp"
#include "store/fault_vfs.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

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
