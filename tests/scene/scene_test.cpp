// The scene the builder makes: the controller's scene fields, the child orders the game finds
// parts by, the tweens behind the triggers, the synthesized sounds, the layout and text fit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "rules/limits.hpp"
#include "content/layout.hpp"
#include "content/scene_builder.hpp"
#include "content/sounds.hpp"
#include "content/theme.hpp"
#include "content/tweens.hpp"
#include "effects/shake.hpp"
#include "exams/tabela.hpp"
#include "frontends/sdl/software_screen.hpp"
#include "effects/companions.hpp"
#include "controller/game_play_manager.hpp"
#include "game/scene_fields.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "play/time_counter.hpp"
#include "progression/school_btn.hpp"
#include "services/file_analytics.hpp"
#include "services/social.hpp"
#include "services/kept_shares.hpp"
#include "services/services.hpp"
#include "support/no_ads.hpp"
#include "support/schools.hpp"

namespace {

// Builds a full scene from four made-up schools and checks what the game relies on in it. School
// and FourSchools supply the content, the SceneTest fixture passes it to BuildScene once the world
// has its screen size, and the tests then read the result through the controller and the table of
// named controls. SceneOnEveryScreen repeats the layout checks for four logical screens, and
// TextFit measures strings with the painter's font against the built boxes. The Tweens and Sounds
// tests need no scene: they step clips by hand on bare elements and inspect the synthesized
// samples.
std::shared_ptr<SchoolSetup> School(const std::string& name, const std::string& tag) {
  return MakeSchool({.name = name, .tag = tag, .color = {0.9f, 0.5f, 0.3f, 1}});
}

// Long names on purpose: the layout must hold the longest text the content can bring.
GameContent FourSchools() {
  // The order matters as well as the lengths: school button i must carry school i, and the text
  // fit test takes button 3 for the one named "Mathematician". A school added before it would make
  // that test measure the long name against another button's box.
  return ContentOf({School("Primary", "School"), School("Secondary", "School"), School("University", "Campus"),
                    School("Mathematician", "Academy")});
}

// The members are initialized in the order they are declared, and the scene's initializer reads
// the ones above it: the screen size, the world, the content and the services. A member BuildScene
// needs must therefore stay above scene. Destruction runs the other way, so the scene goes first,
// while all it was given still exists.
class SceneTest : public ::testing::Test {
 protected:
  explicit SceneTest(Vec2 screen = kPortraitScreen) : screen_(screen) {}
  // Sets the size and hands the same world back, so both fit into the one initializer expression
  // of the scene. The size must be in place before BuildScene runs, and the constructor's body
  // would be too late for that.
  static World& Sized(World& w, Vec2 screen) {
    w.SetScreenSize(screen);
    return w;
  }

  Vec2 screen_;
  World world;
  GameContent content = FourSchools();
  NoAds ads;
  FileAnalyticsClient analytics{""};
  LocalSocialSdk social;
  KeptShares shares;
  Scene scene = BuildScene(Sized(world, screen_), content, {ads, analytics, social, shares});
  // A shorthand into the scene. It is bound once the scene is built, so it must stay declared
  // after it.
  GamePlayManager& gm = *scene.controller;

  // Collects the boards row by row, each row from its first child to its last. A child without a
  // Tabela enters the list as null instead of being skipped, so the tests can report it.
  std::vector<Tabela*> AllBoards() const {
    std::vector<Tabela*> boards;
    for (Element* row : {gm.firstRow, gm.secondRow, gm.thirsRow})
      for (size_t i = 0; i < row->childCount(); ++i) boards.push_back(row->child(i)->Get<Tabela>());
    return boards;
  }
};

// Checks that the scene builder set every field of the one list (game/scene_fields.hpp).
struct EveryFieldSet {
  // Called by ForEachSceneField for a field that holds a single pointer. The name it passes is
  // what a failure prints, so a forgotten field can be told from the message alone.
  template <class T>
  void One(const char* name, T* item, ChildParts) {
    EXPECT_NE(item, nullptr) << name;
  }
  // Looks at the items that are there, so an empty list passes here. The table of sizes in the
  // test that uses this checker covers that case.
  template <class T>
  void Many(const char* name, const std::vector<T*>& items, ChildParts) {
    for (size_t i = 0; i < items.size(); ++i) EXPECT_NE(items[i], nullptr) << name << "[" << i << "]";
  }
  template <class T>
  void Optional(const char*, T*) {}  // set by the game, not the builder
};

TEST_F(SceneTest, EverySceneFieldOfTheControllerIsSet) {
  EveryFieldSet check;
  ForEachSceneField(gm, check);
  EXPECT_NE(gm.shake, nullptr);
  EXPECT_NE(scene.background, nullptr);

  // Pairs the size of each list with the size it must have. The expected numbers come from the
  // content and the shared limits, not from the builder's own lists, so a list that came out short
  // or empty fails under its name.
  const struct {
    const char* name;
    size_t size, expected;
  } arrays[] = {
      {"schoolBtns", gm.schoolBtns.size(), content.schools.size()},
      {"challengeBtns", gm.challengeBtns.size(), kChallengeButtons},
      {"numberBtns", gm.numberBtns.size(), kNumberSlots},
      {"signBtns", gm.signBtns.size(), kSignSlots},
      {"numberDots", gm.numberDots.size(), kNumberSlots},
      {"signDots", gm.signDots.size(), kSignSlots},
      {"musicBtnTextColors", gm.musicBtnTextColors.size(), 2},
      {"soundBtnTextColors", gm.soundBtnTextColors.size(), 2},
      {"signColors", gm.signColors.size(), kIslemCount},
      {"islemColors", gm.islemColors.size(), kMaxSignCount},
      {"numberMaterials", gm.numberMaterials.size(), kMaxSignCount},
      {"piCribPriceTexts", gm.piCribPriceTexts.size(), 2},
      {"firstRow children", gm.firstRow->childCount(), kBoardsPerRow},
      {"secondRow children", gm.secondRow->childCount(), kBoardsPerRow},
      {"thirsRow children", gm.thirsRow->childCount(), kBoardsPerRow},
  };
  for (const auto& a : arrays) EXPECT_EQ(a.size, a.expected) << a.name;

  // A pi label on the menu, on the game screen and in the store panel.
  std::set<Element*> screens;
  // Climbs from each pi label through its parents and notes which of the three screens it meets.
  // The set drops repeats, so two labels on one screen count once, and the comparison below needs
  // at least one label under each of the three.
  for (Label* l : gm.piCounts) {
    ASSERT_NE(l->element->Get<Animator>(), nullptr);
    for (Element* e = l->element; e; e = e->parent())
      if (e == gm.menuUI || e == gm.gameUI || e == gm.store) screens.insert(e);
  }
  EXPECT_EQ(screens, (std::set<Element*>{gm.menuUI, gm.gameUI, gm.store}));

  EXPECT_EQ(gm.shake->backGround, scene.background);
  EXPECT_FLOAT_EQ(gm.shake->time, 0.5f);
  EXPECT_FLOAT_EQ(gm.shake->ratio, kLogicalWidth / kLogicalHeight);
}

TEST_F(SceneTest, ColoursOfTheChainAndTheBoardsAreDistinct) {
  // Starting j at i + 1 compares each pair once and never a colour with itself: three colours
  // would give the pairs 0-1, 0-2 and 1-2.
  for (size_t i = 0; i < gm.islemColors.size(); ++i)
    for (size_t j = i + 1; j < gm.islemColors.size(); ++j) EXPECT_NE(gm.islemColors[i], gm.islemColors[j]);
  for (const Color& c : gm.signColors) EXPECT_NE(c, gm.lineColor);
  EXPECT_NE(gm.numberColor, gm.lineColor);
  EXPECT_NE(gm.soundBtnTextColors[0], gm.soundBtnTextColors[1]);
  EXPECT_NE(gm.musicBtnTextColors[0], gm.musicBtnTextColors[1]);
}

TEST_F(SceneTest, ControllerElementCarriesItsComponentsInOrder) {
  const auto& comps = gm.element->components();
  // An ASSERT, because the lines below index up to comps[4]: with a wrong count the test has to
  // stop here instead of reading past the end. A component added to the controller's element means
  // changing this number and, if it isn't added last, the positions below.
  ASSERT_EQ(comps.size(), 5u);
  EXPECT_TRUE(dynamic_cast<GamePlayManager*>(comps[0].get()));
  EXPECT_TRUE(dynamic_cast<TimeCounter*>(comps[1].get()));
  EXPECT_TRUE(dynamic_cast<MakeNoise*>(comps[2].get()));
  EXPECT_TRUE(dynamic_cast<GiveMeTheMusic*>(comps[3].get()));
  auto* ad = dynamic_cast<Advertising*>(comps[4].get());
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->service, &ads);
  EXPECT_EQ(ad->controller, &gm);
  EXPECT_EQ(ad->gameId, "1234567");
  EXPECT_TRUE(ad->testMode);

  auto* noise = gm.element->Get<MakeNoise>();
  // Both pointers are asserted together since the next lines go through the template. The template
  // stays inactive and has no clip of its own.
  ASSERT_TRUE(noise->audioSourceTemplate && noise->mainCamera);
  EXPECT_FALSE(noise->audioSourceTemplate->activeSelf());
  EXPECT_EQ(noise->audioSourceTemplate->Get<AudioOutput>()->clip, nullptr);
  auto* music = gm.element->Get<GiveMeTheMusic>();
  ASSERT_TRUE(music->musicSourceTemplate && music->mainCamera);
  EXPECT_EQ(music->musicSourceTemplate->Get<AudioOutput>()->clip, nullptr);
  EXPECT_GE(music->musics.size(), 3u);
}

TEST_F(SceneTest, BoardsHaveTheirNineChildrenInOrder) {
  for (Tabela* t : AllBoards()) {
    ASSERT_NE(t, nullptr);
    Element* b = t->element;
    // The count is asserted before any child is taken by its index. The positions are a contract
    // between builder and game: a part inserted in the middle shifts those after it, so the time
    // text expected at 5 would be found at 6.
    ASSERT_EQ(b->childCount(), 9u);
    EXPECT_EQ(t->formulBtn, b->child(0));
    EXPECT_NE(t->formulBtn->Get<Button>(), nullptr);
    EXPECT_EQ(t->scoreText, b->child(1)->Get<Label>());
    ASSERT_NE(b->child(1)->Get<Animator>(), nullptr);
    EXPECT_EQ(t->underline, b->child(2)->Get<Image>());
    EXPECT_EQ(t->formulText, b->child(3)->Get<Label>());
    EXPECT_EQ(t->circle, b->child(4)->Get<Image>());
    EXPECT_EQ(t->circle->shape, Shape::Ring);
    EXPECT_EQ(t->timeText, b->child(5)->Get<Label>());
    EXPECT_EQ(t->piCountText, b->child(6)->Get<Label>());
    ASSERT_EQ(t->numberParticles, b->child(7)->Get<NumberParticles>());
    ASSERT_EQ(t->numberParticles->numberParticles.size(), 9u);
    for (Element* e : t->numberParticles->numberParticles) {
      EXPECT_NE(e->Get<ParticleEmitter>(), nullptr);
      EXPECT_FALSE(e->activeSelf());  // switched off at creation
    }
    ASSERT_EQ(t->signParticles, b->child(8)->Get<SignParticles>());
    ASSERT_EQ(t->signParticles->signParticles.size(), 5u);
    for (Element* e : t->signParticles->signParticles) EXPECT_NE(e->Get<ParticleEmitter>(), nullptr);
  }
}

TEST_F(SceneTest, SlotButtonsAreConnectLinesWithTheirParts) {
  // Both lists have the same type, so one loop serves them, and comparing the list's address tells
  // which one is at hand. The number flag of each button must agree with the list it is in.
  for (auto* group : {&gm.numberBtns, &gm.signBtns}) {
    bool number = group == &gm.numberBtns;
    for (::ConnectLine* c : *group) {
      Element* e = c->element;
      EXPECT_EQ(c->number, number);
      EXPECT_EQ(c->gamePlayManager, &gm);
      EXPECT_EQ(c->line, e->Get<Line>());
      EXPECT_EQ(c->line->points.size(), 2u);
      EXPECT_EQ(c->alphaGroup, e->Get<AlphaGroup>());
      EXPECT_EQ(c->image, e->Get<Image>());
      ASSERT_EQ(c->hitArea, e->Get<HitArea>());
      EXPECT_TRUE(static_cast<bool>(c->hitArea->onPointerOver));
      EXPECT_EQ(e->hitShape, HitShape::Circle);
      // A finger needs at least 110 logical pixels.
      EXPECT_GE(std::min(e->size.x, e->size.y), 110.0f);
      ASSERT_NE(c->numberText, nullptr);
      // A sign button holds its four icons as children 0 to 3, in the order plus, minus, multiply,
      // divide, and its text comes after them as child 4. It starts in the first sign colour,
      // while number buttons share one colour.
      if (!number) {
        const Shape icons[] = {Shape::IconPlus, Shape::IconMinus, Shape::IconMultiply, Shape::IconDivide};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(e->child(i)->Get<Image>()->shape, icons[i]) << i;
        EXPECT_EQ(c->numberText->element->IndexInParent(), 4);
        EXPECT_EQ(c->image->color, gm.signColors[0]);
      } else {
        EXPECT_EQ(c->image->color, gm.numberColor);
      }
    }
  }
}

TEST_F(SceneTest, ChildIndexContractsOfTheMenuAndTheExamEnd) {
  // Follows the button's children by position: two images, the second with the cap's animator,
  // then the label with the name. The layout and text fit tests below use the same positions, so a
  // reordering has to be carried through there too.
  for (size_t i = 0; i < gm.schoolBtns.size(); ++i) {
    SchoolBtn* b = gm.schoolBtns[i];
    Element* e = b->element;
    EXPECT_EQ(b->school, content.schools[i]);
    EXPECT_NE(e->child(0)->Get<Image>(), nullptr);
    EXPECT_NE(e->child(1)->Get<Image>(), nullptr);
    Animator* cap = e->child(1)->Get<Animator>();
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->clips.count("Highlight") && cap->clips.count("Blink"));
    EXPECT_NE(e->child(2)->Get<Label>(), nullptr);
    EXPECT_NE(e->Get<AlphaGroup>(), nullptr);
    EXPECT_NE(e->Get<Button>(), nullptr);
  }
  for (AlphaGroup* g : gm.challengeBtns) {
    EXPECT_NE(g->element->child(0)->Get<Label>(), nullptr);
    EXPECT_NE(g->element->Get<Button>(), nullptr);
  }
  EXPECT_NE(gm.dailyQuizBtn->child(0)->Get<Label>(), nullptr);
  EXPECT_NE(gm.dailyQuizBtn->child(1)->Get<Image>(), nullptr);
  EXPECT_NE(gm.dailyQuizBtn->Get<Button>(), nullptr);

  // These four elements share one shape: their child 1 is the part that gets drawn in, so it needs
  // an animator with a "LineIn" clip. The element's name is added to the message because the loop
  // hides which of them failed.
  for (Element* e : {gm.derece, gm.finishTime, gm.playBtn, gm.dailyQuizEndBtn}) {
    Animator* a = e->child(1)->Get<Animator>();
    ASSERT_NE(a, nullptr) << e->name;
    EXPECT_TRUE(a->clips.count("LineIn")) << e->name;
  }
  EXPECT_NE(gm.derece->child(0)->Get<Label>(), nullptr);
  EXPECT_NE(gm.finishTime->child(0)->Get<Label>(), nullptr);
  EXPECT_NE(gm.temenni->Get<Label>(), nullptr);
  EXPECT_NE(gm.playBtn->Get<Button>(), nullptr);
  EXPECT_NE(gm.dailyQuizEndBtn->Get<Button>(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_NE(gm.resultSign->child(i)->Get<Image>(), nullptr);
  EXPECT_NE(gm.graduateParticle->Get<ParticleEmitter>(), nullptr);
  EXPECT_EQ(gm.graduateCap->shape, Shape::IconCap);
  EXPECT_TRUE(gm.block->Get<Image>()->raycastTarget);
  EXPECT_NE(gm.splashUI->Get<SplashAnim>(), nullptr);
  EXPECT_EQ(gm.splashUI->Get<SplashAnim>()->controller, &gm);
}

// A trigger is looked up by its name among the animator's clips, so a misspelt or forgotten name
// shows up here and not as a missing motion in play. The names must match letter for letter, odd
// spellings such as "Disapare" included. For the boards, the first board of the first row stands
// for the rest, with its children taken by the positions checked above.
TEST_F(SceneTest, AnimatorsHoldAClipForEveryTriggerTheyReceive) {
  const struct {
    const char* what;
    Element* element;
    std::vector<std::string> triggers;
  } cases[] = {
      {"resultText", gm.resultText->element, {"Blink", "Highlight", "Disapare"}},
      {"resultUnderline", gm.resultUnderline->element, {"LineIn", "LineOut"}},
      {"resultSign", gm.resultSign, {"Highlight", "Disapare"}},
      {"dotsAnimation", gm.dotsAnimation->element, {"In", "Default"}},
      {"schoolNameText", gm.schoolNameText->element, {"Highlight"}},
      {"cheatFormul", gm.cheatFormul->element, {"Highlight"}},
      {"piCribPriceTexts[0]", gm.piCribPriceTexts[0]->element, {"Highlight"}},
      {"piCribPriceTexts[1]", gm.piCribPriceTexts[1]->element, {"Highlight"}},
      {"scoreText", gm.firstRow->child(0)->child(1), {"Blink", "Default"}},
      {"circle", gm.firstRow->child(0)->child(4), {"LineIn"}},
      {"timeText", gm.firstRow->child(0)->child(5), {"Highlight"}},
      {"piCountText", gm.firstRow->child(0)->child(6), {"Highlight"}},
  };
  for (const auto& c : cases) {
    Animator* a = c.element->Get<Animator>();
    ASSERT_NE(a, nullptr) << c.what;
    for (const auto& t : c.triggers) EXPECT_TRUE(a->clips.count(t)) << c.what << " " << t;
  }
}

TEST_F(SceneTest, FixedControlsArePressable) {
  for (const char* name : {"menuPlayBtn", "gameMenuBtn", "storeOpenBtn", "gameStoreBtn", "storeCloseBtn",
                           "cheatCloseBtn", "musicBtn", "soundBtn", "exitYesBtn", "exitNoBtn"}) {
    // Searched with find instead of at, so that a missing control fails with its name in the
    // message instead of ending the test with an exception.
    auto it = scene.controls.find(name);
    ASSERT_NE(it, scene.controls.end()) << name;
    EXPECT_NE(it->second->Get<Button>(), nullptr) << name;
  }
  // The exitGame component sits on the panel's parent, not on the panel, which starts inactive.
  exitGame* exit = scene.controls.at("exitPanel")->parent()->Get<exitGame>();
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->exitPanel, scene.controls.at("exitPanel"));
  EXPECT_FALSE(exit->exitPanel->activeSelf());  // hidden when created
}

// The presses are bound to the controller itself: the builder that made them is long gone.
TEST_F(SceneTest, PressesReachTheControllerWithTheirOwnIndex) {
  // The press stores the chosen index, so the world needs a store before onPress is called.
  // Pressing button 2 must write 2, leave that button at full alpha and dim button 0 to one half,
  // which shows that the handler kept its own index and not, say, the last one of the builder's
  // loop.
  MemoryStore store;
  world.store = &store;
  gm.challengeBtns[2]->element->Get<Button>()->onPress();
  EXPECT_EQ(store.GetInt("ChallengeBtn"), 2);
  EXPECT_FLOAT_EQ(gm.challengeBtns[2]->alpha, 1);
  EXPECT_FLOAT_EQ(gm.challengeBtns[0]->alpha, 0.5f);

  // With no finger down a button under the pointer leaves the chain alone.
  gm.numberBtns[3]->hitArea->onPointerOver();
  EXPECT_TRUE(gm.selectedConnectLines.empty());
}

// ---- layout on every shape of screen ----

// The scene built for one logical screen: a phone upright, a tablet upright, a phone on its
// side and a desktop window of the narrowest wide shape.
class SceneOnEveryScreen : public SceneTest, public ::testing::WithParamInterface<Vec2> {
 protected:
  // The parameter goes to the base constructor because the scene is built as a base member: by the
  // time this class's own body runs, the layout is already done.
  SceneOnEveryScreen() : SceneTest(GetParam()) {}
  // Edges count as inside: a part whose right side lies exactly at the screen's width passes, and
  // one that starts at -1 does not.
  bool Inside(const Rect& r) const {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= screen_.x && r.y + r.h <= screen_.y;
  }
};

INSTANTIATE_TEST_SUITE_P(Screens, SceneOnEveryScreen,
                         ::testing::Values(kPortraitScreen, LogicalScreenFor({390, 844}), LogicalScreenFor({768, 1024}),
                                           LogicalScreenFor({844, 390}), LogicalScreenFor({1280, 720})));

TEST_P(SceneOnEveryScreen, GameScreenPartsDoNotOverlap) {
  // Each part goes with a label of its own, because the elements' names alone might not tell one
  // slot or board from the next in a failure message.
  std::vector<std::pair<std::string, Element*>> parts;
  for (Element* row : {gm.firstRow, gm.secondRow, gm.thirsRow})
    for (size_t i = 0; i < row->childCount(); ++i) parts.push_back({row->name + std::to_string(i), row->child(i)});
  for (size_t i = 0; i < gm.numberBtns.size(); ++i) parts.push_back({"number" + std::to_string(i), gm.numberBtns[i]->element});
  for (size_t i = 0; i < gm.signBtns.size(); ++i) parts.push_back({"sign" + std::to_string(i), gm.signBtns[i]->element});
  parts.push_back({"result", gm.resultText->element});
  parts.push_back({"resultSign", gm.resultSign});
  parts.push_back({"underline", gm.resultUnderline->element});
  parts.push_back({"counter", gm.examCounter->element});
  parts.push_back({"title", gm.examSchoolName->element});
  parts.push_back({"timer", gm.timerText->element});
  parts.push_back({"menu", scene.controls.at("gameMenuBtn")});
  parts.push_back({"pi", scene.controls.at("gameStoreBtn")});
  parts.push_back({"sound", gm.soundBtn});

  for (size_t i = 0; i < parts.size(); ++i) {
    Rect a = parts[i].second->WorldRect();
    EXPECT_TRUE(Inside(a)) << parts[i].first;
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(a.Overlaps(parts[j].second->WorldRect())) << parts[i].first << " and " << parts[j].first;
  }
  // Round buttons may share the corners of their boxes, never their circles.
  std::vector<Element*> round;
  for (auto* c : gm.numberBtns) round.push_back(c->element);
  for (auto* c : gm.signBtns) round.push_back(c->element);
  for (size_t i = 0; i < round.size(); ++i)
    for (size_t j = i + 1; j < round.size(); ++j) {
      Rect a = round[i]->WorldRect(), b = round[j]->WorldRect();
      // Takes half the box's width as the radius. Two buttons 110 wide need centres more than 110
      // apart, and circles that just touch fail too.
      EXPECT_GT((a.Center() - b.Center()).Length(), a.w / 2 + b.w / 2) << round[i]->name << " " << round[j]->name;
    }
}

// The exam end's way on and its share control stand in balance: level, and as far to either
// side of the card's centre; each way on the player may be given stands in the same place.
TEST_P(SceneOnEveryScreen, TheExamEndsControlsStandInBalance) {
  Element* card = gm.temenni->parent()->child(static_cast<size_t>(gm.temenni->IndexInParent() - 1));
  ASSERT_EQ(card->name, "EndCard");
  const Vec2 share = scene.controls.at("shareBtn")->WorldRect().Center(), centre = card->WorldRect().Center();
  for (Element* wayOn : {gm.playBtn, gm.dailyQuizEndBtn}) {
    const Vec2 at = wayOn->WorldRect().Center();
    EXPECT_FLOAT_EQ(at.y, share.y) << wayOn->name;
    EXPECT_NEAR(centre.x - at.x, share.x - centre.x, 0.5f) << wayOn->name;
    EXPECT_FALSE(wayOn->HitRect().Overlaps(scene.controls.at("shareBtn")->HitRect())) << wayOn->name;
  }
}

TEST_P(SceneOnEveryScreen, MenuPartsDoNotOverlap) {
  std::vector<Element*> parts{gm.schoolNameText->element, scene.controls.at("menuPlayBtn"), gm.dailyQuizBtn,
                              scene.controls.at("reducedMotionBtn"), scene.controls.at("musicBtn"), gm.soundBtn,
                              scene.controls.at("storeOpenBtn")};
  // The wordmark has no field in the controller and no entry among the controls used here, so it
  // is found by its name among the menu's children.
  for (size_t i = 0; i < gm.menuUI->childCount(); ++i)
    if (gm.menuUI->child(i)->name == "Wordmark") parts.push_back(gm.menuUI->child(i));
  for (SchoolBtn* b : gm.schoolBtns) {
    parts.push_back(b->element->child(0));  // the ring around the disc
    parts.push_back(b->element->child(2));  // the name under it
  }
  for (AlphaGroup* g : gm.challengeBtns) parts.push_back(g->element);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_TRUE(Inside(parts[i]->WorldRect())) << parts[i]->name;
    for (size_t j = i + 1; j < parts.size(); ++j) {
      // The ring and the name of one school button share that button as their parent, and they
      // belong together, so their pair is left out. The ring of one school against the name of
      // another is still compared, as their parents differ.
      if (parts[j]->parent() == parts[i]->parent() && parts[i]->parent()->Get<SchoolBtn>()) continue;
      EXPECT_FALSE(parts[i]->WorldRect().Overlaps(parts[j]->WorldRect())) << parts[i]->name << " and " << parts[j]->name;
    }
  }
}

// ---- tweens ----

TEST(Tweens, EveryTriggerEndsAtItsRestAndTouchesOnlyTheEffectChannels) {
  // "LineOut" and "Disapare" are the two that end unseen, and they do so differently: the first
  // rests with both alpha and reveal at 0, the second fades out with reveal still at 1. The others
  // must end fully shown.
  const struct {
    const char* trigger;
    float alpha, reveal;  // the state each one rests in
  } cases[] = {{"Highlight", 1, 1}, {"Blink", 1, 1}, {"Default", 1, 1}, {"LineIn", 1, 1},
               {"LineOut", 0, 0},   {"Disapare", 0, 1}, {"In", 1, 1}};
  for (Shape shape : {Shape::Ring, Shape::RoundedRect}) {
    for (const auto& c : cases) {
      Element e("Tweened");
      e.SetActive(true);
      Image& img = e.Add<Image>();
      img.shape = shape;
      img.color = {0.2f, 0.4f, 0.6f, 1};
      Label& label = e.Add<Label>();
      label.text = "42";
      Animator& a = e.Add<Animator>();
      tweens::AddClips(a, {c.trigger});
      e.fx.alpha = 0.3f;  // an interrupted tween left this behind
      e.fx.scale = 1.4f;
      a.SetTrigger(c.trigger);
      bool sawMotion = false;
      // At most 120 steps of 1/60 second, so a clip has two seconds to finish. The bound keeps a
      // clip that never stops from hanging the test, and the check for Playing after the loop then
      // reports it.
      for (int i = 0; i < 120 && a.Playing(); ++i) {
        a.Advance(1.0f / 60);
        sawMotion = sawMotion || e.fx.scale != 1 || e.fx.alpha != 1 || e.fx.reveal != 1 || e.fx.flash.a != 0;
      }
      EXPECT_FALSE(a.Playing()) << c.trigger;
      EXPECT_TRUE(sawMotion) << c.trigger;
      EXPECT_FLOAT_EQ(e.fx.scale, 1) << c.trigger;
      EXPECT_FLOAT_EQ(e.fx.alpha, c.alpha) << c.trigger;
      EXPECT_FLOAT_EQ(e.fx.reveal, c.reveal) << c.trigger;
      EXPECT_FLOAT_EQ(e.fx.flash.a, 0) << c.trigger;
      EXPECT_EQ(e.fx.offset, Vec2{}) << c.trigger;
      // The tween may work through fx alone. The image's colour, the label's text and the active
      // flag belong to the game, which could have changed them during the motion, so a clip that
      // wrote to them would undo the game's own change.
      EXPECT_EQ(img.color, (Color{0.2f, 0.4f, 0.6f, 1})) << c.trigger;
      EXPECT_EQ(label.text, "42");
      EXPECT_TRUE(e.activeSelf());
    }
  }
}

TEST(Tweens, LineInDrawsARingInFromNothing) {
  Element e("Ring");
  e.Add<Image>().shape = Shape::Ring;
  Animator& a = tweens::Animate(e, {"LineIn"});
  a.SetTrigger("LineIn");
  // Checked before any Advance: setting the trigger must already apply the clip's first frame, or
  // the full ring would flash up for one frame before it is drawn in.
  EXPECT_FLOAT_EQ(e.fx.reveal, 0);
  a.Advance(0.1f);
  EXPECT_GT(e.fx.reveal, 0);
  EXPECT_LT(e.fx.reveal, 1);
}

TEST(Tweens, DelayedHoldsTheFirstFrameUntilItsTime) {
  Element e("Late");
  Animator& a = e.Add<Animator>();
  a.clips["In"] = tweens::Delayed(tweens::In(), 0.5f);
  a.SetTrigger("In");
  // 25 steps of 1/60 are about 0.42 seconds, still short of the half second delay, so the element
  // stays at the clip's first frame with alpha 0. The 60 steps after that bring it to about 1.42
  // seconds, which leaves the clip itself some 0.9 seconds to end.
  for (int i = 0; i < 25; ++i) a.Advance(1.0f / 60);
  EXPECT_FLOAT_EQ(e.fx.alpha, 0);
  for (int i = 0; i < 60; ++i) a.Advance(1.0f / 60);
  EXPECT_FLOAT_EQ(e.fx.alpha, 1);
}

// ---- sounds ----

float Peak(const AudioClip& c) {
  float m = 0;
  for (size_t i = 0; i < c.length(); ++i) m = std::max(m, std::fabs(c.Sample(i)));
  return m;
}

// Music track `t` made whole, as a clip.
ClipPtr WholeTrack(size_t t) {
  return AudioClip::Of(sounds::MusicTracks()[t].clip->name(), sounds::WholeMusicTrack(t), sounds::MusicTracks()[t].clip->tail());
}

// How loud a clip is within its first and last quarter millisecond: a clip that starts or
// stops at full level clicks.
float EdgeLevel(const AudioClip& c) {
  const size_t n = c.length(), edge = std::min<size_t>(n, 11);
  float level = 0;
  for (size_t i = 0; i < edge; ++i) level = std::max({level, std::fabs(c.Sample(i)), std::fabs(c.Sample(n - 1 - i))});
  return level;
}

TEST(Sounds, EveryEffectTheGamePlaysIsThereWithCleanClips) {
  sounds::SynthesizeAll();
  const auto& table = sounds::EffectTable();
  for (std::string_view name : kEffectNames) {
    auto it = std::find_if(table.begin(), table.end(), [&](const AudioClips& e) { return e.name == name; });
    ASSERT_NE(it, table.end()) << name;
    ASSERT_FALSE(it->clip.empty()) << name;
    EXPECT_GT(it->volume, 0) << name;
    EXPECT_LE(it->volume, 1) << name;
    for (const ClipPtr& clip : it->clip) {
      ASSERT_TRUE(clip && clip->Ready() && clip->length() > 0) << name;
      EXPECT_GT(Peak(*clip), 0.3f) << name;
      EXPECT_LE(Peak(*clip), 1.0f) << name;
      EXPECT_LT(EdgeLevel(*clip), 0.1f) << name << ": a click at an end";
      EXPECT_LT(clip->Length(), 2.5f) << name;
    }
  }
}

TEST(Sounds, TheChainClimbsAScaleAndStepsBackDown) {
  const auto& table = sounds::EffectTable();
  auto entry = [&](const std::string& name) {
    return *std::find_if(table.begin(), table.end(), [&](const AudioClips& e) { return e.name == name; });
  };
  // A chain of every slot asks "DoRe" up to index slots − 2 and "DoReR" up to slots − 1.
  EXPECT_EQ(entry("DoRe").clip.size(), static_cast<size_t>(kNumberSlots + kSignSlots));
  EXPECT_EQ(entry("DoReR").clip.size(), static_cast<size_t>(kNumberSlots + kSignSlots));
  for (int i = 1; i < sounds::kChainVariants; ++i) EXPECT_GT(sounds::DoReNote(i), sounds::DoReNote(i - 1));
  // Stepping back from a chain of k buttons (index k − 1) plays the note of the button now last.
  for (int k = 3; k <= sounds::kChainVariants; ++k)
    EXPECT_EQ(sounds::DoReRNote(k - 1), sounds::DoReNote(k - 3)) << k;
}

// How loud a clip sounds played at `volume`: the RMS of its loudest 100 ms, in dB under full
// scale. A short effect is heard by its onset, a long one by its loudest part.
double LoudnessDb(const AudioClip& c, float volume) {
  const size_t window = kSampleRate / 10, hop = window / 4;
  double loudest = 0;
  for (size_t start = 0; start < c.length(); start += hop) {
    double sum = 0;
    const size_t end = std::min(c.length(), start + window);
    for (size_t i = start; i < end; ++i) sum += double(c.Sample(i)) * c.Sample(i);
    loudest = std::max(loudest, sum / double(window));
  }
  return 10 * std::log10(loudest) + 20 * std::log10(volume);
}

// Every effect within 3 dB of a chain note, as played (its volume and the pool's), and the music
// under all of them: a tap's "Fail" no louder than the notes of a chain.
TEST_F(SceneTest, EveryEffectIsAboutAsLoudAsAChainNoteAndTheMusicIsUnder) {
  sounds::SynthesizeAll();
  const MakeNoise& noise = *gm.element->Get<MakeNoise>();
  const GiveMeTheMusic& music = *gm.element->Get<GiveMeTheMusic>();
  auto played = [&](const AudioClips& e, const ClipPtr& clip) { return LoudnessDb(*clip, e.volume * noise.sfxVolume); };
  const AudioClips& chain = *std::find_if(noise.AudioList.begin(), noise.AudioList.end(),
                                          [](const AudioClips& e) { return e.name == "DoRe"; });
  double note = 0;
  for (const ClipPtr& clip : chain.clip) note += played(chain, clip) / double(chain.clip.size());
  double quietest = 0;
  for (const AudioClips& e : noise.AudioList)
    for (const ClipPtr& clip : e.clip) {
      const double db = played(e, clip);
      EXPECT_NEAR(db, note, 3) << clip->name();
      quietest = std::min(quietest, db);
    }
  for (size_t t = 0; t < music.musics.size(); ++t) {
    const MusicClips& track = music.musics[t];
    const double db = LoudnessDb(*WholeTrack(t), track.volume * music.musicVolume);
    EXPECT_LT(db, quietest - 6) << track.clip->name();
  }
}

TEST(Sounds, MusicTracksAreAboutAMinuteAndFadeAtBothEnds) {
  sounds::SynthesizeAll();
  const auto& tracks = sounds::MusicTracks();
  ASSERT_GE(tracks.size(), 3u);
  for (size_t t = 0; t < tracks.size(); ++t) {
    ASSERT_TRUE(tracks[t].clip);
    const ClipPtr whole = WholeTrack(t);
    EXPECT_EQ(whole->length(), tracks[t].clip->length());
    EXPECT_GT(whole->Length(), 45);
    EXPECT_LT(whole->Length(), 75);
    EXPECT_LE(Peak(*whole), 1.0f);
    EXPECT_LT(EdgeLevel(*whole), 0.01f);
  }
  // Synthesized once per process: a second game shares the same clips.
  EXPECT_EQ(sounds::MusicTracks()[0].clip, tracks[0].clip);
}

// The music is made as it plays, between the device's blocks. Read so, a track sounds sample
// for sample as the track made whole, with no sample missed: from its start (its head, then
// the ring), when it follows itself (its tail read from the ring while its head plays again),
// and when it is stopped partway (the fade over its tail).
TEST(Sounds, MusicMadeAsItPlaysSoundsAsTheTrackMadeWhole) {
  sounds::SynthesizeAll();
  const auto& tracks = sounds::MusicTracks();
  constexpr int kBlock = 512;
  for (size_t t = 0; t < tracks.size(); ++t) {
    const ClipPtr& streamed = tracks[t].clip;
    ASSERT_TRUE(streamed->Ready());
    const ClipPtr whole = WholeTrack(t);
    Playback made, kept;
    std::vector<float> heard(kBlock), expected(kBlock);
    auto play = [&] {
      made.Play(streamed, false);
      kept.Play(whole, false);
    };
    play();
    const size_t secondsOfBlocks = kSampleRate / kBlock;
    size_t second = 0, stopped = SIZE_MAX / 2;  // the blocks at which the second play began and it stopped
    for (size_t block = 0; block < stopped + 3 * secondsOfBlocks; ++block) {
      std::fill(heard.begin(), heard.end(), 0.0f);
      std::fill(expected.begin(), expected.end(), 0.0f);
      made.Render(heard.data(), kBlock, 1, 1, false);
      kept.Render(expected.data(), kBlock, 1, 1, false);
      ASSERT_EQ(heard, expected) << streamed->name() << ", block " << block;
      sounds::SynthesizeAll();
      if (!made.IsPlaying() && second == 0) {
        play();
        second = block;
      }
      if (second > 0 && block == second + 20 * secondsOfBlocks) {
        made.Stop();
        kept.Stop();
        stopped = block;
      }
    }
    EXPECT_EQ(streamed->SamplesMissed(), 0u) << streamed->name();
  }
}

// ---- text fit, measured with the game's real font ----

class TextFit : public SceneTest {
 protected:
  // Without its fonts the painter cannot give widths that mean anything, so the tests are skipped
  // with the painter's own error as the reason. A skip in SetUp also keeps the test's body from
  // running.
  void SetUp() override {
    ASSERT_NE(screen_.painter(), nullptr);
    if (!screen_.painter()->fontsLoaded()) GTEST_SKIP() << screen_.painter()->error();
  }
  // Takes the size and weight from the label but the text from the caller, so a string the scene
  // doesn't show yet can be tried without changing the label.
  Vec2 Measure(const Label& l, const std::string& text) { return screen_.painter()->MeasureText(text, l.fontSize, l.bold); }

  // Hides the base fixture's member of the same name, which holds the logical size. The scene is
  // still built with that one, on the default portrait screen, while screen_ in this class means
  // the painter's surface.
  SoftwareScreen screen_;
};

TEST_F(TextFit, LongestTextsFitTheirBoxes) {
  Tabela* board = gm.firstRow->child(0)->Get<Tabela>();
  const std::string pi = "\xCF\x80";
  const struct {
    const char* what;
    Label* label;
    std::string text;
    float width;  // the room it has
  } cases[] = {
      {"five-character target", board->scoreText, "-2592", board->element->size.x - 8},
      {"board time with hours", board->timeText, "1:15:00", board->circle->element->size.x - 16},
      {"reward", board->piCountText, "+12" + pi, board->circle->element->size.x - 16},
      {"partial formula", board->formulText, "9X9X9...", board->element->size.x - 8},
      {"longest title + CHALLENGE", gm.schoolNameText, "Mathematician Academy CHALLENGE", gm.schoolNameText->element->size.x},
      {"exam title", gm.examSchoolName, "Mathematician", gm.examSchoolName->element->size.x},
      {"exam counter", gm.examCounter, "Challenge", gm.examCounter->element->size.x},
      {"timer with hours", gm.timerText, "10:59:59", gm.timerText->element->size.x},
      {"longest praise word", gm.temenni->Get<Label>(), "WONDERFUL", gm.temenni->size.x},
      {"grade", gm.derece->child(0)->Get<Label>(), "A+", gm.derece->size.x - 24},
      {"finish time with hours", gm.finishTime->child(0)->Get<Label>(), "10:59:59", gm.finishTime->size.x},
      {"hint price", gm.piCribPriceTexts[0], "90 " + pi, gm.piCribPriceTexts[0]->element->size.x},
      {"hint formula", gm.cheatFormul, "9X9X9X9...", gm.cheatFormul->element->size.x},
      {"graduation name", gm.graduateSname, "Mathematician\nAcademy", gm.graduateSname->element->size.x},
      {"pi balance", gm.piCounts[0], "99999 " + pi, gm.piCounts[0]->element->size.x},
      {"school name", gm.schoolBtns[3]->element->child(2)->Get<Label>(), "Mathematician",
       gm.schoolBtns[3]->element->child(2)->size.x},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.label, nullptr) << c.what;
    // Shown as the game shows it: the dressing sizes some texts to what they say.
    c.label->text = c.text;
    scene.dressing->Present();
    Vec2 size = Measure(*c.label, c.text);
    EXPECT_LE(size.x, c.width) << c.what << ": " << c.text;
    EXPECT_LE(size.y, c.label->element->size.y + 40) << c.what;
  }
}

// Every text the scene is built with (captions, titles, notes) fits the box it is laid out in.
TEST_F(TextFit, EveryFixedTextFitsItsBox) {
  int checked = 0;
  ForEachElement(world.root(), [&](Element& e) {
    const Label* l = e.Get<Label>();
    // Returns from the lambda alone, so the walk goes on with the next element. Labels whose text
    // is still empty are left out and not counted.
    if (!l || l->text.empty()) return;
    Vec2 size = Measure(*l, l->text);
    EXPECT_LE(size.x, e.size.x) << e.name << ": " << l->text;
    ++checked;
  });
  // Guards against a walk that finds nothing: without the count, a scene with no texts in it would
  // pass.
  EXPECT_GT(checked, 20);
}

}  // namespace
