// Arabic lays the screens out right to left, the puzzle still left to right, and a change of
// language turns the layout at once, either way.
#include <gtest/gtest.h>

#include "frontends/headless/driver.hpp"
#include "controller/game_state.hpp"
#include "play/connect_line.hpp"
#include "platform/texts.hpp"

namespace {

float X(const Element* e) { return e->WorldPosition().x; }

TEST(RightToLeft, ArabicMirrorsTheScreensButNotThePuzzleAndALanguageChangeTurnsThem) {
  DriverOptions options;
  options.language = "ar";
  Driver d(std::move(options));
  d.Wait(3.5f);
  GameState& gm = d.state();
  auto motion = [&] { return X(gm.reducedMotionBtnText->element->parent()); };
  auto music = [&] { return X(gm.musicBtnText->element->parent()); };
  EXPECT_GT(motion(), music()) << "the top bar reads from the right";

  d.SetLanguage("en");
  d.Wait(0.2f);
  EXPECT_LT(motion(), music()) << "English reads from the left";
  d.SetLanguage("ar");
  d.Wait(0.2f);
  EXPECT_GT(motion(), music());

  d.Tap("menuPlayBtn");
  d.Wait(4.5f);
  ASSERT_GE(gm.numberBtns.size(), 2u);
  EXPECT_LT(X(gm.numberBtns[0]->element), X(gm.numberBtns[1]->element)) << "the chain reads left to right";
  texts::SetLanguage(texts::kSource);
}

}  // namespace
