// The headless game killed with SIGKILL at a few dozen seeded random moments, again and again
// on one data dir, as a phone's system would kill it. After each kill the store opens whole
// (nothing set aside), a saved exam stands with its flag, the progress never goes back, and
// the bot, which checks what it finds at every step, plays on from there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "store/game_session.hpp"

namespace {

// How far the player has come: every school's exam number and graduation.
int Progress(const Values& values) {
  int progress = 0;
  for (const auto& [key, value] : values) {
    const bool counts = key.ends_with("CurExam") || key.ends_with("Finished");
    if (const int32_t* number = std::get_if<int32_t>(&value); counts && number) progress += *number;
  }
  return progress;
}

pid_t StartGame(const std::string& dataDir, int seed) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  dup2(quiet, STDERR_FILENO);
  const std::string seedText = std::to_string(seed);
  execl(SUMTRAIL_BIN, SUMTRAIL_BIN, "--headless", "--autoplay", "1000", "--data-dir", dataDir.c_str(), "--seed",
        seedText.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// The sanitizers' build starts the game a few times slower: each run lives longer there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 2;
#else
constexpr int kSlowdown = 1;
#endif

using CrashLoop = TempDirTest;

TEST_F(CrashLoop, KilledAtRandomMomentsTheGameLosesNothingItStored) {
  constexpr int kKills = 24;
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> lifeMs(200, 1800 * kSlowdown);
  const std::string dataDir = PathIn("data");
  int progress = 0, stretch = 1;
  Values values;
  for (int kill = 1; kill <= kKills; ++kill) {
    const pid_t game = StartGame(dataDir, kill);
    ASSERT_GT(game, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random) * stretch));
    ::kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    const std::string when = "after kill " + std::to_string(kill);
    EXPECT_TRUE(WIFSIGNALED(status)) << when << ": the game stopped by itself with exit code " << WEXITSTATUS(status);
    testing::internal::CaptureStderr();
    values = Reopened(dataDir);
    CapturedStderr();
    ExpectFlagsWithTheirExams(values, when);
    EXPECT_GE(Progress(values), progress) << when << ": progress went back";
    progress = Progress(values);
    // A machine too busy to let the game store anything yet gives the next run longer.
    if (values.empty()) stretch = std::min(stretch * 2, 16);
  }
  EXPECT_FALSE(values.empty()) << "the game never came far enough to store anything";
}

}  // namespace
