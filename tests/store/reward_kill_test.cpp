// A board's pi arrives 0.75 s after its solve. The game killed within that wait, or just after
// the payment, and started again: the reward is in the balance exactly once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/game_session.hpp"

namespace {

struct KillCase {
  const char* name;
  float secondsAfterTheSolve;
  bool paidBeforeTheKill;
};

class ARewardAndAKill : public TempDirTest, public ::testing::WithParamInterface<KillCase> {};

struct Earned {
  int32_t before = -1;  // the balance before the solve
  int32_t reward = -1;
  int32_t atTheKill = -1;  // the stored balance when the child was killed
};

// In a child: one board solved, then the process killed once everything it committed is on
// disk. Tells the parent the balance it had and the reward it earned.
Earned SolveAndGetKilled(const std::string& dataDir, float secondsAfterTheSolve) {
  const std::string told = PlayAndGetKilled([&](const KillSwitch& kill) {
    DriverOptions options;
    options.dataDir = dataDir;
    Driver d(std::move(options));
    d.Wait(3);
    d.Tap("menuPlayBtn");
    d.Wait(1);
    Earned earned;
    earned.before = d.store().GetInt(keys::PiCount);
    d.Solve(1);
    for (const Tabela* t : d.state().tabelas)
      if (t->solved) earned.reward = t->piCount;
    d.Wait(secondsAfterTheSolve);
    d.store().Flush();
    earned.atTheKill = d.store().GetInt(keys::PiCount);
    kill.Now(std::string(reinterpret_cast<const char*>(&earned), sizeof earned));
  });
  Earned earned;
  if (told.size() == sizeof earned) std::memcpy(&earned, told.data(), sizeof earned);
  return earned;
}

TEST_P(ARewardAndAKill, IsPaidOnceAtTheNextStart) {
  const std::string dataDir = PathIn("data");
  const Earned earned = SolveAndGetKilled(dataDir, GetParam().secondsAfterTheSolve);
  ASSERT_GT(earned.reward, 0);
  ASSERT_EQ(earned.atTheKill, earned.before + (GetParam().paidBeforeTheKill ? earned.reward : 0));

  DriverOptions options;
  options.dataDir = dataDir;
  Driver d(std::move(options));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start) + " after the kill");
    EXPECT_EQ(d.store().GetInt(keys::PiCount), earned.before + earned.reward);
    EXPECT_EQ(d.store().GetInt(keys::UnpaidPi), 0);
    for (Label* label : d.state().piCounts)
      EXPECT_EQ(label->text, std::to_string(earned.before + earned.reward) + " " + d.state().piChar);
    d.Restart();
  }
}

INSTANTIATE_TEST_SUITE_P(Kills, ARewardAndAKill,
                         ::testing::Values(KillCase{"WithinTheWait", 0.3f, false}, KillCase{"AfterThePayment", 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
