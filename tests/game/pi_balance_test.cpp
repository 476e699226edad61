// The pi balance: stored at once, never below 0, shown on every pi label.
#include <climits>
#include <optional>

#include "rules/progress_keys.hpp"
#include "game_fixture.hpp"

namespace {

struct BalanceCase {
  const char* name;
  int32_t stored, change, expected;
};

class PiBalance : public GameFixture, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(PiBalance, ChangesTheStoredBalance) {
  const BalanceCase c = GetParam();
  // The balance goes in before Start, because the game reads it at start-up.
  store.SetInt(keys::PiCount, c.stored);
  Start();
  game().SetPiCount(c.change);
  EXPECT_EQ(store.GetInt(keys::PiCount), c.expected);
  for (Label* label : game().piCounts) EXPECT_EQ(label->text, std::to_string(c.expected) + " " + game().piChar);
}

// Both ends clamp: 5 - 8 = -3 is stored as 0, and INT32_MAX - 3 + 30, which would overflow by 27,
// stays at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Changes, PiBalance,
                         ::testing::Values(BalanceCase{"Reward", 25, 5, 30}, BalanceCase{"BelowZeroStoresZero", 5, -8, 0},
                                           BalanceCase{"ExactlyThePriceLeavesZero", 40, -40, 0},
                                           BalanceCase{"NoWrapPastTheLargestBalance", INT32_MAX - 3, 30, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pi a killed run noted at a solve but never paid is paid at the next start, once.
struct OwedCase {
  const char* name;
  std::optional<int32_t> owed;
  int32_t stored, expected;
};

class OwedPi : public GameFixture, public ::testing::WithParamInterface<OwedCase> {};

TEST_P(OwedPi, IsPaidAtStartUp) {
  const OwedCase c = GetParam();
  store.SetInt(keys::PiCount, c.stored);
  if (c.owed) store.SetInt(keys::UnpaidPi, *c.owed);
  // The second start shows that the debt is not paid again: 12 on top of 25 gives 37 both times,
  // not 49.
  for (int start = 1; start <= 2; ++start) {
    Start();
    EXPECT_EQ(store.GetInt(keys::PiCount), c.expected) << "start " << start;
    for (Label* label : game().piCounts) EXPECT_EQ(label->text, std::to_string(c.expected) + " " + game().piChar);
  }
  // A settled debt keeps its key with the value 0; where no debt was stored, the key must not
  // appear.
  EXPECT_EQ(store.HasKey(keys::UnpaidPi), c.owed.has_value()) << "nothing owed writes nothing";
  EXPECT_EQ(store.GetInt(keys::UnpaidPi), 0);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, OwedPi,
    ::testing::Values(OwedCase{"Owed", 12, 25, 37}, OwedCase{"NothingOwed", std::nullopt, 25, 25},
                      OwedCase{"OwedZero", 0, 25, 25}, OwedCase{"ANegativeDebtIsDropped", -7, 25, 25},
                      OwedCase{"ANegativeBalanceCountsAsNone", std::nullopt, -5, 0},
                      OwedCase{"OwedOnANegativeBalance", 12, -5, 12},
                      OwedCase{"NoWrapPastTheLargestBalance", 30, INT32_MAX - 3, INT32_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on a parameterised fixture has no parameter, so this test must not call GetParam.
TEST_F(PiBalance, OnlyShownLabelsHighlight) {
  Start();
  PastSplash();  // the menu is shown, the game screen hidden
  // Triggers from start-up are dropped, so that a Highlight found below comes from this one
  // change.
  for (Label* label : game().piCounts) label->element->Get<Animator>()->history.clear();
  game().SetPiCount(3);
  int shown = 0, hidden = 0;
  for (Label* label : game().piCounts) {
    const auto& history = label->element->Get<Animator>()->history;
    bool highlighted = !history.empty() && history.back() == "Highlight";
    // Inactive labels get the new text but no trigger.
    EXPECT_EQ(highlighted, label->element->activeSelf()) << label->element->name;
    (label->element->activeSelf() ? shown : hidden) += 1;
    EXPECT_EQ(label->text, "3 " + game().piChar);
  }
  // Guards against a loop over too few labels, which would pass with next to nothing compared.
  EXPECT_GT(shown + hidden, 1);
}

}  // namespace
