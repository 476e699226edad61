// How large the smallest text of each screen is drawn in the browser, in CSS pixels, at every
// browser size the web tests use (tests/screens/smallest_text.hpp says how it is measured).
// Prints, per size, the scale and per screen the smallest text that a player sees and what it
// says.
//   bench_type
#include <cstdio>

#include "screens/smallest_text.hpp"

int main() {
  using namespace smallest_text;
  for (const BrowserSize& b : kSizes) {
    const Vec2 stage = b.Stage(), screen = LogicalScreenFor(stage);
    const float cssPerLogical = b.CssPerLogical();
    std::printf("%gx%g: safe area %gx%g, logical screen %gx%g, %.3f CSS px per logical px\n", b.width, b.height, stage.x,
                stage.y, screen.x, screen.y, cssPerLogical);
    Smallest least;
    auto print = [&](const char* what, const Smallest& s) {
      std::printf("  %-26s %5.1f CSS px  \"%s\"\n", what, s.size * cssPerLogical, s.text.c_str());
      if (s.size < least.size) least = s;
    };
    PlayEveryScreen(b, Measured(print));
    PlayThreeRows(b, Measured(print));
    std::printf("  smallest: %.1f CSS px (\"%s\")\n", least.size * cssPerLogical, least.text.c_str());
  }
}
