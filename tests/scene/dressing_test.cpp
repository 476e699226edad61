// The scene's presentation in a running game: rows centre their boards, boards mark their
// operation count, toggles show their state beyond colour, and revealed buttons come to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/theme.hpp"
#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "play/connect_line.hpp"
#include "presentation/scene_dressing.hpp"
#include "rules/progress_keys.hpp"
#include "support/recording_painter.hpp"
#include "support/schools.hpp"
#include "support/waits.hpp"

namespace {

// The shape of a school's exams: how many numbers and operations, how many boards per row.
struct ExamShape {
  const char* name;
  int numberCount;
  std::vector<Islem> signs;
  float rowLimits[3];
};

GameContent OneSchool(const ExamShape& shape) {
  return ContentOf({MakeSchool({.name = "Primary",
                                .color = {0.3f, 0.8f, 0.9f, 1},
                                .examCount = 5,
                                .forceUnlock = true,
                                .pattern = shape.signs,
                                .numberCount = shape.numberCount,
                                .rowLimits = {shape.rowLimits[0], shape.rowLimits[1], shape.rowLimits[2]}})});
}

// Three rows of at most three boards: a row often shows fewer boards than it has.
const ExamShape kThreeRows{"three rows", 4, {Islem::plus, Islem::multiply, Islem::minus}, {3, 3, 3}};

class Dressing : public ::testing::Test {
 protected:
  void SetUp() override { Start(kThreeRows); }
  void Start(const ExamShape& shape, Vec2 window = kPortraitScreen) {
    DriverOptions options;
    options.content = OneSchool(shape);
    options.seed = 3;
    options.window = window;
    driver = std::make_unique<Driver>(std::move(options));
    driver->Wait(kPastSplashSeconds);
  }
  GamePlayManager& game() { return driver->controller(); }
  void Play() {
    driver->Tap("menuPlayBtn");
    driver->Wait(1.0f);
  }
  std::unique_ptr<Driver> driver;
};

TEST_F(Dressing, ShownBoardsOfARowAreCentredAndMarkTheirOperations) {
  Play();
  for (Element* row : {game().firstRow, game().secondRow, game().thirsRow}) {
    if (!row->activeSelf()) continue;
    float sum = 0;
    int shown = 0;
    for (size_t i = 0; i < row->childCount(); ++i) {
      Element* board = row->child(i);
      if (!board->activeSelf()) continue;
      sum += board->localPosition.x;
      ++shown;
      Tabela* t = board->Get<Tabela>();
      Element* mark = t->scoreText->element->child(0);
      int dots = 0;
      for (size_t d = 0; d < mark->childCount(); ++d) dots += mark->child(d)->activeSelf() ? 1 : 0;
      EXPECT_EQ(dots, t->signCount) << row->name << " " << i;
    }
    ASSERT_GT(shown, 0);
    EXPECT_NEAR(sum / static_cast<float>(shown), 0, 0.01f) << row->name;
  }
}

TEST_F(Dressing, RevealedButtonsComeToRest) {
  Play();
  for (size_t i = 0; i < game().usedNumbers.size(); ++i) {
    const Effects& fx = game().numberBtns[i]->element->fx;
    EXPECT_FLOAT_EQ(fx.alpha, 1) << i;
    EXPECT_FLOAT_EQ(fx.scale, 1) << i;
  }
  for (size_t i = 0; i < game().usedSigns.size(); ++i) EXPECT_FLOAT_EQ(game().signBtns[i]->element->fx.alpha, 1) << i;
}

// Chain lines end at button centres: the digit of a usable button is drawn above every line,
// a dimmed button's glyphs inside its own group.
TEST_F(Dressing, GlyphsOfUsableButtonsAreDrawnAboveTheLines) {
  Play();
  driver->Press("numberBtns[0]");
  driver->Move("signBtns[0]");
  driver->Move("numberBtns[1]");
  ASSERT_EQ(game().selectedNumberValues.size(), 2u);
  RecordingPainter painter;
  driver->app().Render(painter);
  const auto& calls = painter.calls;
  size_t lastLine = 0, digit = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].what == "line" && calls[i].width >= 10) lastLine = i;
    if (calls[i].what == game().numberBtns[0]->numberText->text &&
        calls[i].at == game().numberBtns[0]->element->WorldPosition().xy())
      digit = i;
  }
  ASSERT_GT(lastLine, 0u) << "no chain line drawn";
  ASSERT_LT(digit, calls.size());
  EXPECT_GT(digit, lastLine);

  // A dimmed button is composited as one: its digit is drawn inside its group.
  int dimmed = 0;
  for (size_t b = 0; b < game().usedNumbers.size(); ++b) {
    const ::ConnectLine* button = game().numberBtns[b];
    if (button->alphaGroup->alpha >= 1) continue;
    ++dimmed;
    int depth = 0;
    for (const auto& c : calls) {
      depth += c.what == "(" ? 1 : c.what == ")" ? -1 : 0;
      if (c.what == button->numberText->text && c.at == button->element->WorldPosition().xy()) {
        EXPECT_GT(depth, 0) << button->element->name;
      }
    }
  }
  EXPECT_GT(dimmed, 0);
}

// Every shown digit is drawn exactly once in every frame, while the buttons pop in too.
TEST_F(Dressing, EachDigitIsDrawnOnceWhileTheButtonsPopIn) {
  driver->Tap("menuPlayBtn");
  RecordingPainter painter;
  bool sawPop = false;
  for (int frame = 0; frame < 90; ++frame) {
    driver->Frames(1);
    driver->app().Render(painter);
    for (size_t b = 0; b < game().usedNumbers.size(); ++b) {
      const ::ConnectLine* button = game().numberBtns[b];
      if (!button->element->activeInHierarchy() || button->element->fx.alpha <= 0.01f) continue;
      sawPop = sawPop || button->element->fx.scale != 1;
      const Vec2 at = button->element->WorldPosition().xy() + button->element->fx.offset;
      int drawn = 0;
      for (const auto& c : painter.calls) drawn += c.what == button->numberText->text && c.at == at ? 1 : 0;
      EXPECT_EQ(drawn, 1) << button->element->name << " frame " << frame;
    }
  }
  EXPECT_TRUE(sawPop);
}

TEST_F(Dressing, SoundToggleShowsItsStateBeyondColour) {
  Element* slash = game().soundBtn->child(2);
  ASSERT_EQ(slash->name, "Slash");
  const Image* icon = game().soundBtn->child(0)->Get<Image>();
  for (int press = 0; press < 2; ++press) {
    driver->Tap("soundBtn");
    driver->Frames(1);
    bool off = game().soundBtnText->color == game().soundBtnTextColors[0];
    EXPECT_EQ(off, press == 0);
    EXPECT_EQ(slash->activeSelf(), off);
    EXPECT_EQ(icon->color, game().soundBtnText->color);
  }
}

// The ring of the key focus: shown only while the focus is, around the focused control with a
// gap, drawn after it and everything it holds, following it as it pops in with its panel.
TEST_F(Dressing, TheFocusRingRingsTheFocusedControlWhileTheFocusIsShown) {
  World& world = driver->app().world();
  Element* ring = nullptr;
  ForEachElement(world.root(), [&](Element& e) {
    if (e.name == "FocusRing") ring = &e;
  });
  ASSERT_NE(ring, nullptr);
  auto ringsTheFocus = [&] {
    ASSERT_TRUE(world.focus.shown());
    ASSERT_TRUE(ring->activeInHierarchy());
    const Rect control = world.focus.focused()->element->DrawnRect(), around = ring->DrawnRect();
    const float grow = theme::kFocusRingGap + theme::kFocusRingWidth;
    EXPECT_NEAR(around.Center().x, control.Center().x, 0.01f);
    EXPECT_NEAR(around.Center().y, control.Center().y, 0.01f);
    EXPECT_NEAR(around.w, control.w + 2 * grow, 0.01f);
    EXPECT_NEAR(around.h, control.h + 2 * grow, 0.01f);
  };
  EXPECT_FALSE(ring->activeInHierarchy());

  driver->Key("tab");
  ringsTheFocus();
  Element* control = world.focus.focused()->element;
  std::vector<Element*> order;
  ForEachElementInDrawOrder(world.root(), [&](Element& e) { order.push_back(&e); });
  const auto ringAt = std::find(order.begin(), order.end(), ring);
  ForEachElement(*control, [&](Element& part) {
    EXPECT_LT(std::find(order.begin(), order.end(), &part), ringAt) << part.name << " is drawn over the ring";
  });

  // The store opens and pops in; the focus moves onto it and the ring goes with it, every frame.
  for (int i = 0; i < 40 && world.focus.focused()->element->name != "storeOpenBtn"; ++i) driver->Key("tab");
  driver->Key("enter");
  bool popped = false;
  for (int frame = 0; frame < 30; ++frame) {
    driver->Frames(1);
    ringsTheFocus();
    popped = popped || world.focus.focused()->element->DrawnRect().w < world.focus.focused()->element->WorldRect().w;
  }
  EXPECT_TRUE(popped) << "the panel's control never popped in";

  driver->Tap("storeCloseBtn");
  EXPECT_FALSE(ring->activeInHierarchy()) << "a pointer hides the ring";
}

Element* Named(World& world, const std::string& name) {
  Element* found = nullptr;
  ForEachElement(world.root(), [&](Element& e) {
    if (e.name == name) found = &e;
  });
  return found;
}

// Beyond colour: while a held chain matches a board, an outline rings that board and its
// buttons wear a full ring; both go when the chain is let go.
TEST_F(Dressing, TheMatchedBoardAndTheChainsButtonsAreMarkedBeyondColour) {
  Play();
  Element* ring = Named(driver->app().world(), "MatchRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->activeInHierarchy());
  Tabela* board = game().tabelas.front();
  const std::vector<std::string> path = driver->FormulaPath(*board);
  driver->Press(path.front());
  for (size_t i = 1; i < path.size(); ++i) driver->Move(path[i]);
  driver->Frames(1);
  ASSERT_EQ(game().tabelas[static_cast<size_t>(game().solvedTabelaInd)], board);
  ASSERT_TRUE(ring->activeInHierarchy());
  const Rect around = ring->DrawnRect(), drawn = board->element->DrawnRect();
  EXPECT_NEAR(around.Center().x, drawn.Center().x, 0.01f);
  EXPECT_NEAR(around.Center().y, drawn.Center().y, 0.01f);
  EXPECT_NEAR(around.w, drawn.w, 0.01f);
  auto rimOf = [&](const std::string& button) -> const Image* {
    Element* b = driver->Resolve(button);
    for (size_t i = 0; i < b->childCount(); ++i)
      if (b->child(i)->name == "Rim") return b->child(i)->Get<Image>();
    return nullptr;
  };
  for (const std::string& button : path) {
    ASSERT_NE(rimOf(button), nullptr) << button;
    EXPECT_EQ(rimOf(button)->color, theme::kText) << button;
    EXPECT_FLOAT_EQ(rimOf(button)->thickness, theme::kChainRimWidth) << button;
  }

  driver->Release();
  driver->Frames(1);
  EXPECT_FALSE(ring->activeInHierarchy());
  for (const std::string& button : path) EXPECT_EQ(rimOf(button)->color, theme::kRim) << button;
}

// A solved board keeps its target, smaller and ticked, above the reward and then the solve time;
// no other board's target shows as solved.
TEST_F(Dressing, ASolvedBoardKeepsItsTargetAboveItsTime) {
  Play();
  Tabela* board = game().tabelas.front();
  const std::string target = board->scoreText->text;
  driver->Solve(1);
  ASSERT_TRUE(board->solved);
  auto drawn = [&] {
    RecordingPainter painter;
    driver->app().Render(painter);
    return painter.calls;
  };
  const float openSize = board->scoreText->fontSize * board->element->localScale.x;
  auto find = [](const std::vector<RecordingPainter::Call>& calls, const std::string& text, float under = 1e9f) {
    return std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.what == text && c.size < under; });
  };
  for (const char* moment : {"with its reward", "with its time"}) {
    SCOPED_TRACE(moment);
    const auto calls = drawn();
    const std::string below = board->piCountText->element->activeSelf() ? board->piCountText->text : board->timeText->text;
    const auto value = find(calls, target, openSize), under = find(calls, below);
    ASSERT_NE(value, calls.end()) << "the solved target " << target << " is drawn, smaller than an open one";
    ASSERT_NE(under, calls.end());
    EXPECT_LT(value->at.y, under->at.y) << "above what stands under it";
    const Rect ring = board->circle->element->DrawnRect();
    EXPECT_TRUE(ring.Contains(value->at)) << "inside the ring";
    driver->Wait(1.0f);
  }
  EXPECT_TRUE(board->timeText->element->activeSelf());
}

// A closed panel fades out over about 0.15 s, for a player who asks for less motion too; from
// the frame it closes in, the game and the pointer take it as closed.
TEST_F(Dressing, AClosedPanelFadesOutWhileWhatIsBeneathTakesThePointer) {
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "reduced motion" : "full motion");
    Start(kThreeRows);
    driver->app().world().reducedMotion = calm;
    auto storeTitleAlpha = [&] {
      RecordingPainter painter;
      driver->app().Render(painter);
      return painter.AlphaOf("STORE");
    };
    driver->Tap("storeOpenBtn");
    driver->Wait(0.6f);
    ASSERT_FLOAT_EQ(storeTitleAlpha(), 1);
    driver->Tap("storeCloseBtn");
    EXPECT_FALSE(game().store->activeSelf()) << "closed at the tap, as before";
    std::vector<float> drawn;
    for (int frame = 0; frame < 12; ++frame) {
      drawn.push_back(storeTitleAlpha());
      driver->Frames(1);
    }
    EXPECT_GT(drawn[1], drawn[5]);
    EXPECT_GT(drawn[5], 0) << "still fading 0.08 s after it closed";
    EXPECT_FLOAT_EQ(drawn[10], 0) << "gone by 0.17 s";

    driver->Tap("storeOpenBtn");
    driver->Wait(0.6f);
    driver->Tap("storeCloseBtn");
    driver->Tap("menuPlayBtn");
    EXPECT_TRUE(game().gameUI->activeSelf()) << "a tap through the fading panel reaches the menu";
  }
}

// The challenge button chosen is outlined in its stars' colour, not only brighter than the others.
TEST_F(Dressing, TheChosenChallengeButtonIsOutlined) {
  driver->store().SetInt(keys::Finished("Primary"), 1);
  driver->Restart();
  driver->Wait(kPastSplashSeconds);
  for (int chosen : {2, 0}) {
    SCOPED_TRACE(chosen);
    driver->Tap("challengeBtns[" + std::to_string(chosen) + "]");
    driver->Frames(1);
    for (int i = 0; i < kChallengeButtons; ++i) {
      const Element* outline = game().challengeBtns[static_cast<size_t>(i)]->element->child(1);
      ASSERT_EQ(outline->name, "Chosen");
      EXPECT_EQ(outline->activeSelf(), i == chosen) << i;
      EXPECT_EQ(outline->Get<Image>()->color, game().challengeBtns[0]->element->child(0)->Get<Label>()->color);
    }
  }
}

// A sparse exam shows larger boards and fewer button rows; whatever the exam and whatever the
// screen (a phone upright, a tablet upright, a phone on its side), what it shows stays on the
// screen, below the header, and clear of everything else.
TEST_F(Dressing, EveryExamShapeFitsEveryScreenWithoutOverlaps) {
  const ExamShape shapes[] = {
      {"three numbers, one short row", 3, {Islem::plus}, {2, 0, 0}},
      {"three numbers, one full row", 3, {Islem::plus, Islem::minus}, {4, 0, 0}},
      {"four numbers, two rows", 4, {Islem::plus, Islem::multiply}, {3, 3, 0}},
      {"six numbers, three full rows", 6, {Islem::plus, Islem::multiply, Islem::minus, Islem::divide}, {4, 4, 4}},
  };
  for (Vec2 window : {Vec2{720, 1280}, Vec2{390, 844}, Vec2{768, 1024}, Vec2{844, 390}, Vec2{1280, 720}})
  for (const ExamShape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.name) + " on " + std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
    Start(shape, window);
    Play();
    const Vec2 screen = driver->app().screen();
    const bool wide = screen.x > screen.y;
    const std::vector<Element*> header{game().examCounter->element->parent(), game().examSchoolName->element,
                                       game().timerText->element->parent()};
    std::vector<std::pair<std::string, Element*>> parts;
    for (Tabela* t : game().tabelas) parts.push_back({"board " + t->element->parent()->name + t->element->name, t->element});
    for (size_t i = 0; i < game().usedNumbers.size(); ++i) parts.push_back({"number " + std::to_string(i), game().numberBtns[i]->element});
    for (size_t i = 0; i < game().usedSigns.size(); ++i) parts.push_back({"sign " + std::to_string(i), game().signBtns[i]->element});
    parts.push_back({"result", game().resultText->element});
    parts.push_back({"result underline", game().resultUnderline->element});
    ASSERT_FALSE(game().tabelas.empty());
    for (size_t i = 0; i < parts.size(); ++i) {
      Rect a = parts[i].second->WorldRect();
      EXPECT_GE(a.x, 0) << parts[i].first;
      EXPECT_LE(a.x + a.w, screen.x) << parts[i].first;
      EXPECT_LE(a.y + a.h, screen.y) << parts[i].first;
      // Below the header, or, on a wide screen, beside it.
      const bool besideHeader = wide && std::none_of(header.begin(), header.end(), [&](Element* h) { return a.Overlaps(h->WorldRect()); });
      EXPECT_TRUE(a.y >= game().timerText->element->parent()->WorldRect().y + theme::kHeaderH || besideHeader)
          << parts[i].first;
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(a.Overlaps(parts[j].second->WorldRect())) << parts[i].first << " and " << parts[j].first;
    }
    // The boards never reach into the card of the exam's end.
    const Vec2 card = driver->app().scene().dressing->layout.endCardPos;
    const Rect cardRect{card.x - theme::kEndCardSize.x / 2, card.y - theme::kEndCardSize.y / 2, theme::kEndCardSize.x,
                        theme::kEndCardSize.y};
    for (Tabela* t : game().tabelas) EXPECT_FALSE(t->element->WorldRect().Overlaps(cardRect)) << t->element->name;
  }
}

// Short targets stand larger than the buttons' digits; only a long target gives way to its box.
TEST_F(Dressing, TargetsAreTheLargestNumbersOnTheScreen) {
  Play();
  for (Tabela* t : game().tabelas) {
    if (t->scoreText->text.size() > 3) continue;
    const float drawn = t->scoreText->fontSize * t->element->WorldScale().x;
    EXPECT_GT(drawn, game().numberBtns[0]->numberText->fontSize) << t->scoreText->text;
  }
}

// An exam that uses fewer slots than there are keeps the spare ones as dots, each under a
// used button, covered while that button is shown.
TEST_F(Dressing, SpareSlotsWaitUnderTheUsedButtons) {
  Play();
  const size_t used = game().usedNumbers.size();
  ASSERT_LT(used, game().numberBtns.size());
  for (size_t i = used; i < game().numberDots.size(); ++i) {
    Element* dot = game().numberDots[i];
    Element* host = game().numberBtns[i % used]->element;
    EXPECT_TRUE(dot->activeSelf()) << i;
    EXPECT_EQ(dot->WorldPosition(), host->WorldPosition()) << i;
    EXPECT_FLOAT_EQ(dot->fx.alpha, host->activeSelf() ? 0 : 1) << i;
  }
}

TEST_F(Dressing, HintPanelNamesItsTarget) {
  Play();
  const std::pair<const char*, std::vector<Tabela*>*> rows[] = {{"firstRowTabelas", &game().firstRowTabelas},
                                                               {"secondRowTabelas", &game().secondRowTabelas}};
  Tabela* board = nullptr;
  for (auto& [name, boards] : rows)
    for (size_t i = 0; i < boards->size() && !board; ++i)
      if ((*boards)[i]->formulBtn->activeInHierarchy()) {
        board = (*boards)[i];
        driver->Tap(std::string(name) + "[" + std::to_string(i) + "].formulBtn");
      }
  ASSERT_NE(board, nullptr) << "no board offers a hint";
  driver->Frames(1);
  Label* shown = nullptr;
  ForEachElement(*game().cheatPanel, [&](Element& e) {
    if (e.name == "Value" && e.parent()->name == "Target") shown = e.Get<Label>();
  });
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, board->scoreText->text);
  EXPECT_EQ(shown->color, board->scoreText->color);
}

}  // namespace
