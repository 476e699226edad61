// How large the smallest text of each screen is drawn in the browser, in CSS pixels, at every
// browser size the web tests use (tests/web/screens.mjs, with their safe areas): the game is
// played through its screens on the logical screen that size gets, each frame's texts are
// recorded with the size they are drawn at (their element's scale in it), and the size is
// taken to CSS pixels by the picture's scale in the safe area. Prints, per size, the scale and
// per screen the smallest text that a player sees and what it says.
//   bench_type
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/layout.hpp"
#include "frontends/headless/driver.hpp"
#include "game/game_play_manager.hpp"
#include "support/recording_painter.hpp"

namespace {

struct BrowserSize {
  float width, height, top, right, bottom, left;  // CSS pixels: the viewport and its safe insets
};
// As tests/web/screens.mjs has them.
constexpr BrowserSize kSizes[] = {
    {320, 568, 20, 0, 0, 0},  {360, 640, 47, 0, 0, 0},   {390, 844, 47, 0, 34, 0},
    {430, 932, 59, 0, 34, 0}, {768, 1024, 24, 0, 20, 0}, {844, 390, 0, 47, 21, 47},
};

struct Smallest {
  float size = std::numeric_limits<float>::max();  // logical pixels, as drawn
  std::string text;
};

// The smallest text of the frame that shows (through the groups around it).
Smallest SmallestText(Driver& d) {
  RecordingPainter painter;
  d.app().Render(painter);
  Smallest s;
  std::vector<float> groups{1};
  for (const RecordingPainter::Call& c : painter.calls) {
    if (c.what == "(") groups.push_back(groups.back() * c.color.a);
    if (c.what == ")") groups.pop_back();
    if (c.what == "(" || c.what == ")" || c.what == "line") continue;
    if (c.color.a * groups.back() < 0.05f || c.size >= s.size) continue;
    s = {c.size, c.what};
  }
  return s;
}

}  // namespace

int main() {
  for (const BrowserSize& b : kSizes) {
    const Vec2 stage{b.width - b.left - b.right, b.height - b.top - b.bottom};
    const Vec2 screen = LogicalScreenFor(stage);
    const float cssPerLogical = Letterbox::FitInside({0, 0, stage.x, stage.y}, screen).scale;
    std::printf("%gx%g: safe area %gx%g, logical screen %gx%g, %.3f CSS px per logical px\n", b.width, b.height, stage.x,
                stage.y, screen.x, screen.y, cssPerLogical);
    DriverOptions options;
    options.seed = 1;
    options.window = stage;
    Driver d(std::move(options));
    Smallest least;
    auto note = [&](const char* what) {
      const Smallest s = SmallestText(d);
      std::printf("  %-22s %5.1f CSS px  \"%s\"\n", what, s.size * cssPerLogical, s.text.c_str());
      if (s.size < least.size) least = s;
    };
    d.Wait(3.5f);
    note("menu");
    d.Tap("storeOpenBtn");
    d.Wait(0.8f);
    note("store");
    d.Tap("storeCloseBtn");
    d.Wait(0.5f);
    d.Tap("recordsOpenBtn");
    d.Wait(0.8f);
    note("records");
    d.Tap("recordsCloseBtn");
    d.Wait(0.5f);
    d.Tap("menuPlayBtn");
    d.Wait(1.8f);
    note("exam");
    d.Solve(1);
    d.Wait(1.2f);
    note("solved board");
    d.Solve(static_cast<int>(d.controller().tabelas.size()) - 1);
    d.Wait(3);
    note("exam end");
    std::printf("  smallest: %.1f CSS px (\"%s\")\n", least.size * cssPerLogical, least.text.c_str());
  }
}
