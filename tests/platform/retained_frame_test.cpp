// Frames drawn from the last one: what is drawn again when nothing, a little or a lot changes.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/components.hpp"
#include "platform/retained_frame.hpp"
#include "platform/world.hpp"

namespace {

// Keeps its picture and records what it is asked to draw, frame by frame: each call's kind, and
// in `drawn` its numbers too. With `keepsLayers`, it keeps a picture per layer id and content;
// with `apart` too, it composes them apart from its picture and records the layers moved. With
// `keepsUnderlay`, it keeps an underlay and records "save" and "restore".
class KeepingPainter : public Painter {
 public:
  std::vector<std::string> calls;  // of the last frame
  std::vector<std::string> drawn;  // the same with their numbers
  std::vector<Rect> areas;         // RedrawOnly's, in the last frame
  bool keeps = true;
  bool keepsLayers = false;
  bool apart = false;
  bool keepsUnderlay = false;
  bool places = false;  // shows its whole picture placed
  std::string placed;   // the last PlaceFrame's placement: "place" with its scales and origin
  std::vector<std::string> moved;  // in the last frame: "move" with the placement's scale and offset

  void Clear(Color) override { Note("clear"); }
  void FillRect(Rect r, Color c) override { Note("rect " + std::to_string(static_cast<int>(r.x)), {r.x, r.y, r.w, r.h, c.a}); }
  void FillRoundedRect(Rect r, float radius, Color c) override { Note("rounded", {r.x, r.y, r.w, r.h, radius, c.a}); }
  void FillCircle(Vec2 m, float radius, Color c) override { Note("circle", {m.x, m.y, radius, c.a}); }
  void StrokeArc(Vec2 m, float radius, float thick, float, float, Color c) override { Note("arc", {m.x, m.y, radius, thick, c.a}); }
  void Polyline(const std::vector<Vec2>&, float width, Color, Color) override { Note("line", {width}); }
  void FillPolygon(const std::vector<Vec2>&, Color) override { Note("polygon"); }
  void Text(const std::string& t, Vec2 at, float size, Color c, int, bool, bool) override { Note("text " + t, {at.x, at.y, size, c.a}); }
  Vec2 MeasureText(const std::string& t, float size, bool) override { return {size * 0.6f * static_cast<float>(t.size()), size}; }
  bool BeginGroup(float alpha, Rect) override {
    Note("group", {alpha});
    return true;
  }
  void EndGroup() override { Note("end group"); }
  LayerUse BeginLayer(uint64_t id, Rect, uint64_t content) override {
    if (!keepsLayers) return LayerUse::kUnsupported;
    Note("layer");
    const bool kept = pictures_.count(id) && pictures_[id] == content;
    pictures_[id] = content;
    return kept ? LayerUse::kKept : LayerUse::kDraw;
  }
  void EndLayer(const LayerPlacement& at) override { Note("end layer", {at.scale, at.offset.x, at.offset.y, at.alpha}); }
  void EndFrame() override { ended = true; }
  bool ComposesLayersApart() const override { return apart; }
  void MoveLayer(uint64_t, const LayerPlacement& at) override {
    Start();
    char move[64];
    std::snprintf(move, sizeof move, "move %.2f %.0f %.0f", at.scale, at.offset.x, at.offset.y);
    moved.push_back(move);
  }
  bool SaveUnderlay() override {
    if (keepsUnderlay) Note("save");
    return keepsUnderlay;
  }
  bool RestoreUnderlay() override {
    Note("restore");
    return true;
  }
  bool PlacesFrame() const override { return places; }
  void PlaceFrame(const FramePlacement& at) override {
    char place[64];
    std::snprintf(place, sizeof place, "place %.2f %.2f %.0f %.0f", at.scale.x, at.scale.y, at.origin.x, at.origin.y);
    placed = place;
  }
  bool RedrawOnly(Rect area) override {
    if (!keeps) return false;
    Start();
    areas.push_back(area);
    return true;
  }

  void Start() {
    if (!ended) return;
    calls.clear();
    drawn.clear();
    areas.clear();
    moved.clear();
    ended = false;
  }

 private:
  void Note(const std::string& call, std::vector<float> numbers = {}) {
    Start();
    calls.push_back(call);
    std::string full = call;
    for (float n : numbers) {
      char number[32];
      std::snprintf(number, sizeof number, " %.2f", n);
      full += number;
    }
    drawn.push_back(full);
  }
  bool ended = true;
  std::map<uint64_t, uint64_t> pictures_;
};

// The calls of a frame drawn in several areas, whatever the areas' order.
std::vector<std::string> Sorted(std::vector<std::string> calls) {
  std::sort(calls.begin(), calls.end());
  return calls;
}

class RetainedFrameTest : public ::testing::Test {
 protected:
  RetainedFrameTest() {
    left_ = Box("Left", {100, 100}, "7");
    right_ = Box("Right", {600, 1100}, "9");
  }
  // The root sits at the screen's centre; `at` is a screen point.
  static Vec3 At(Vec2 at) { return {at.x - kLogicalWidth / 2, at.y - kLogicalHeight / 2, 0}; }
  Element* Box(const std::string& name, Vec2 at, const std::string& number) {
    Element* e = world_.Create(name);
    e->localPosition = At(at);
    e->size = {80, 80};
    e->Add<Image>().shape = Shape::RoundedRect;
    Element* label = e->AddChild(name + "Number");
    label->size = {80, 80};
    label->Add<Label>().text = number;
    return e;
  }
  void Draw() { frame_.Render(world_.root(), painter_, {0, 0, 0, 1}); }
  // The calls of `count` frames drawn from one another, `step(k)` changing the scene before
  // frame k.
  std::vector<std::vector<std::string>> Frames(int count, const std::function<void(int)>& step) {
    RetainedFrame frame;
    std::vector<std::vector<std::string>> frames;
    for (int k = 0; k < count; ++k) {
      step(k);
      frame.Render(world_.root(), painter_, {0, 0, 0, 1});
      frames.push_back(painter_.calls);
    }
    return frames;
  }

  World world_;
  KeepingPainter painter_;
  RetainedFrame frame_;
  Element* left_;
  Element* right_;
};

TEST_F(RetainedFrameTest, TheFirstFrameIsDrawnWholeAndAnUnchangedOneNotAtAll) {
  Draw();
  EXPECT_TRUE(painter_.areas.empty());
  EXPECT_EQ(painter_.calls.front(), "clear");
  EXPECT_EQ(frame_.redrawn().size(), 1u);
  Draw();
  EXPECT_TRUE(painter_.calls.empty());
  EXPECT_TRUE(frame_.redrawn().empty());
}

// A changed number redraws its own area: the box under it and the number, not the other box.
TEST_F(RetainedFrameTest, AChangeRedrawsOnlyWhatReachesIntoItsArea) {
  Draw();
  left_->child(0)->Get<Label>()->text = "8";
  Draw();
  ASSERT_EQ(painter_.areas.size(), 1u);
  const Rect a = painter_.areas[0];
  EXPECT_TRUE(a.Contains({100, 100}));
  EXPECT_FALSE(a.Contains({600, 1100}));
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "rounded", "text 8"}));
}

// A box that moves away leaves its old place to be drawn again as well as its new one.
TEST_F(RetainedFrameTest, AMovedElementRedrawsWhereItWasAndWhereItIs) {
  Draw();
  left_->localPosition = At({300, 600});
  Draw();
  ASSERT_EQ(painter_.areas.size(), 2u);
  bool old = false, now = false;
  for (Rect a : painter_.areas) old |= a.Contains({100, 100}), now |= a.Contains({300, 600});
  EXPECT_TRUE(old && now);
}

// A fade changes the group's one call: everything in the group is drawn again, inside it.
TEST_F(RetainedFrameTest, AFadingGroupIsDrawnAgainWhole) {
  AlphaGroup& fade = left_->Add<AlphaGroup>();
  fade.alpha = 0.5f;
  Draw();
  fade.alpha = 0.6f;
  Draw();
  ASSERT_EQ(painter_.areas.size(), 1u);
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "group", "rounded", "text 7", "end group"}));
}

// Calls that repeat within a frame (the end of every group, two groups of one alpha) are
// matched in turn, so that a change inside one group leaves the other alone.
TEST_F(RetainedFrameTest, AChangeInOneOfTwoLikeGroupsLeavesTheOtherAlone) {
  left_->Add<AlphaGroup>().alpha = 0.5f;
  right_->Add<AlphaGroup>().alpha = 0.5f;
  Draw();
  left_->child(0)->Get<Label>()->text = "8";
  Draw();
  ASSERT_EQ(painter_.areas.size(), 1u);
  EXPECT_TRUE(painter_.areas[0].Contains({100, 100}));
  EXPECT_FALSE(painter_.areas[0].Contains({600, 1100}));
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "group", "rounded", "text 8", "end group"}));
}

// What an opaque screen drawn over the box hides is neither drawn nor redrawn when it changes;
// once the cover goes, the box shows as it is now.
TEST_F(RetainedFrameTest, WhatAnOpaqueCoverHidesIsNotDrawn) {
  Element* cover = world_.Create("Cover");
  cover->localPosition = At({360, 640});
  cover->size = {kLogicalWidth, kLogicalHeight};
  cover->Add<Image>().shape = Shape::Rect;
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "rect 0"}));
  left_->child(0)->Get<Label>()->text = "8";
  Draw();
  EXPECT_TRUE(painter_.calls.empty());
  cover->SetActive(false);
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "rounded", "text 8", "rounded", "text 9"}));
}

// Nothing shows past the screen's edge: what reaches beyond it under a cover that runs to the
// edge is hidden too, and a cover that stops short of the edge hides nothing that passes it.
TEST_F(RetainedFrameTest, ACoverThatRunsToTheScreensEdgeHidesWhatReachesPastIt) {
  left_->localPosition = At({20, 640});  // its box reaches past the left edge
  Element* cover = world_.Create("Cover");
  cover->Add<Image>().shape = Shape::Rect;
  const struct {
    float left;  // of the cover
    std::vector<std::string> drawn;
  } cases[] = {{0, {"clear", "rounded", "text 9", "rect 0"}}, {4, {"clear", "rounded", "text 7", "rounded", "text 9", "rect 4"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    cover->size = {kLogicalWidth - c.left, 400};
    cover->localPosition = At({(kLogicalWidth + c.left) / 2, 640});
    RetainedFrame fresh;
    fresh.Render(world_.root(), painter_, {0, 0, 0, 1});
    EXPECT_EQ(painter_.calls, c.drawn);
  }
}

// An opaque disc (a medal over the confetti behind it) hides what lies wholly inside it, and
// only that: a disc that leaves the box's corners out hides the number inside it and not the
// box, and a translucent one hides nothing.
TEST_F(RetainedFrameTest, AnOpaqueDiscHidesWhatLiesWhollyInsideIt) {
  Element* disc = world_.Create("Disc");
  disc->localPosition = At({100, 100});
  Image& face = disc->Add<Image>();
  face.shape = Shape::Circle;
  const struct {
    float diameter, alpha;
    std::vector<std::string> drawn;
  } cases[] = {
      {200, 1, {"clear", "rounded", "text 9", "circle"}},
      {120, 1, {"clear", "rounded", "rounded", "text 9", "circle"}},
      {200, 0.9f, {"clear", "rounded", "text 7", "rounded", "text 9", "circle"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diameter);
    disc->size = {c.diameter, c.diameter};
    face.color = {1, 1, 1, c.alpha};
    RetainedFrame fresh;
    fresh.Render(world_.root(), painter_, {0, 0, 0, 1});
    EXPECT_EQ(painter_.calls, c.drawn);
  }
}

// Something large moving over a screen that stands still (confetti over the graduation): once
// the frames' start has stood for two frames, one frame is drawn whole to keep it, and the
// frames after draw only what moves, over the copy, however the calls hidden beneath a cover come
// and go. A painter that keeps no underlay is not asked again.
TEST_F(RetainedFrameTest, AScreenBeneathWhatMovesIsKeptOnceAndDrawnFromTheCopy) {
  Element* cover = world_.Create("Cover");
  cover->localPosition = At({360, 300});
  cover->size = {kLogicalWidth, 600};
  cover->Add<Image>().shape = Shape::Rect;
  Element* spark = world_.Create("Spark");
  spark->size = {480, 480};
  spark->Add<Image>().shape = Shape::Circle;
  for (const bool keeps : {true, false}) {
    SCOPED_TRACE(keeps);
    painter_.keepsUnderlay = keeps;
    const auto frames = Frames(5, [&](int k) {
      spark->localPosition = At({360, 900 + 20.0f * static_cast<float>(k)});
      left_->child(0)->SetActive(k % 2 == 0);  // its number, beneath the cover
    });
    const std::vector<std::string> beneath{"clear", "rounded", "text 9", "rect 0"};
    std::vector<std::string> whole = beneath;
    if (keeps) whole.push_back("save");
    whole.push_back("circle");
    EXPECT_EQ(frames[2], whole);
    for (int k : {3, 4}) {
      SCOPED_TRACE(k);
      if (keeps)
        EXPECT_EQ(frames[k], (std::vector<std::string>{"restore", "circle"}));
      else
        EXPECT_EQ(std::count(frames[k].begin(), frames[k].end(), "rect 0"), 0);
    }
  }
}

// A screen pulse on a painter that shows its picture placed: the frame is drawn at rest and
// shown scaled, so a pulse draws nothing again and a change beneath it only its own area, at
// rest. Where something else shows (the boxes outside the pulse, when no cover of the pulse
// hides them), or the painter cannot place its picture, the frame is drawn scaled as the scene
// draws it.
TEST_F(RetainedFrameTest, AScreenPulseIsShownPlacedWhenAllThatShowsPulses) {
  Element* pulse = world_.Create("Pulse");
  pulse->Add<ScreenPulse>();
  Element* cover = pulse->AddChild("Cover");
  cover->size = {kLogicalWidth, kLogicalHeight};
  cover->Add<Image>().shape = Shape::Rect;
  Element* inside = pulse->AddChild("Inside");
  inside->localPosition = {-200, 300, 0};
  inside->size = {80, 80};
  inside->Add<Label>().text = "5";
  const Vec3 kPulsed{1.02f, 1.01f, 1};
  const struct {
    bool places, covered;
  } cases[] = {{true, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.places) + " " + std::to_string(c.covered));
    painter_.places = c.places;
    painter_.placed.clear();
    cover->SetActive(c.covered);
    inside->Get<Label>()->text = "5";
    pulse->localScale = {1, 1, 1};
    RetainedFrame frame;
    frame.Render(world_.root(), painter_, {0, 0, 0, 1});
    pulse->localScale = kPulsed;
    KeepingPainter scene;
    RenderScene(world_.root(), scene, {0, 0, 0, 1});
    frame.Render(world_.root(), painter_, {0, 0, 0, 1});
    if (!c.places || !c.covered) {
      EXPECT_EQ(painter_.placed, c.places ? "place 1.00 1.00 0 0" : "");
      RetainedFrame fresh;
      fresh.Render(world_.root(), painter_, {0, 0, 0, 1});
      EXPECT_EQ(painter_.drawn, scene.drawn);
      continue;
    }
    EXPECT_EQ(painter_.placed, "place 1.02 1.01 360 640");
    EXPECT_TRUE(painter_.calls.empty());
    inside->Get<Label>()->text = "6";
    frame.Render(world_.root(), painter_, {0, 0, 0, 1});
    EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "rect 0", "text 6"}));
    EXPECT_EQ(painter_.drawn.back(), "text 6 160.00 940.00 32.00 1.00");
    pulse->localScale = {1, 1, 1};
    frame.Render(world_.root(), painter_, {0, 0, 0, 1});
    EXPECT_EQ(painter_.placed, "place 1.00 1.00 0 0");
    EXPECT_TRUE(painter_.calls.empty());
  }
}

TEST_F(RetainedFrameTest, APainterThatLostItsPictureGetsTheWholeFrame) {
  Draw();
  painter_.keeps = false;
  left_->child(0)->Get<Label>()->text = "8";
  Draw();
  EXPECT_TRUE(painter_.areas.empty());
  EXPECT_EQ(painter_.calls.size(), 5u);  // clear, both boxes and both numbers
}

// A panel that pops in is one cached layer: once its picture is kept, moving it redraws where it
// was and where it is, composing the kept picture, and draws none of its calls again.
TEST_F(RetainedFrameTest, AMovingLayerRedrawsWhereItWasAndIsFromItsKeptPicture) {
  painter_.keepsLayers = true;
  left_->Add<CachedLayer>();
  left_->fx.offset = {0, 300};
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "layer", "rounded", "text 7", "end layer", "rounded", "text 9"}));
  left_->fx.offset = {0, 500};
  left_->fx.scale = 0.8f;
  Draw();
  // Where it was, only what lies beneath; where it is, the kept picture.
  EXPECT_EQ(Sorted(painter_.calls), (std::vector<std::string>{"clear", "clear", "end layer", "layer"}));
  ASSERT_EQ(painter_.areas.size(), 2u);
  bool old = false, now = false, other = false;
  for (Rect a : painter_.areas) old |= a.Contains({100, 400}), now |= a.Contains({100, 600}), other |= a.Contains({600, 1100});
  EXPECT_TRUE(old && now);
  EXPECT_FALSE(other);
  // Back at rest, it is drawn in place as any element is.
  left_->fx = Effects{};
  Draw();
  EXPECT_EQ(Sorted(painter_.calls), (std::vector<std::string>{"clear", "clear", "rounded", "text 7"}));
}

// A painter that keeps no layers gets the calls that drawing the element placed makes: scaled
// about its place, moved, and faded as one group.
TEST_F(RetainedFrameTest, OnAPainterWithoutLayersALayerIsDrawnPlacedAsTheSceneDrawsIt) {
  left_->Add<CachedLayer>();
  left_->fx.scale = 0.6f;
  left_->fx.offset = {30, -12};
  for (const float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    left_->fx.alpha = alpha;
    KeepingPainter scene;
    RenderScene(world_.root(), scene, {0, 0, 0, 1});
    RetainedFrame fresh;
    fresh.Render(world_.root(), painter_, {0, 0, 0, 1});
    EXPECT_EQ(painter_.drawn, scene.drawn);
  }
}

// On a painter that composes layers apart from its picture (a GPU), a layer that only moves is
// placed anew and nothing is drawn; one whose content changes, or one inside a translucent group
// (part of the group's picture), is drawn again as on any painter.
TEST_F(RetainedFrameTest, OnAPainterComposingLayersApartALayerThatOnlyMovesDrawsNothing) {
  painter_.keepsLayers = painter_.apart = true;
  left_->Add<CachedLayer>();
  left_->fx.offset = {0, 300};
  Element* group = world_.Create("Group");
  group->Add<AlphaGroup>().alpha = 0.5f;
  Element* inGroup = group->AddChild("InGroup");
  inGroup->localPosition = At({400, 700});
  inGroup->size = {80, 80};
  inGroup->Add<Image>();
  inGroup->Add<CachedLayer>();
  inGroup->fx.scale = 0.5f;
  Draw();
  left_->fx.offset = {0, 500};
  left_->fx.scale = 0.8f;
  Draw();
  EXPECT_TRUE(painter_.calls.empty());
  EXPECT_EQ(painter_.moved, (std::vector<std::string>{"move 0.80 0 500"}));

  inGroup->fx.scale = 0.7f;
  Draw();
  EXPECT_TRUE(painter_.moved.empty());
  EXPECT_NE(std::find(painter_.calls.begin(), painter_.calls.end(), "group"), painter_.calls.end());

  left_->child(0)->Get<Label>()->text = "8";
  left_->fx.offset = {0, 520};
  Draw();
  EXPECT_TRUE(painter_.moved.empty());
  EXPECT_NE(std::find(painter_.calls.begin(), painter_.calls.end(), "text 8"), painter_.calls.end());
}

// A panel popping in is drawn over the picture kept beneath it: once its card has appeared, a
// frame draws none of the calls beneath it again, until one of them changes.
TEST_F(RetainedFrameTest, APanelPoppingInIsDrawnOverTheUnderlayKeptBeneathIt) {
  painter_.keepsLayers = painter_.keepsUnderlay = true;
  Element* backdrop = world_.Create("Backdrop");
  backdrop->localPosition = At({360, 640});
  backdrop->size = {kLogicalWidth, kLogicalHeight};
  backdrop->Add<Image>().color = {0, 0, 0, 0.5f};
  backdrop->SetActive(false);
  Element* card = Box("Card", {360, 640}, "5");
  card->Add<CachedLayer>();
  card->SetActive(false);
  Draw();
  // The backdrop, then the card, appear over the last frame as it stands: that picture is kept
  // before their areas, and only they are drawn over it.
  backdrop->SetActive(true);
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"save", "rect 0"}));
  card->SetActive(true);
  card->fx.scale = 0.5f;
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"save", "layer", "rounded", "text 5", "end layer"}));
  // Then each frame composes the card's kept picture over the copy.
  for (const float scale : {0.7f, 0.9f}) {
    SCOPED_TRACE(scale);
    card->fx.scale = scale;
    Draw();
    EXPECT_EQ(painter_.calls, (std::vector<std::string>{"restore", "layer", "end layer"}));
  }
  // A painter that lost its picture (its window resized) gets the frame whole, and keeps the
  // underlay anew in it.
  painter_.keeps = false;
  card->fx.scale = 0.8f;
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clear", "rounded", "text 7", "rounded", "text 9", "rect 0", "save",
                                                      "layer", "end layer"}));
  painter_.keeps = true;
  card->fx.scale = 0.85f;
  Draw();
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"restore", "layer", "end layer"}));
  // A change beneath is drawn, not taken from the copy.
  left_->child(0)->Get<Label>()->text = "8";
  card->fx.scale = 0.95f;
  Draw();
  EXPECT_EQ(std::count(painter_.calls.begin(), painter_.calls.end(), "restore"), 0);
  EXPECT_NE(std::find(painter_.calls.begin(), painter_.calls.end(), "text 8"), painter_.calls.end());
}

// Frames drawn whole, where what moves covers most of the screen, keep the calls that stand
// still at their start once two frames running began with them; the next frames draw only what
// follows them. A painter without an underlay gets every call, as before.
TEST_F(RetainedFrameTest, FramesDrawnWholeKeepTheCallsThatStandStillAtTheirStart) {
  Element* sweep = world_.Create("Sweep");
  sweep->size = {600, 1100};
  Image& face = sweep->Add<Image>();
  face.shape = Shape::RoundedRect;
  const std::vector<std::string> beneath{"clear", "rounded", "text 7", "rounded", "text 9"};
  for (const bool keeps : {true, false}) {
    SCOPED_TRACE(keeps);
    painter_.keepsUnderlay = keeps;
    const auto frames = Frames(4, [&](int k) {
      sweep->localPosition = At({360 + 40.0f * static_cast<float>(k % 2), 640});
      face.color = {1, 1, 1, 0.3f + 0.1f * static_cast<float>(k)};
    });
    std::vector<std::string> whole = beneath;
    whole.push_back("rounded");
    std::vector<std::string> saved = beneath;
    saved.insert(saved.end(), {"save", "rounded"});
    EXPECT_EQ(frames[1], whole);
    EXPECT_EQ(frames[2], keeps ? saved : whole);
    const std::vector<std::string> restored{"restore", "rounded"};
    EXPECT_EQ(frames[3], keeps ? restored : whole);
  }
}

}  // namespace

