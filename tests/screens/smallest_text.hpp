#pragma once
// A walk through every screen and panel at every browser size, and how large the smallest text of each screen is drawn in the browser, in CSS pixels, at every
// browser size the web tests use (tests/web/screens.mjs, with their safe areas): the game is
// played through its screens on the logical screen that size gets, each frame's texts are
// recorded with the size they are drawn at (their element's scale in it), and the size is
// taken to CSS pixels by the picture's scale in the safe area. bench/type.cpp prints it and
// tests/screens/type_size_test.cpp holds it to the least a phone shows legibly.
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "content/layout.hpp"
#include "controller/game_state.hpp"
#include "frontends/headless/driver.hpp"
#include "rules/progress_code.hpp"
#include "support/recording_painter.hpp"
#include "support/schools.hpp"

namespace smallest_text {

struct BrowserSize {
  float width, height, top, right, bottom, left;  // CSS pixels: the viewport and its safe insets

  Vec2 Stage() const { return {width - left - right, height - top - bottom}; }
  // CSS pixels per logical pixel of the picture in the safe area.
  float CssPerLogical() const {
    const Vec2 stage = Stage();
    return Letterbox::FitInside({0, 0, stage.x, stage.y}, LogicalScreenFor(stage)).scale;
  }
};
// As tests/web/screens.mjs has them.
inline constexpr BrowserSize kSizes[] = {
    {320, 568, 20, 0, 0, 0},  {360, 640, 47, 0, 0, 0},   {390, 844, 47, 0, 34, 0},
    {430, 932, 59, 0, 34, 0}, {768, 1024, 24, 0, 20, 0}, {844, 390, 0, 47, 21, 47},
};

struct Smallest {
  float size = std::numeric_limits<float>::max();  // logical pixels, as drawn
  std::string text;
};

// The smallest text of the frame that shows (through the groups around it).
inline Smallest SmallestText(Driver& d) {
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

// What a walk through the screens hands each screen or panel to: its name, and the driver
// showing it.
using ScreenVisit = std::function<void(const char*, Driver&)>;

// A visit that hands each screen's smallest text to `note`.
inline ScreenVisit Measured(const std::function<void(const char*, const Smallest&)>& note) {
  return [note](const char* what, Driver& d) { note(what, SmallestText(d)); };
}

// Plays a new player's way through the screens and panels on the browser size `b`, visiting
// each one, in `language` (empty: English).
inline void PlayEveryScreen(const BrowserSize& b, const ScreenVisit& visit, const std::string& language = "") {
  DriverOptions options;
  options.seed = 1;
  options.window = b.Stage();
  options.language = language;
  Driver d(std::move(options));
  auto at = [&](const char* what) { visit(what, d); };
  d.Wait(3.5f);
  at("menu");
  d.Tap("storeOpenBtn");
  d.Wait(0.8f);
  at("store");
  d.Tap("storeCloseBtn");
  d.Wait(0.5f);
  d.Tap("recordsOpenBtn");
  d.Wait(0.8f);
  at("records");
  d.Tap("progressCodeBtn");
  d.Wait(0.8f);
  d.Tap("copyCodeBtn");
  d.Wait(0.1f);
  at("progress code, copied");
  d.Tap("progressCodeCloseBtn");
  d.Wait(0.5f);
  d.Tap("recordsCloseBtn");
  d.Wait(0.5f);
  // The question before a progress code replaces the progress, with the longest figures.
  StoredValues coded{{"PiCount", 99999}};
  for (const char* school : {"Primary", "Middle", "High", "College", "University", "Academy", "Olympiad"})
    coded[std::string(school) + "Finished"] = 1;
  d.EnterCode(EncodeProgressCode(coded));
  d.Wait(0.8f);
  at("progress code question");
  d.Tap("importNoBtn");
  d.Wait(0.5f);
  d.Key("back");
  d.Wait(0.8f);
  at("exit panel");
  d.Key("back");
  d.Wait(0.5f);
  d.Tap("menuPlayBtn");
  d.Wait(1.8f);
  at("exam");
  d.Solve(1);
  d.Wait(1.2f);
  at("solved board");
  d.Solve(static_cast<int>(d.state().tabelas.size()) - 1);
  d.Wait(3);
  at("exam end");
}

// An exam of three rows, whose boards stand at their base size (the rows' height allows no
// more), on the browser size `b`: its boards, then one of them solved, then the hint panel of
// one still open.
inline void PlayThreeRows(const BrowserSize& b, const ScreenVisit& visit, const std::string& language = "") {
  DriverOptions options;
  options.seed = 3;
  options.window = b.Stage();
  options.language = language;
  options.content = ContentOf({MakeSchool({.name = "Primary",
                                           .color = {0.3f, 0.8f, 0.9f, 1},
                                           .examCount = 5,
                                           .forceUnlock = true,
                                           .pattern = {Islem::plus, Islem::multiply, Islem::minus},
                                           .numberCount = 4,
                                           .rowLimits = {3, 3, 3}})});
  Driver d(std::move(options));
  auto at = [&](const char* what) { visit(what, d); };
  d.Wait(3.5f);
  d.Tap("menuPlayBtn");
  d.Wait(1.8f);
  at("three rows");
  d.Solve(1);
  d.Wait(1.2f);
  at("three rows, one solved");
  const nlohmann::json state = d.Dump();
  for (const auto& board : state["tabelas"])
    if (board["hintShown"] == true && board["solved"] == false) {
      d.Tap(board["name"].get<std::string>() + ".formulBtn");
      break;
    }
  d.Wait(0.8f);
  at("hint panel");
}

}  // namespace smallest_text
