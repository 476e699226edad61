#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/painter.hpp"
#include "platform/world.hpp"
#include "support/recording_painter.hpp"

namespace {

// Where the renderer draws an element: its parents' pulses scale and move it, offsets shift it.
TEST(Element, TheDrawnRectCarriesTheEffectsOfTheElementAndItsParents) {
  World world;
  Element* panel = world.Create("Panel");  // its centre at the root's, (360, 640)
  panel->fx.scale = 2;
  Element* button = panel->AddChild("Button");
  button->localPosition = {50, 0, 0};
  button->size = {40, 20};
  button->fx.offset = {0, 10};
  EXPECT_FLOAT_EQ(button->WorldRect().Center().x, 410);  // what the game set, without effects
  // Across, the panel's scale turns the button's 50 into 100, so 360 + 100 = 460, and its 40 × 20
  // into 80 × 40. Down, the button's own offset of 10 counts as it stands, 640 + 10 = 650: the
  // parent's scale must not double it.
  const Rect drawn = button->DrawnRect();
  EXPECT_FLOAT_EQ(drawn.Center().x, 460);
  EXPECT_FLOAT_EQ(drawn.Center().y, 650);
  EXPECT_FLOAT_EQ(drawn.w, 80);
  EXPECT_FLOAT_EQ(drawn.h, 40);
}

// Right to left, a bar's parts stand mirrored about its centre wherever the game places, hits or
// draws them, its labels align from the other side and read as right-to-left paragraphs, its
// play icon points left, and a part kept left to right inside it (a formula) keeps its own
// order, its paragraphs and its icon's way.
TEST(Element, ARightToLeftElementMirrorsItsChildrenAndTheirLabels) {
  World world;
  world.root().direction = LayoutDirection::kRightToLeft;
  Element* bar = world.Create("Bar");  // its centre at the root's, (360, 640)
  bar->localPosition = {-100, 0, 0};   // stands 100 to the right
  Element* counter = bar->AddChild("Counter");
  counter->localPosition = {-200, 0, 0};
  counter->size = {100, 40};
  Label& caption = counter->Add<Label>();
  caption.text = "caption";
  caption.align = TextAlign::Left;
  Element* formula = bar->AddChild("Formula");
  formula->direction = LayoutDirection::kLeftToRight;
  formula->localPosition = {50, 0, 0};
  Element* first = formula->AddChild("First");
  first->localPosition = {-30, 0, 0};
  first->size = {20, 20};
  first->Add<Label>().text = "2";
  Element* last = formula->AddChild("Last");
  last->localPosition = {30, 0, 0};
  last->size = {20, 20};
  Label& lastText = last->Add<Label>();
  lastText.text = "5";
  lastText.align = TextAlign::Left;
  for (Element* parent : {bar, formula}) {
    Element* play = parent->AddChild("Play");
    play->size = {40, 40};
    play->Add<Image>().shape = Shape::IconPlay;
  }

  EXPECT_FLOAT_EQ(bar->WorldPosition().x, 460);
  EXPECT_FLOAT_EQ(counter->WorldRect().Center().x, 660);
  EXPECT_FLOAT_EQ(counter->DrawnRect().Center().x, 660);
  EXPECT_TRUE(counter->HitTest({700, 640}));
  EXPECT_FLOAT_EQ(formula->WorldPosition().x, 410);
  EXPECT_LT(first->WorldPosition().x, last->WorldPosition().x);
  // Placed as laid out (a builder, the layout) or where another part is in the world (a note
  // over the result), a part lands where it is asked to.
  counter->SetLayoutPosition({60, 700});
  EXPECT_FLOAT_EQ(counter->LayoutPosition().x, 60);
  EXPECT_FLOAT_EQ(counter->WorldPosition().x, 660);
  counter->SetWorldPosition({660, 640});
  EXPECT_FLOAT_EQ(counter->WorldPosition().x, 660);
  EXPECT_FLOAT_EQ(counter->localPosition.x, -200);

  RecordingPainter painter;
  RenderScene(world.root(), painter, {});
  ASSERT_EQ(painter.Drawn(), (std::vector<std::string>{"caption", "2", "5"}));
  EXPECT_FLOAT_EQ(painter.calls[0].at.x, 710);  // aligned to the counter's right end
  EXPECT_FLOAT_EQ(painter.calls[1].at.x, 380);
  EXPECT_FLOAT_EQ(painter.calls[2].at.x, 430);  // left aligned, as the formula reads
  EXPECT_TRUE(painter.calls[0].rightToLeft);
  EXPECT_FALSE(painter.calls[1].rightToLeft);
  EXPECT_FALSE(painter.calls[2].rightToLeft);
  ASSERT_EQ(painter.polygons.size(), 2u);
  const auto pointsLeft = [](const std::vector<Vec2>& triangle, float centreX) {
    float left = centreX, right = centreX;
    for (Vec2 p : triangle) left = std::min(left, p.x), right = std::max(right, p.x);
    return centreX - left > right - centreX;  // its tip reaches further than its base
  };
  EXPECT_FALSE(pointsLeft(painter.polygons[0], 410));  // the formula's, drawn first
  EXPECT_TRUE(pointsLeft(painter.polygons[1], 460));
}

// A late step sees the frame's animations where they left the scene.
TEST(Element, LateUpdatesRunAfterTheFramesAnimations) {
  // Both steps record the same field, so the two lists show on which side of the animation each
  // one ran.
  struct Watch : Behaviour {
    std::vector<float> updates, lateUpdates;
    void Update() override { updates.push_back(element->fx.alpha); }
    void LateUpdate() override { lateUpdates.push_back(element->fx.alpha); }
  };
  World world;
  Element* e = world.Create("Fading");
  Animator& animator = e->Add<Animator>();
  animator.clips["Out"] = {1.0f, [](Element& el, float t) { el.fx.alpha = 1 - t; }, {}};
  Watch& watch = e->Add<Watch>();
  animator.SetTrigger("Out");
  world.Frame(0.1f, {});
  // Update ran before the clip moved, so it saw the untouched alpha of 1; the late step sees 1 -
  // 0.1, a tenth of the way into a clip of length 1.
  EXPECT_EQ(watch.updates, std::vector<float>{1});
  ASSERT_EQ(watch.lateUpdates.size(), 1u);
  EXPECT_NEAR(watch.lateUpdates[0], 0.9f, 1e-5f);
}

// The presentation step sees what the frame's press did, before the frame is drawn.
TEST(Element, ThePresentationStepFollowsTheFramesPressesAndSequences) {
  struct Watch : Behaviour {
    const bool* state = nullptr;
    std::vector<bool> seen;
    void Present() override { seen.push_back(*state); }
  };
  World world;
  bool pressed = false, sequenced = false;
  Element* button = world.Create("Button");
  button->size = {100, 100};
  button->Add<Button>().onPress = [&] { pressed = true; };
  Watch& press = button->Add<Watch>();
  press.state = &pressed;
  Watch& sequence = button->Add<Watch>();
  sequence.state = &sequenced;
  world.sequences.Start([](bool& done) -> Sequence {
    co_await Wait{0.01f};
    done = true;
  }(sequenced));
  InputState down{};
  down.pointerPresent = down.pointerDown = down.pointerHeld = true;
  down.pointer = button->WorldPosition().xy();
  world.Frame(0.016f, down);
  InputState up = down;
  up.pointerDown = up.pointerHeld = false;
  up.pointerUp = true;
  world.Frame(0.016f, up);
  EXPECT_EQ(press.seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(sequence.seen, (std::vector<bool>{true, true}));
}

TEST(Element, ActiveInHierarchyFollowsTheParents) {
  World world;
  Element* panel = world.Create("Panel");
  Element* row = panel->AddChild("Row");
  Element* cell = row->AddChild("Cell");
  EXPECT_TRUE(cell->activeInHierarchy());

  panel->SetActive(false);
  // Switching a parent off leaves the cell's own flag alone, so the cell returns once its parents
  // do.
  EXPECT_TRUE(cell->activeSelf());
  EXPECT_FALSE(cell->activeInHierarchy());
  EXPECT_FALSE(row->activeInHierarchy());

  panel->SetActive(true);
  row->SetActive(false);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_FALSE(cell->activeInHierarchy());

  row->SetActive(true);
  EXPECT_TRUE(cell->activeInHierarchy());
}

// The centre is relative to the parent: it is a world position under the fixture's origin, while
// {0, 0} under another element means that element's centre.
Element* Square(Element* parent, const std::string& name, Vec2 centre, float side) {
  Element* e = parent->AddChild(name);
  e->localPosition = {centre.x, centre.y, 0};
  e->size = {side, side};
  return e;
}

// A pointer that merely hovers: the down, held and up flags are left for the caller to set.
InputState PointerAt(Vec2 p) {
  InputState in;
  in.pointerPresent = true;
  in.pointer = p;
  return in;
}

// Elements are placed under a parent at the world origin so that local and world positions agree.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    origin_ = world_.Create("Origin");
    // The root's centre is at half the logical size, so moving back by that much lands on (0, 0).
    origin_->localPosition = {-kLogicalWidth / 2, -kLogicalHeight / 2, 0};
  }
  World world_;
  Element* origin_ = nullptr;
};

TEST_F(PointerTest, HitCallbacksReachOnlyEnabledActiveAreasUnderThePointer) {
  std::vector<std::string> calls;
  auto area = [&](Element* e) {
    HitArea& h = e->Add<HitArea>();
    // The element is captured by value because the parameter is gone once the lambda returns, long
    // before a frame runs the callback.
    h.onPointerOver = [&calls, e] { calls.push_back(e->name); };
    return &h;
  };
  // Wider than a control's least touch size, so that the corners lie outside a circle's.
  area(Square(origin_, "under", {100, 100}, 200));
  area(Square(origin_, "elsewhere", {400, 400}, 200));
  area(Square(origin_, "disabled", {100, 100}, 200))->enabled = false;
  Element* hiddenParent = origin_->AddChild("hidden parent");
  hiddenParent->SetActive(false);
  area(Square(hiddenParent, "under a hidden parent", {100, 100}, 200));
  // The point is 80 × √2 ≈ 113 from the centre, beyond the radius of 100.
  Element* round = Square(origin_, "circle corner", {100, 100}, 200);
  round->hitShape = HitShape::Circle;  // (180, 180) is inside the square but outside the circle
  area(round);

  world_.Frame(0.016f, PointerAt({180, 180}));
  EXPECT_EQ(calls, std::vector<std::string>{"under"});

  calls.clear();
  world_.Frame(0.016f, {});  // no pointer: no finger on the glass
  EXPECT_TRUE(calls.empty());

  // A panel drawn over the area takes the pointer; an area drawn on the panel still gets it.
  Element* panel = Square(origin_, "panel", {100, 100}, 300);
  panel->Add<Image>().raycastTarget = true;
  // (100, 100) also lies inside "under" and the circle, so their absence from the calls shows that
  // the panel blocks them.
  area(Square(panel, "on the panel", {0, 0}, 50));
  world_.Frame(0.016f, PointerAt({100, 100}));
  EXPECT_EQ(calls, std::vector<std::string>{"on the panel"});
}

TEST_F(PointerTest, ATouchSizeGrowsTheAreaThatTakesThePointerAboutItsCentre) {
  Element* half = origin_->AddChild("half");
  half->localScale = {0.5f, 0.5f, 1};
  Element* pill = half->AddChild("pill");
  pill->localPosition = {400, 400, 0};  // (200, 200) in the world
  pill->size = {160, 40};
  pill->touchSize = 100;
  Rect r = pill->HitRect();
  EXPECT_FLOAT_EQ(r.x, 160);  // the width stays drawn: 160 × 0.5 is more than 100 × 0.5
  // The touch size scales with the parent: 100 × 0.5 = 50 beats the drawn height of 20, so the top
  // is 200 - 25 = 175.
  EXPECT_FLOAT_EQ(r.y, 175);
  EXPECT_FLOAT_EQ(r.w, 80);
  EXPECT_FLOAT_EQ(r.h, 50);
  EXPECT_TRUE(pill->HitTest({200, 178}));   // beyond the drawn edge (190), inside the touch size
  EXPECT_FALSE(pill->HitTest({200, 172}));
  EXPECT_FALSE(pill->HitTest({158, 200}));

  Element* round = Square(origin_, "round", {500, 500}, 40);
  round->hitShape = HitShape::Circle;
  round->touchSize = 100;
  // The grown circle has a radius of 50: 49 below the centre is inside, while (540, 540) is about
  // 56.6 away.
  EXPECT_TRUE(round->HitTest({500, 549}));
  EXPECT_FALSE(round->HitTest({540, 540}));  // in the grown square, outside its circle
}

TEST_F(PointerTest, EveryControlTakesAFingertipWhateverItsDrawnSize) {
  Element* button = Square(origin_, "button", {100, 100}, 40);
  button->Add<Button>();
  Element* area = Square(origin_, "area", {300, 100}, 40);
  area->Add<HitArea>();
  Element* wide = Square(origin_, "wide", {500, 100}, 40);
  // Set before the button is added, so this also checks that adding a control keeps a larger touch
  // size.
  wide->touchSize = 150;
  wide->Add<Button>();
  Element* picture = Square(origin_, "picture", {100, 300}, 40);
  picture->Add<Image>();
  EXPECT_FLOAT_EQ(button->HitRect().w, kLeastTouch);
  EXPECT_FLOAT_EQ(area->HitRect().h, kLeastTouch);
  EXPECT_FLOAT_EQ(wide->HitRect().w, 150);
  EXPECT_FLOAT_EQ(picture->HitRect().w, 40);  // no control: only what is drawn
}

struct TapCase {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  std::string name;
  Vec2 down, up;
  bool panelOver = false;
  bool groupInteractable = true;
  bool pressed;
};

class ButtonTap : public PointerTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTap, PressesOnATapThatStartsAndEndsOnIt) {
  const TapCase c = GetParam();
  Element* group = origin_->AddChild("group");
  group->Add<AlphaGroup>().interactable = c.groupInteractable;
  int presses = 0;
  // The button spans 150 to 250 both ways, so (230, 180) is still on it and (400, 200) is off. The
  // panel is added later, under the same origin, to lie over it.
  Square(group, "button", {200, 200}, 100)->Add<Button>().onPress = [&] { ++presses; };
  if (c.panelOver) Square(origin_, "panel", {200, 200}, 400)->Add<Image>().raycastTarget = true;

  InputState down = PointerAt(c.down);
  down.pointerDown = down.pointerHeld = true;
  world_.Frame(0.016f, down);
  InputState up = PointerAt(c.up);
  up.pointerUp = true;
  world_.Frame(0.016f, up);
  EXPECT_EQ(presses, c.pressed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ButtonTap,
    ::testing::Values(TapCase{"on_the_button", {200, 200}, {230, 180}, false, true, true},
                      TapCase{"released_off_it", {200, 200}, {400, 200}, false, true, false},
                      TapCase{"pressed_off_it", {400, 200}, {200, 200}, false, true, false},
                      TapCase{"under_a_blocking_panel", {200, 200}, {200, 200}, true, true, false},
                      TapCase{"in_a_group_that_takes_no_presses", {200, 200}, {200, 200}, false, false, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

TEST(AnimatorTest, KeepsTheLatestTriggersOnly) {
  World world;
  Animator& animator = world.Create("Label")->Add<Animator>();
  // Ten more triggers than the history holds, so "0" to "9" must fall out and "10" becomes the
  // oldest. None has a clip, and no frame runs: SetTrigger alone has to record them.
  for (size_t i = 0; i < Animator::kHistoryLength + 10; ++i) animator.SetTrigger(std::to_string(i));
  // Stops the test on a wrong size, since front and back need a history that is not empty.
  ASSERT_EQ(animator.history.size(), Animator::kHistoryLength);
  EXPECT_EQ(animator.history.front(), "10");
  EXPECT_EQ(animator.history.back(), std::to_string(Animator::kHistoryLength + 9));
  EXPECT_EQ(animator.lastTrigger, animator.history.back());
}

}  // namespace

// ---- a closing fade: drawn easing out after the element is hidden, hidden at once for the rest ----

class ClosingFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_ = world_.Create("Panel");
    panel_->size = {400, 300};
    panel_->Add<ClosingFade>().duration = 0.15f;
    Label& title = panel_->AddChild("Title")->Add<Label>();
    title.text = "TITLE";
    Element* close = panel_->AddChild("Close");
    close->size = {100, 100};
    close->Add<Button>().onPress = [this] { ++presses_; };
  }
  // The alpha the panel's title is drawn with this frame; 0 when it is not drawn.
  float TitleAlpha() {
    RecordingPainter painter;
    RenderScene(world_.root(), painter, {0, 0, 0, 1});
    return painter.AlphaOf("TITLE");
  }
  void Frame(InputState input = {}) { world_.Frame(0.05f, input); }
  InputState Tap(bool down) {
    InputState in;
    in.pointerPresent = true;
    in.pointer = panel_->WorldRect().Center();
    (down ? in.pointerDown : in.pointerUp) = true;
    return in;
  }
  World world_;
  Element* panel_ = nullptr;
  int presses_ = 0;
};

TEST_F(ClosingFadeTest, AHiddenPanelIsDrawnFadingOutWhileInputAlreadyTakesItAsHidden) {
  Frame();
  ASSERT_FLOAT_EQ(TitleAlpha(), 1);
  panel_->SetActive(false);
  Frame();
  std::vector<float> drawn{TitleAlpha()};
  EXPECT_FLOAT_EQ(drawn.back(), 1) << "the frame it closes in still shows it whole";
  EXPECT_TRUE(panel_->Get<ClosingFade>()->Running());
  Frame(Tap(true));
  drawn.push_back(TitleAlpha());
  Frame(Tap(false));
  drawn.push_back(TitleAlpha());
  EXPECT_EQ(presses_, 0) << "a closing panel takes no presses";
  Frame();
  drawn.push_back(TitleAlpha());
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_LT(drawn[i], drawn[i - 1]) << "frame " << i;
  EXPECT_GT(drawn[2], 0) << "still drawn 0.1 s after it closed";
  EXPECT_FLOAT_EQ(drawn.back(), 0) << "gone after its 0.15 s";
  EXPECT_FALSE(panel_->Get<ClosingFade>()->Running());
}

TEST_F(ClosingFadeTest, ShownAgainItIsDrawnWholeAtOnce) {
  Frame();
  panel_->SetActive(false);
  Frame();
  Frame();
  panel_->SetActive(true);
  EXPECT_FALSE(panel_->Get<ClosingFade>()->Running());
  EXPECT_FLOAT_EQ(TitleAlpha(), 1);
}

// What was never on the screen does not fade out: a panel hidden under a hidden screen, or
// shown and hidden again within one frame.
TEST_F(ClosingFadeTest, WhatTheLastFrameDidNotShowDoesNotFadeOut) {
  Element* screen = world_.Create("Screen");
  Element* inner = screen->AddChild("Inner");
  inner->Add<ClosingFade>();
  inner->Add<Label>().text = "INNER";
  screen->SetActive(false);
  Frame();
  screen->SetActive(true);
  inner->SetActive(false);
  EXPECT_FALSE(inner->Get<ClosingFade>()->Running()) << "hidden under a hidden screen";

  panel_->SetActive(false);
  Frame();
  Frame();
  Frame();
  Frame();
  ASSERT_FALSE(panel_->Get<ClosingFade>()->Running());
  panel_->SetActive(true);
  panel_->SetActive(false);
  EXPECT_FALSE(panel_->Get<ClosingFade>()->Running()) << "shown and hidden within a frame";
  EXPECT_FLOAT_EQ(TitleAlpha(), 0);
}
