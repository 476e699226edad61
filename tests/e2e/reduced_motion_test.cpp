// Reduced motion: calm tweens, still particles, no scale pulses, and a game that plays exactly
// as it does with full motion.
#include <gtest/gtest.h>

#include <string>

#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_play_manager.hpp"
#include "effects/shake.hpp"
#include "rules/progress_keys.hpp"

namespace {

using nlohmann::json;

// The fixed seed gives both games the same random draws, so two runs differ only in the motion
// setting. That setting stands for the system's preference and writes nothing to the store.
std::unique_ptr<Driver> Game(bool reducedMotion) {
  DriverOptions options;
  options.seed = 5;
  options.reducedMotion = reducedMotion;
  return std::make_unique<Driver>(std::move(options));
}

// Sums the live particles of every emitter found in the element tree, so a burst counts wherever
// it was started.
size_t FlyingParticles(Driver& d) {
  size_t count = 0;
  ForEachElement(d.app().world().root(), [&](Element& e) {
    if (auto* p = e.Get<ParticleEmitter>()) count += p->particles.size();
  });
  return count;
}

TEST(ReducedMotion, AnExamPlaysExactlyAsWithFullMotion) {
  // Each step is followed by a dump, so the short waits after a solve also compare the games while
  // effects may still be running. The second Solve takes all boards but the one already solved,
  // which ends the exam.
  const std::vector<std::function<void(Driver&)>> steps = {
      [](Driver& d) { d.Wait(3); },
      [](Driver& d) { d.Tap("menuPlayBtn"); },
      [](Driver& d) { d.Solve(1); },
      [](Driver& d) { d.Wait(0.4f); },
      [](Driver& d) { d.Solve(static_cast<int>(d.controller().tabelas.size()) - 1); },
      [](Driver& d) { d.Wait(0.5f); },
      [](Driver& d) { d.Wait(1.5f); },
      [](Driver& d) { d.Tap("playBtn"); },
      [](Driver& d) { d.Solve(1); },
      [](Driver& d) { d.Wait(1); },
  };
  // One game after the other: the analytics client is the latest game's.
  std::vector<json> dumps[2];
  // The flag doubles as the index: dumps[0] holds full motion and dumps[1] reduced motion. Each
  // game is destroyed at the end of its pass, before the next is built.
  for (bool reduced : {false, true}) {
    auto d = Game(reduced);
    for (auto& step : steps) {
      step(*d);
      dumps[reduced].push_back(d->Dump());
    }
  }
  // The keys come from the full-motion dump; one that the reduced dump lacks reads as null there
  // and so fails against any other value.
  for (size_t i = 0; i < steps.size(); ++i)
    for (auto& [key, value] : dumps[0][i].items()) EXPECT_EQ(dumps[1][i][key], value) << key << " after step " << i;
}

// Full motion runs as the control: it shows that the effects do exist at the moments when reduced
// motion is expected to have none.
TEST(ReducedMotion, ASolveNeitherShakesNorSparksNorDrawsItsRingIn) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    auto d = Game(reduced);
    d->Wait(3);
    d->Tap("menuPlayBtn");
    d->Solve(1);
    Tabela* solved = nullptr;
    for (Tabela* t : d->controller().tabelas)
      if (t->solved) solved = t;
    ASSERT_NE(solved, nullptr);
    // Ring and scale are read three frames after the solve, while both are still moving under full
    // motion. Read after they had settled, both could be 1 in either mode and the test would tell
    // nothing.
    d->Frames(3);
    const float ringDrawn = solved->circle->element->fx.reveal;
    const float scale = d->controller().shake->element->localScale.x;
    d->Wait(0.3f);
    if (reduced) {
      EXPECT_EQ(ringDrawn, 1.0f);
      EXPECT_EQ(scale, 1.0f);
      EXPECT_EQ(FlyingParticles(*d), 0u);
    } else {
      EXPECT_LT(ringDrawn, 1.0f);
      EXPECT_NE(scale, 1.0f);
      EXPECT_GT(FlyingParticles(*d), 0u);
    }
  }
}

// The first press stores 0 against a system preference of true, so the restart proves that the
// stored value wins. The second press stores 1, and that too must outlast a restart.
TEST(ReducedMotion, TheStoredChoiceWinsOverTheSystemsAndIsKept) {
  auto d = Game(true);
  EXPECT_TRUE(d->app().world().reducedMotion);
  EXPECT_FALSE(d->store().HasKey(keys::ReducedMotion));  // nothing chosen yet

  d->controller().ReducedMotionBtnClicked();
  EXPECT_FALSE(d->app().world().reducedMotion);
  EXPECT_EQ(d->store().GetInt(keys::ReducedMotion), 0);
  d->Restart();
  EXPECT_FALSE(d->app().world().reducedMotion);

  d->controller().ReducedMotionBtnClicked();
  EXPECT_EQ(d->store().GetInt(keys::ReducedMotion), 1);
  d->Restart();
  EXPECT_TRUE(d->app().world().reducedMotion);
}

// The menu's MOTION switch, by pointer and by keys: its label and icon dim and a slash crosses
// it while motion is reduced, from the first frame on, whoever chose it.
TEST(ReducedMotion, TheMenuSwitchShowsTheChoiceBeyondColour) {
  auto d = Game(true);
  d->Wait(3);
  GamePlayManager& c = d->controller();
  // The slash is found by its position among the children; the name check stops the test if that
  // order changes.
  Element* slash = d->Resolve("reducedMotionBtn")->child(2);
  ASSERT_EQ(slash->name, "Slash");
  auto showsReduced = [&](bool reduced) {
    EXPECT_EQ(d->app().world().reducedMotion, reduced);
    EXPECT_EQ(c.reducedMotionBtnText->color, c.reducedMotionBtnTextColors[reduced ? 0 : 1]);
    EXPECT_EQ(slash->activeSelf(), reduced);
  };
  showsReduced(true);  // as the system asks

  d->Tap("reducedMotionBtn");
  d->Frames(1);
  showsReduced(false);

  // The bound of 20 keeps a switch that Tab cannot reach from hanging the test; the assertion
  // after the loop then fails instead.
  for (int i = 0; i < 20 && d->Dump()["focus"] != "reducedMotionBtn"; ++i) d->Key("tab");
  ASSERT_EQ(d->Dump()["focus"], "reducedMotionBtn");
  d->Key("enter");
  d->Frames(1);
  showsReduced(true);
  EXPECT_EQ(d->store().GetInt(keys::ReducedMotion), 1);
}

}  // namespace
