// The one log sink, and the contract checks that hold in every build.
#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace {

TEST(Log, LinesGoToTheInstalledSinkAndBackToStderrAfter) {
  {
    LogCapture log;
    LogNotice("a write failed");
    LogError("the game stops");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a write failed", "the game stops"}));
  }
  testing::internal::CaptureStderr();
  LogNotice("after the capture");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "sumtrail: after the capture\n");
}

// Built with NDEBUG too: a broken contract stops the game with its reason instead of going on.
TEST(LogDeathTest, ABrokenContractStopsWithItsReason) {
  const bool holds = false;
  EXPECT_DEATH(SUMTRAIL_CHECK(holds, "the board has its children"), "sumtrail: the board has its children \\(holds failed");
}

}  // namespace
