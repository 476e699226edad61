// The game on screens of every shape: which logical screen a window gets, and a running game
// that is turned (a phone rotated, a window resized) keeps its exam, its clock and its
// progress, and stands where a game started on that screen would.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/layout.hpp"
#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "play/connect_line.hpp"
#include "support/waits.hpp"

namespace {

TEST(LogicalScreen, EachWindowShapeGetsTheScreenOfItsKind) {
  const struct {
    const char* what;
    Vec2 window, screen;
  } cases[] = {
      {"a phone as tall as the screen", {360, 640}, kPortraitScreen},
      {"a taller phone fills its height", {390, 844}, {720, 1558}},
      {"a phone taller than the tallest letterboxes that", {300, 1000}, {720, 1728}},
      {"a phone a pixel wider than 9:16", {320, 568}, kPortraitScreen},
      {"a tablet upright takes its width", {768, 1024}, {960, 1280}},
      {"a square window is as wide as it is tall", {900, 900}, {1280, 1280}},
      {"a phone on its side", {844, 390}, {1558, 720}},
      {"a 16:9 window", {1920, 1080}, {1280, 720}},
      {"a squarer landscape window letterboxes the narrowest wide screen", {1000, 800}, {1280, 720}},
      {"a very wide window letterboxes the widest", {3000, 600}, {1728, 720}},
      {"a window of no size yet", {0, 0}, kPortraitScreen},
  };
  for (const auto& c : cases) EXPECT_EQ(LogicalScreenFor(c.window), c.screen) << c.what;
}

// A tall phone upright is filled: no band above or below the picture; the top bar and the header
// stand as on a 9:16 phone, the buttons and the ways on as far from the bottom, and the boards'
// area takes the height between.
TEST(TallPhone, IsFilledTheTopBarAtTheTopTheButtonsAtTheBottom) {
  struct Shown {
    Vec2 screen;
    float menuBtnY, counterY, lowestNumberY, menuPlayY, boardsTop, boardsBottom;
  };
  auto shownOn = [](Vec2 window) {
    DriverOptions options;
    options.seed = 5;
    options.window = window;
    Driver d(std::move(options));
    d.Wait(kPastSplashSeconds);
    Shown s{d.app().screen(), 0, 0, 0, d.PositionOf("menuPlayBtn").y, 1e9f, 0};
    d.Tap("menuPlayBtn");
    d.Wait(1.5f);
    s.menuBtnY = d.PositionOf("gameMenuBtn").y;
    s.counterY = d.controller().examCounter->element->WorldPosition().y;
    for (const ::ConnectLine* b : d.controller().numberBtns) s.lowestNumberY = std::max(s.lowestNumberY, b->element->WorldPosition().y);
    for (const Tabela* t : d.controller().tabelas) {
      const Rect r = t->element->WorldRect();
      s.boardsTop = std::min(s.boardsTop, r.y);
      s.boardsBottom = std::max(s.boardsBottom, r.y + r.h);
    }
    return s;
  };
  const Shown base = shownOn({720, 1280}), tall = shownOn({390, 844});
  ASSERT_EQ(base.screen, kPortraitScreen);
  const Letterbox box = Letterbox::Fit(390, 844, tall.screen);
  EXPECT_NEAR(box.offsetY, 0, 0.5f) << "no band above or below";
  EXPECT_NEAR(box.offsetX, 0, 0.5f);
  EXPECT_FLOAT_EQ(tall.menuBtnY, base.menuBtnY);
  EXPECT_FLOAT_EQ(tall.counterY, base.counterY);
  EXPECT_FLOAT_EQ(tall.screen.y - tall.lowestNumberY, base.screen.y - base.lowestNumberY);
  EXPECT_FLOAT_EQ(tall.screen.y - tall.menuPlayY, base.screen.y - base.menuPlayY);
  const float baseMiddle = (base.boardsTop + base.boardsBottom) / 2, tallMiddle = (tall.boardsTop + tall.boardsBottom) / 2;
  EXPECT_GT(tallMiddle - baseMiddle, (tall.screen.y - base.screen.y) / 4) << "the boards move into the height gained";
  EXPECT_GE(tall.boardsBottom - tall.boardsTop, base.boardsBottom - base.boardsTop - 0.01f);
}

// Every element's place, by its path in the scene.
std::map<std::string, std::pair<Vec3, Vec2>> Places(const Element& root) {
  std::map<std::string, std::pair<Vec3, Vec2>> places;
  std::vector<std::pair<const Element*, std::string>> open{{&root, root.name}};
  while (!open.empty()) {
    auto [e, path] = open.back();
    open.pop_back();
    places[path] = {e->localPosition, e->size};
    for (size_t i = 0; i < e->childCount(); ++i)
      open.push_back({e->child(i), path + "/" + std::to_string(i) + e->child(i)->name});
  }
  return places;
}

class TurnedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    DriverOptions options;
    options.seed = 5;
    driver = std::make_unique<Driver>(std::move(options));
    driver->Wait(kPastSplashSeconds);
    driver->Tap("menuPlayBtn");
    driver->Solve(1);
    driver->Wait(2);
  }
  GamePlayManager& game() { return driver->controller(); }
  std::unique_ptr<Driver> driver;
};

TEST_F(TurnedGame, KeepsTheExamItsClockAndItsProgress) {
  std::vector<std::string> targets;
  std::vector<bool> solved;
  for (Tabela* t : game().tabelas) {
    targets.push_back(t->scoreText->text);
    solved.push_back(t->solved);
  }
  const std::string pi = game().piCounts[0]->text;
  const std::vector<int> numbers = game().usedNumbers;
  const std::string timeBefore = game().timerText->text;

  driver->FitScreen({844, 390});
  driver->Wait(1.5f);
  EXPECT_EQ(driver->app().screen(), (Vec2{1558, 720}));
  std::vector<std::string> targetsAfter;
  std::vector<bool> solvedAfter;
  for (Tabela* t : game().tabelas) {
    targetsAfter.push_back(t->scoreText->text);
    solvedAfter.push_back(t->solved);
  }
  EXPECT_EQ(targetsAfter, targets);
  EXPECT_EQ(solvedAfter, solved);
  EXPECT_EQ(game().usedNumbers, numbers);
  EXPECT_EQ(game().piCounts[0]->text, pi) << "the balance as it was";
  EXPECT_NE(game().timerText->text, timeBefore) << "the exam's clock runs on";
  EXPECT_TRUE(game().gameUI->activeSelf());

  // The exam can still be played to its end on the new screen.
  driver->Solve(static_cast<int>(std::count(solved.begin(), solved.end(), false)));
  driver->Wait(3);
  EXPECT_TRUE(game().playBtn->activeInHierarchy()) << "the exam's end shows its way on";
}

// Turned to its side and back, the scene stands exactly where it stood: nothing drifts.
TEST_F(TurnedGame, TurnedAndBackStandsWhereItStood) {
  const auto before = Places(driver->app().world().root());
  driver->FitScreen({844, 390});
  driver->Frames(2);
  EXPECT_NE(Places(driver->app().world().root()), before);
  driver->FitScreen({768, 1024});
  driver->Frames(2);
  driver->FitScreen({390, 844});
  driver->Frames(2);
  driver->FitScreen({360, 640});
  driver->Frames(2);
  EXPECT_EQ(Places(driver->app().world().root()), before);
}

// A chain held while the phone turns stays drawn between its buttons where they now stand,
// whether a finger drew it or keys typed it.
TEST_F(TurnedGame, AHeldChainJoinsItsButtonsWhereTheyStandNow) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "dragged");
    if (typed) {
      SetUp();  // a fresh game
      const std::string sign(1, "+-*/"[static_cast<int>(game().signBtns[0]->islem)]);
      for (const std::string& key : {std::to_string(game().numberBtns[0]->numberValue), sign,
                                     std::to_string(game().numberBtns[1]->numberValue)})
        driver->Key(key);
    } else {
      driver->Press("numberBtns[0]");
      driver->Move("signBtns[0]");
      driver->Move("numberBtns[1]");
    }
    ASSERT_EQ(game().selectedConnectLines.size(), 3u);
    driver->FitScreen({844, 390});
    driver->Frames(3);
    const auto& chain = game().selectedConnectLines;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      const Line& line = *chain[i]->line;
      ASSERT_EQ(line.points.size(), 2u) << "link " << i;
      EXPECT_EQ(line.points[0], chain[i]->element->WorldPosition()) << "link " << i;
      EXPECT_EQ(line.points[1], chain[i + 1]->element->WorldPosition()) << "link " << i;
    }
    EXPECT_EQ(chain.back()->line->points[0], chain.back()->element->WorldPosition()) << "the last link";
  }
}

// A game turned onto a screen stands as one started there: the same places for every part.
TEST_F(TurnedGame, StandsAsAGameStartedOnThatScreen) {
  driver->FitScreen({844, 390});
  driver->Frames(2);
  DriverOptions options;
  options.seed = 5;
  options.window = {844, 390};
  Driver started(std::move(options));
  started.Wait(kPastSplashSeconds);
  started.Tap("menuPlayBtn");
  started.Solve(1);
  started.Wait(2);
  for (size_t i = 0; i < game().numberBtns.size(); ++i)
    EXPECT_EQ(game().numberBtns[i]->element->WorldPosition(), started.controller().numberBtns[i]->element->WorldPosition())
        << "number " << i;
  for (const char* control : {"gameMenuBtn", "gameStoreBtn"})
    EXPECT_EQ(driver->app().scene().controls.at(control)->WorldPosition(),
              started.app().scene().controls.at(control)->WorldPosition())
        << control;
}

}  // namespace
