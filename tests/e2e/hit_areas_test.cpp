// Every control that can take a press answers a fingertip: its hit area is at least 88 × 88
// logical pixels (44 CSS pixels on a phone 360 CSS pixels wide), and no two controls that can
// take a press at the same time share a point, on every screen and panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "rules/progress_keys.hpp"

namespace {

constexpr float kFingertip = 88;

struct Control {
  std::string name;
  Rect area;
  bool round;
  Vec2 Centre() const { return area.Center(); }
  float Radius() const { return std::min(area.w, area.h) / 2; }
};

// The buttons and hit areas that a press could reach now: shown, enabled and under no panel.
std::vector<Control> Pressable(World& world) {
  std::vector<Control> found;
  ForEachElement(world.root(), [&](Element& e) {
    if (!e.activeInHierarchy()) return;
    const Button* b = e.Get<Button>();
    const HitArea* h = e.Get<HitArea>();
    const bool reachable = (b && b->CanPress() && world.TopmostButtonAt(e.WorldRect().Center()) == b) ||
                           (h && h->enabled && world.CanReach(*h));
    if (!reachable) return;
    std::string name = e.parent() ? e.parent()->name + "/" + e.name : e.name;
    found.push_back({name, e.HitRect(), e.hitShape == HitShape::Circle});
  });
  return found;
}

float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Overlap by more than half a pixel, by the shapes that the pointer test uses.
bool Overlap(const Control& a, const Control& b) {
  constexpr float kSlack = 0.5f;
  if (a.round && b.round) return (a.Centre() - b.Centre()).Length() < a.Radius() + b.Radius() - kSlack;
  if (a.round != b.round) {
    const Control& circle = a.round ? a : b;
    const Rect& r = a.round ? b.area : a.area;
    const Vec2 c = circle.Centre();
    const Vec2 nearest{Clamp(c.x, r.x, r.x + r.w), Clamp(c.y, r.y, r.y + r.h)};
    return (c - nearest).Length() < circle.Radius() - kSlack;
  }
  return std::min(a.area.x + a.area.w, b.area.x + b.area.w) - std::max(a.area.x, b.area.x) > kSlack &&
         std::min(a.area.y + a.area.h, b.area.y + b.area.h) - std::max(a.area.y, b.area.y) > kSlack;
}

std::string Describe(const Control& c) {
  return c.name + " (" + std::to_string(static_cast<int>(c.area.w)) + "x" + std::to_string(static_cast<int>(c.area.h)) +
         " at " + std::to_string(static_cast<int>(c.area.x)) + "," + std::to_string(static_cast<int>(c.area.y)) + ")";
}

class HitAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = std::make_unique<Driver>(DriverOptions{});
    driver->Wait(3);
  }

  GamePlayManager& c() { return driver->controller(); }
  bool Shown(const std::string& target) { return driver->Resolve(target)->activeInHierarchy(); }

  // Checks the controls as they stand; `least` is how many there must be at least, so that a
  // screen that failed to show is not passed for having nothing on it.
  void Check(const std::string& screen, size_t least) {
    SCOPED_TRACE(screen);
    const std::vector<Control> controls = Pressable(driver->app().world());
    EXPECT_GE(controls.size(), least);
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control& a = controls[i];
      EXPECT_GE(std::min(a.area.w, a.area.h), kFingertip) << Describe(a) << " is smaller than a fingertip";
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(a, controls[j])) << Describe(a) << " overlaps " << Describe(controls[j]);
    }
  }

  void WaitForButtons() {
    for (int i = 0; i < 240 && !c().numberBtns[c().usedNumbers.size() - 1]->element->activeInHierarchy(); ++i)
      driver->Frames(1);
    driver->Wait(0.5f);
  }

  // The first shown hint button of the exam, or "" when no board offers one.
  std::string HintButton() {
    for (const char* row : {"firstRowTabelas", "secondRowTabelas", "thirdRowTabelas"})
      for (int i = 0; i < 4; ++i) {
        std::string name = std::string(row) + "[" + std::to_string(i) + "].formulBtn";
        if (Shown(name)) return name;
      }
    return "";
  }

  std::unique_ptr<Driver> driver;
};

TEST_F(HitAreas, TheMenuAndItsPanels) {
  Check("menu", 4);
  driver->Tap("storeOpenBtn");
  driver->Wait(0.8f);
  Check("store", 2);
  driver->Tap("storeVideoRewardBtn");
  driver->Wait(1.6f);
  ASSERT_TRUE(Shown("adSkipBtn"));
  Check("rewarded video", 1);
  driver->Wait(6);
  driver->Key("back");
  driver->Wait(0.8f);
  ASSERT_TRUE(Shown("exitPanel"));
  Check("exit panel", 2);
  driver->Key("back");
  driver->Wait(0.8f);
  driver->Tap("recordsOpenBtn");
  driver->Wait(0.8f);
  Check("records panel", 1);
}

TEST_F(HitAreas, AnExamItsHintPanelAndItsEnd) {
  driver->Tap("menuPlayBtn");
  WaitForButtons();
  Check("the first exam", 6);
  driver->Solve(static_cast<int>(c().tabelas.size()));
  driver->Wait(3);
  ASSERT_TRUE(Shown("playBtn"));
  Check("the exam's end", 2);
}

// The last school's exam (six numbers, four signs, hint buttons on the boards), its hint panel,
// and the menu in challenge mode with every school open.
TEST_F(HitAreas, TheLastSchoolsExamAndChallengeMode) {
  const char* schools[] = {"Primary", "Middle", "High", "College", "University", "Academy", "Olympiad"};
  for (const char* s : schools) driver->store().SetInt(keys::Finished(s), 1);
  driver->store().SetInt(keys::SchoolIndex, 6);
  driver->store().SetInt(keys::PiCount, 500);
  driver->Restart();
  driver->Wait(3);
  Check("the menu in challenge mode", 10);

  driver->Tap("menuPlayBtn");
  WaitForButtons();
  Check("the last school's exam", 11);
  // Once a number is held, the signs take the pointer too.
  driver->Press("numberBtns[0]");
  driver->Frames(2);
  Check("the last school's exam, a number held", 11);
  driver->Release();
  driver->Wait(0.5f);
  const std::string hint = HintButton();
  ASSERT_FALSE(hint.empty());
  driver->Tap(hint);
  driver->Wait(0.8f);
  ASSERT_TRUE(Shown("cheatPanel"));
  Check("the hint panel", 2);
  driver->Tap("cheatCloseBtn");
  driver->Wait(0.5f);

}

TEST_F(HitAreas, TheGraduation) {
  driver->store().SetInt(keys::CurExam("Primary"), 8);
  driver->Restart();
  driver->Wait(3);
  driver->Tap("menuPlayBtn");
  WaitForButtons();
  driver->Solve(static_cast<int>(c().tabelas.size()));
  driver->Wait(4);
  ASSERT_TRUE(Shown("graduateText"));
  Check("the graduation", 1);
}

}  // namespace
