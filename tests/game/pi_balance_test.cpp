// The pi balance: stored at once, never below 0, shown on every pi label.
#include <climits>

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
  store.SetInt(keys::PiCount, c.stored);
  Start();
  game().SetPiCount(c.change);
  EXPECT_EQ(store.GetInt(keys::PiCount), c.expected);
  for (Label* label : game().piCounts) EXPECT_EQ(label->text, std::to_string(c.expected) + " " + game().piChar);
}

INSTANTIATE_TEST_SUITE_P(Changes, PiBalance,
                         ::testing::Values(BalanceCase{"Reward", 25, 5, 30}, BalanceCase{"BelowZeroStoresZero", 5, -8, 0},
                                           BalanceCase{"ExactlyThePriceLeavesZero", 40, -40, 0},
                                           BalanceCase{"NoWrapPastTheLargestBalance", INT32_MAX - 3, 30, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PiBalance, OnlyShownLabelsHighlight) {
  Start();
  PastSplash();  // the menu is shown, the game screen hidden
  for (Label* label : game().piCounts) label->element->Get<Animator>()->history.clear();
  game().SetPiCount(3);
  int shown = 0, hidden = 0;
  for (Label* label : game().piCounts) {
    const auto& history = label->element->Get<Animator>()->history;
    bool highlighted = !history.empty() && history.back() == "Highlight";
    EXPECT_EQ(highlighted, label->element->activeSelf()) << label->element->name;
    (label->element->activeSelf() ? shown : hidden) += 1;
    EXPECT_EQ(label->text, "3 " + game().piChar);
  }
  EXPECT_GT(shown + hidden, 1);
}

}  // namespace
