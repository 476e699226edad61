// The scene's presentation in a running game: rows centre their boards, boards mark their
// operation count, toggles show their state beyond colour, and revealed buttons come to rest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "game/game_play_manager.hpp"
#include "play/connect_line.hpp"

namespace {

// Three rows of at most three boards: a row often shows fewer boards than it has.
GameContent OneSchool() {
  auto s = std::make_shared<SchoolSetup>();
  s->color = {0.3f, 0.8f, 0.9f, 1};
  s->sName = "Primary";
  s->sNameSchoolTag = "School";
  s->examCount = 5;
  s->forceUnlock = true;
  s->numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  s->numberCount = 4;
  s->signPaterns = {SignPaternSetup{{Islem::plus, Islem::multiply, Islem::minus}}};
  s->signCount = 3;
  s->maximumScores = {500, 500, 500};
  s->scoresCanBeMinus = {false, false, false};
  s->columnPatern = {3, 3, 3};
  GameContent c;
  c.schools = {s};
  c.ads = {"1234567", true};
  return c;
}

class Dressing : public ::testing::Test {
 protected:
  void SetUp() override {
    DriverOptions options;
    options.content = OneSchool();
    options.seed = 3;
    driver = std::make_unique<Driver>(std::move(options));
    driver->Wait(2.5f);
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

// Chain lines end at button centres; a copy of each full-alpha button's glyph is drawn above them.
TEST_F(Dressing, GlyphsOfUsableButtonsAreCopiedAboveTheLines) {
  Play();
  Element* layer = nullptr;
  ForEachElement(driver->app().world().root(), [&](Element& e) {
    if (e.name == "ChainGlyphs") layer = &e;
  });
  ASSERT_NE(layer, nullptr);
  auto copyOf = [&](const ::ConnectLine* b) {
    for (size_t i = 0; i < layer->childCount(); ++i)
      if (layer->child(i)->name == b->element->name) return layer->child(i);
    return static_cast<Element*>(nullptr);
  };
  Element* number = copyOf(game().numberBtns[0]);
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(number->activeSelf());
  EXPECT_EQ(number->child(0)->Get<Label>()->text, game().numberBtns[0]->numberText->text);
  EXPECT_EQ(number->localPosition, game().numberBtns[0]->element->localPosition);
  // Signs start dimmed: drawn twice their translucent icons would look brighter.
  EXPECT_FALSE(copyOf(game().signBtns[0])->activeSelf());
  // Unused slots show no copy.
  EXPECT_FALSE(copyOf(game().numberBtns.back())->activeSelf());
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

}  // namespace
