// The real game on a failing disk: a short session (an exam left half done and resumed, a
// restart, an exam finished) with the N-th write, sync, truncate or rename failing, or the
// process killed there, for every N. After each, the store reopens as a prefix of what the game
// committed, holding at least what was stored before the fault, and a saved exam never
// stands apart from its flag. The session starts on an empty data dir, or on one holding
// another program's database, which the game sets aside (its renames are among the N): that
// database is then kept whole, left in place by the faulty run and set aside by the next.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "store/game_session.hpp"

namespace {

namespace fs = std::filesystem;

enum class Start { Empty, OnAForeignDatabase };

class GameOnAFailingDisk : public TempDirTest, public ::testing::WithParamInterface<std::tuple<Start, int>> {
 protected:
  static constexpr int kShards = 4;  // each test takes every fourth N, so they run side by side

  void SetUp() override {
    TempDirTest::SetUp();
    const std::string dataDir = Fresh("reference");
    FaultVfs::Scope counting({});
    testing::internal::CaptureStderr();  // the foreign database set aside
    PlaySession(dataDir, reference_);
    CapturedStderr();
    operations_ = FaultVfs::Installed().operations();
    ASSERT_GT(reference_.states.size(), 4u) << "the session committed too little to test";
    ASSERT_GT(operations_, 20) << "the session wrote too little to test";
    if (foreign()) {
      ASSERT_GE(FaultVfs::Installed().renames(), 2) << "the foreign database and its log were not moved";
    }
  }

  bool foreign() const { return std::get<0>(GetParam()) == Start::OnAForeignDatabase; }

  std::string Fresh(const std::string& name) const {
    fs::path dir = dir_ / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (foreign()) ForeignDatabase::Made().PlaceIn(dir.string());
    return dir.string();
  }

  // N of this shard, up to a little past the reference session's count (a session's count
  // varies with how the writer thread happened to group the commits).
  std::vector<int64_t> Points() const {
    std::vector<int64_t> points;
    for (int64_t n = 1 + std::get<1>(GetParam()); n <= operations_ + operations_ / 4 + 8; n += kShards) points.push_back(n);
    return points;
  }

  Commits reference_;
  int64_t operations_ = 0;
};

// A failed operation is reported, tried again, and costs nothing: the store ends holding
// every commit of the session.
TEST_P(GameOnAFailingDisk, AFailedWriteIsReportedAndNothingIsLost) {
  for (int64_t n : Points()) {
    const std::string dataDir = Fresh("fail-" + std::to_string(n));
    Commits commits;
    bool fired = false, started = true;
    testing::internal::CaptureStderr();
    {
      FaultVfs::Scope failing({FaultVfs::Action::Fail, n});
      try {
        PlaySession(dataDir, commits);
      } catch (const std::exception&) {
        started = false;  // the store could not be opened: the headless game will not play unsaved
      }
      fired = FaultVfs::Installed().fired();
    }
    const std::string errors = CapturedStderr();
    if (!fired) continue;
    const std::string when = "failing operation " + std::to_string(n);
    EXPECT_NE(errors.find("sumtrail:"), std::string::npos) << when << " was not reported";
    if (foreign()) {
      const std::string path = dataDir + "/progress.db";
      EXPECT_TRUE(ForeignDatabase::Made().StandsAt(path) || ForeignDatabase::Made().StandsAt(path + ".corrupt-1"))
          << when << ": the foreign database is neither in place nor aside, whole";
      testing::internal::CaptureStderr();
      ExpectForeignDatabaseKeptAside(dataDir, when);
      CapturedStderr();
    }
    const Values values = Reopened(dataDir);
    ExpectFlagsWithTheirExams(values, when);
    if (started) {
      EXPECT_EQ(commits.states, reference_.states) << when << ": the game played differently";
      EXPECT_EQ(values, reference_.states.back()) << when << ": not everything was stored; the game said:\n" << errors;
    } else {
      // A store that could not be opened again ends the session at its restart.
      EXPECT_GE(StateIndex(reference_, values), commits.storedBefore) << when;
    }
  }
}

// Killed at the N-th operation: what is on disk is the state after some commit, in order,
// no earlier than the last one stored before the kill.
TEST_P(GameOnAFailingDisk, AKillLeavesAPrefixOfTheCommits) {
  for (int64_t n : Points()) {
    const std::string dataDir = Fresh("kill-" + std::to_string(n));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      Commits commits;
      FaultVfs::Installed().beforeKill = [&] {
        const int64_t stored = commits.Stored();
        [[maybe_unused]] ssize_t written = write(report[1], &stored, sizeof stored);
      };
      FaultVfs::Installed().Arm({FaultVfs::Action::Kill, n});
      try {
        PlaySession(dataDir, commits);
      } catch (const std::exception&) {
      }
      _exit(0);  // the session ended before the N-th operation
    }
    close(report[1]);
    int64_t stored = -1;
    const bool killed = read(report[0], &stored, sizeof stored) == sizeof stored;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!killed) {
      EXPECT_TRUE(WIFEXITED(status)) << "the session at " << n << " died unplanned";
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::string when = "killed at operation " + std::to_string(n);
    testing::internal::CaptureStderr();
    if (foreign()) ExpectForeignDatabaseKeptAside(dataDir, when);
    const Values values = Reopened(dataDir);
    CapturedStderr();
    ExpectFlagsWithTheirExams(values, when);
    const int64_t index = StateIndex(reference_, values);
    EXPECT_GE(index, 0) << when << ": the store holds no state the game committed";
    EXPECT_GE(index, stored) << when << ": commits stored before the kill were lost";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFourthPoint, GameOnAFailingDisk,
                         ::testing::Combine(::testing::Values(Start::Empty, Start::OnAForeignDatabase),
                                            ::testing::Range(0, 4)),
                         [](const auto& info) {
                           const bool foreign = std::get<0>(info.param) == Start::OnAForeignDatabase;
                           return std::string(foreign ? "OnAForeignDatabase_" : "Empty_") +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
