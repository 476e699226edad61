// `sumtrail --import CODE` answered yes and killed at each write, sync and rename it makes (the
// fault disk's N-th operation, for every N of a whole import): the store reopens holding the
// progress here or the code's, each whole, and never a mix of the two.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontends/desktop/desktop_app.hpp"
#include "platform/sqlite/sqlite_store.hpp"
#include "rules/progress_code.hpp"
#include "rules/progress_keys.hpp"
#include "store/fault_vfs.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

const StoredValues kHere = {{keys::PiCount, 7}, {keys::Finished("Primary"), 1}, {keys::CurExam("Middle"), 2}};
const StoredValues kCoded = {
    {keys::PiCount, 120}, {keys::Finished("High"), 1}, {keys::Finished("Middle"), 1}, {keys::CurExam("Primary"), 4}};

struct Outcome {
  bool killed = false;
  int exitCode = -1;  // when it was not killed
  int64_t operations = 0;
};

// In a child: the import as the player runs it, with "y" typed on the terminal and the disk
// armed by `plan`.
Outcome ImportInAChild(const std::string& dataDir, FaultVfs::Plan plan) {
  int report[2], terminal[2];
  if (pipe(report) != 0 || pipe(terminal) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(report[0]);
    close(terminal[1]);
    dup2(terminal[0], STDIN_FILENO);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    FaultVfs::Installed().Arm(plan);
    DesktopOptions options;
    options.dataDir = dataDir;
    options.import = kCoded;
    const int code = RunDesktop(options);
    const int64_t operations = FaultVfs::Installed().operations();
    [[maybe_unused]] ssize_t written = write(report[1], &operations, sizeof operations);
    _exit(code);
  }
  close(report[1]);
  close(terminal[0]);
  [[maybe_unused]] ssize_t typed = write(terminal[1], "y\n", 2);
  close(terminal[1]);
  Outcome outcome;
  const bool told = read(report[0], &outcome.operations, sizeof outcome.operations) == sizeof outcome.operations;
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.killed = !told && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}

class ImportKilled : public TempDirTest {
 protected:
  // A data dir holding the progress here.
  std::string Seeded(const std::string& name) const {
    const std::string dir = PathIn(name);
    fs::create_directories(dir);
    SqliteStore store(dir + "/progress.db");
    EXPECT_TRUE(store.Apply(ImportBatch({}, kHere)));
    return dir;
  }
  static StoredValues Stored(const std::string& dir) { return SqliteStore(dir + "/progress.db").All(); }
};

TEST_F(ImportKilled, AtEveryWriteTheStoreHoldsOneSideWhole) {
  // The code's progress, and none of the progress here.
  StoredValues imported = kCoded;
  imported[keys::Finished("Primary")] = 0;
  imported[keys::CurExam("Middle")] = 0;
  const Outcome whole = ImportInAChild(Seeded("whole"), {});
  ASSERT_EQ(whole.exitCode, 0);
  ASSERT_GT(whole.operations, 2) << "the import wrote too little to test";
  EXPECT_EQ(Stored(PathIn("whole")), imported);

  for (int64_t n = 1; n <= whole.operations; ++n) {
    const std::string dir = Seeded("kill-" + std::to_string(n));
    const Outcome outcome = ImportInAChild(dir, {FaultVfs::Action::Kill, n});
    const std::string when = "killed at operation " + std::to_string(n);
    const StoredValues after = Stored(dir);
    if (!outcome.killed) {
      ADD_FAILURE() << when << ": the import ended (exit " << outcome.exitCode << ") before it";
      continue;
    }
    EXPECT_TRUE(after == kHere || after == imported) << when << ": the store holds a mix of the two";
  }
}

}  // namespace
