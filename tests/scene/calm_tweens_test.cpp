// The calm forms of the tweens, played while the world asks for reduced motion: they never scale,
// slide, pulse or draw in, and they end where the full tweens end, in the same time.
#include <gtest/gtest.h>

#include "content/tweens.hpp"
#include "platform/world.hpp"

namespace {

TEST(CalmTweens, NothingMovesAndEveryTriggerEndsAsTheFullOneDoes) {
  for (const char* trigger : {"Highlight", "Blink", "Default", "LineIn", "LineOut", "Disapare", "In"}) {
    SCOPED_TRACE(trigger);
    // The same tween, full and calm, from the same state an interrupted tween left behind.
    Effects end[2];
    float length[2];
    for (bool calm : {false, true}) {
      World world;
      world.reducedMotion = calm;
      Element& e = *world.Create("Tweened");
      e.Add<Image>().shape = Shape::Ring;
      Animator& a = tweens::Animate(e, {trigger});
      e.fx.alpha = 0.3f;
      a.SetTrigger(trigger);
      int frames = 0;
      for (; frames < 120 && a.Playing(); ++frames) {
        a.Advance(1.0f / 60);
        if (!calm) continue;
        EXPECT_EQ(e.fx.scale, 1.0f);
        EXPECT_EQ(e.fx.offset, Vec2{});
        if (std::string(trigger) != "LineOut") {
          EXPECT_EQ(e.fx.reveal, 1.0f);
        }
      }
      end[calm] = e.fx;
      length[calm] = static_cast<float>(frames);
    }
    EXPECT_EQ(length[1], length[0]);
    EXPECT_FLOAT_EQ(end[1].alpha, end[0].alpha);
    EXPECT_FLOAT_EQ(end[1].reveal, end[0].reveal);
    EXPECT_FLOAT_EQ(end[1].scale, end[0].scale);
    EXPECT_FLOAT_EQ(end[1].flash.a, end[0].flash.a);
  }
}

TEST(CalmTweens, BlinkFlashesOnceInsteadOfPulsing) {
  World world;
  world.reducedMotion = true;
  Element& e = *world.Create("Target");
  Animator& a = tweens::Animate(e, {"Blink"});
  a.SetTrigger("Blink");
  float last = e.fx.flash.a;
  EXPECT_GT(last, 0);
  while (a.Playing()) {
    a.Advance(1.0f / 60);
    EXPECT_LE(e.fx.flash.a, last);  // only ever fading
    last = e.fx.flash.a;
  }
}

TEST(CalmTweens, DelayedKeepsItsCalmForm) {
  World world;
  world.reducedMotion = true;
  Element& e = *world.Create("Late");
  Animator& a = e.Add<Animator>();
  a.clips["In"] = tweens::Delayed(tweens::In(), 0.5f);
  a.SetTrigger("In");
  for (int i = 0; i < 25; ++i) a.Advance(1.0f / 60);
  EXPECT_FLOAT_EQ(e.fx.alpha, 0);
  for (int i = 0; i < 60; ++i) {
    a.Advance(1.0f / 60);
    EXPECT_EQ(e.fx.scale, 1.0f);
  }
  EXPECT_FLOAT_EQ(e.fx.alpha, 1);
}

}  // namespace
