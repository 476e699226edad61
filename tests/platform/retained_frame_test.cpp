// Frames drawn from the last one: what is drawn again when nothing, a little or a lot changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components.hpp"
#include "platform/retained_frame.hpp"
#include "platform/world.hpp"

namespace {

// Keeps its picture and records what it is asked to draw, frame by frame.
class KeepingPainter : public Painter {
 public:
  std::vector<std::string> calls;  // of the last frame
  std::vector<Rect> areas;         // RedrawOnly's, in the last frame
  bool keeps = true;

  void Clear(Color) override { Note("clear"); }
  void FillRect(Rect r, Color) override { Note("rect " + std::to_string(static_cast<int>(r.x))); }
  void FillRoundedRect(Rect, float, Color) override { Note("rounded"); }
  void FillCircle(Vec2, float, Color) override { Note("circle"); }
  void StrokeArc(Vec2, float, float, float, float, Color) override { Note("arc"); }
  void Polyline(const std::vector<Vec2>&, float, Color, Color) override { Note("line"); }
  void FillPolygon(const std::vector<Vec2>&, Color) override { Note("polygon"); }
  void Text(const std::string& t, Vec2, float, Color, int, bool) override { Note("text " + t); }
  Vec2 MeasureText(const std::string& t, float size, bool) override { return {size * 0.6f * static_cast<float>(t.size()), size}; }
  bool BeginGroup(float, Rect) override {
    Note("group");
    return true;
  }
  void EndGroup() override { Note("end group"); }
  void EndFrame() override { ended = true; }
  bool RedrawOnly(Rect area) override {
    if (!keeps) return false;
    Start();
    areas.push_back(area);
    return true;
  }

  void Start() {
    if (!ended) return;
    calls.clear();
    areas.clear();
    ended = false;
  }

 private:
  void Note(const std::string& call) {
    Start();
    calls.push_back(call);
  }
  bool ended = true;
};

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

TEST_F(RetainedFrameTest, APainterThatLostItsPictureGetsTheWholeFrame) {
  Draw();
  painter_.keeps = false;
  left_->child(0)->Get<Label>()->text = "8";
  Draw();
  EXPECT_TRUE(painter_.areas.empty());
  EXPECT_EQ(painter_.calls.size(), 5u);  // clear, both boxes and both numbers
}

}  // namespace
