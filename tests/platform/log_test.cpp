// The one log sink, and the contract checks that hold in every build.
#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace {

TEST(Log, LinesGoToTheInstalledSinkAndBackToStderrAfter) {
  {
    LogCapture log;
    LogNotice("a write failed");
    LogError("the game stops");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"a write failed", "the game stops"}));
  }
  testing::internal::CaptureStderr();
  LogNotice("after the capture");
  EXPECT_EQ(CapturedStderr(), "sumtrail: after the capture\n");
}

// A sink that stops (stderr a pipe nobody reads) holds up no one who logs: lines past the
// queue's room are dropped, and how many is said once the sink takes lines again.
TEST(Log, AStuckSinkHoldsUpNoOneAndCountsWhatItDropped) {
  StuckLog stuck;
  LogNotice("first");
  stuck.AwaitStuck();
  for (int i = 0; i < 1000; ++i) LogNotice("line " + std::to_string(i));
  const std::vector<std::string> lines = stuck.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LT(lines.size(), 1000u) << "nothing was dropped";
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "line 0");
  const size_t kept = lines.size() - 2;  // after the first line, before the count
  EXPECT_EQ(lines.back(), std::to_string(1000 - kept) + " line(s) of the log were dropped: they came faster than they "
                          "could be written");
}

// Built with NDEBUG too: a broken contract stops the game with its reason instead of going on.
TEST(LogDeathTest, ABrokenContractStopsWithItsReason) {
  const bool holds = false;
  EXPECT_DEATH(SUMTRAIL_CHECK(holds, "the board has its children"), "sumtrail: the board has its children \\(holds failed");
}

}  // namespace
