// Every text a player sees is large enough to read on a phone: at every browser size the web
// tests use, no text of any screen or panel on a new player's way through the game, nor of an
// exam of three rows (whose boards stand at their base size), is drawn under 12 CSS px. A phone narrower than 360 CSS px gets the same picture smaller, so there the
// bar is the theme's smallest step at rest (about 11 CSS px at 320 wide).
#include <gtest/gtest.h>

#include "content/theme.hpp"
#include "screens/smallest_text.hpp"

namespace {

constexpr float kLeastCssPx = 12, kNarrowestFullWidth = 360;

TEST(TypeSize, NoTextIsDrawnTooSmallToReadAtAnyBrowserSize) {
  using namespace smallest_text;
  for (const BrowserSize& b : kSizes) {
    const float cssPerLogical = b.CssPerLogical();
    auto check = [&](const char* screen, const Smallest& s) {
      const std::string where = std::to_string(int(b.width)) + "x" + std::to_string(int(b.height)) + " " + screen +
                                ": \"" + s.text + "\"";
      if (b.width >= kNarrowestFullWidth)
        EXPECT_GE(s.size * cssPerLogical, kLeastCssPx - 0.01f) << where;
      else
        EXPECT_GE(s.size, theme::kTypeSteps[0] - 0.01f) << where;
    };
    PlayEveryScreen(b, Measured(check));
    PlayThreeRows(b, Measured(check));
  }
}

}  // namespace
