// The draw order: layers lowest first, scene-tree order within a layer, translucent groups
// drawn whole, and input that takes the same order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.hpp"
#include "support/recording_painter.hpp"

namespace {

Element* Named(Element* parent, const std::string& name, int layer = 0) {
  Element* e = parent->AddChild(name);
  e->size = {100, 100};
  e->layer = layer;
  e->Add<Label>().text = name;
  return e;
}

std::vector<std::string> Drawn(World& world) {
  RecordingPainter painter;
  RenderScene(world.root(), painter, {});
  return painter.Drawn();
}

TEST(DrawOrder, LayersDrawLowestFirstAndTreeOrderWithinALayer) {
  World world;
  Element* a = Named(&world.root(), "a");
  Named(a, "a.raised", 2);
  Named(a, "a.child");
  Element* b = Named(&world.root(), "b", 1);
  Named(b, "b.lowered", -5);  // never below its parent
  Named(&world.root(), "c");
  Named(&world.root(), "d", 2);
  Named(&world.root(), "hidden", 1)->SetActive(false);
  EXPECT_EQ(Drawn(world), (std::vector<std::string>{"a", "a.child", "c", "b", "b.lowered", "a.raised", "d"}));

  std::vector<std::string> visited;
  ForEachElementInDrawOrder(world.root(), [&](Element& e) { visited.push_back(e.name); });
  EXPECT_EQ(visited, (std::vector<std::string>{"Root", "a", "a.child", "c", "b", "b.lowered", "hidden", "a.raised", "d"}));
}

TEST(DrawOrder, ATranslucentGroupIsDrawnWholeInItsOwnLayer) {
  World world;
  Element* button = Named(&world.root(), "button");
  Named(button, "glyph", 1);
  Named(&world.root(), "line");
  EXPECT_EQ(Drawn(world), (std::vector<std::string>{"button", "line", "glyph"}));

  button->fx.alpha = 0.5f;  // composited once: its glyph cannot leave the group
  EXPECT_EQ(Drawn(world), (std::vector<std::string>{"(", "button", "glyph", ")", "line"}));

  // A group in a layer of its own still holds only its own subtree.
  button->fx.alpha = 1;
  Element* panel = Named(&world.root(), "panel", 3);
  Named(panel, "title");
  panel->fx.alpha = 0.5f;
  EXPECT_EQ(Drawn(world), (std::vector<std::string>{"button", "line", "glyph", "(", "panel", "title", ")"}));
}

// Elements under a parent at the world origin, so that local and world positions agree.
TEST(DrawOrder, ThePressGoesToWhatIsDrawnOnTop) {
  World world;
  Element* origin = world.Create("Origin");
  origin->localPosition = {-kLogicalWidth / 2, -kLogicalHeight / 2, 0};
  auto square = [&](const std::string& name, int layer) {
    Element* e = origin->AddChild(name);
    e->localPosition = {200, 200, 0};
    e->size = {100, 100};
    e->layer = layer;
    return e;
  };
  int presses = 0;
  square("raised button", 1)->Add<Button>().onPress = [&] { ++presses; };
  Element* panel = square("panel later in the tree", 0);
  panel->Add<Image>().raycastTarget = true;

  auto tap = [&] {
    InputState in;
    in.pointerPresent = in.pointerDown = in.pointerHeld = true;
    in.pointer = {200, 200};
    world.Frame(0.016f, in);
    in.pointerDown = in.pointerHeld = false;
    in.pointerUp = true;
    world.Frame(0.016f, in);
  };
  tap();
  EXPECT_EQ(presses, 1);
  panel->layer = 2;  // now drawn over the button, it blocks the press
  tap();
  EXPECT_EQ(presses, 1);
}

}  // namespace
