// Texts readied ahead of time: the hidden parts' texts, at the size they are drawn at rest, a
// few after each frame that drew little, once each until they change; and the SDL painter's
// caches, which readying fills only where they have room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontends/sdl/software_screen.hpp"
#include "platform/components.hpp"
#include "platform/text_preparer.hpp"
#include "platform/world.hpp"
#include "support/recording_painter.hpp"

namespace {

using Prepared = RecordingPainter::Prepared;

class TextPreparing : public ::testing::Test {
 protected:
  TextPreparing() {
    Element* screen = world.Create("Screen");
    Text(*screen, "Shown", 30);
    panel = world.Create("Panel");
    panel->SetActive(false);
    panel->fx.scale = 0;  // about to pop in: its texts are readied at rest all the same
    Element* card = panel->AddChild("Card");
    card->localScale = {2, 2, 1};
    title = &Text(*card, "Store", 20, true);
    Element* narrow = card->AddChild("Narrow");
    narrow->localScale = {0.25f, 1, 1};
    Text(*narrow, "Watch a video", 24);
  }
  static Label& Text(Element& parent, const std::string& text, float fontSize, bool bold = false) {
    Label& label = parent.AddChild(text)->Add<Label>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = bold;
    return label;
  }
  // After a frame that redrew `redrawn`; returns what it readied.
  std::vector<Prepared> Frame(const std::vector<Rect>& redrawn = {}) {
    painter.prepared.clear();
    more = preparer.Prepare(world, painter, redrawn);
    return painter.prepared;
  }

  World world;
  Element* panel;
  Label* title;
  RecordingPainter painter;
  TextPreparer preparer;
  bool more = false;  // what the last Prepare said: more wait for a frame soon
};

TEST_F(TextPreparing, AHiddenPanelsTextsAreReadiedAtTheirSizeAtRestBeforeItShows) {
  // The narrow label is drawn at its smaller scale; regular texts come before bold ones.
  EXPECT_EQ(Frame(), (std::vector<Prepared>{{"Watch a video", 12, false}, {"Store", 40, true}}));
  panel->SetActive(true);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(TextPreparing, AnUnchangedSceneReadiesNothingMoreAndAChangedTextAgain) {
  Frame();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame().empty()) << "frame " << i;
  title->text = "Shop";
  EXPECT_EQ(Frame(), (std::vector<Prepared>{{"Shop", 40, true}}));
  title->fontSize = 25;
  EXPECT_EQ(Frame(), (std::vector<Prepared>{{"Shop", 50, true}}));
  // Shown and hidden again, the panel's texts are still ready.
  panel->SetActive(true);
  Frame();
  panel->SetActive(false);
  EXPECT_TRUE(Frame().empty());
  // A part added to the hidden panel, and a shown one hidden.
  Text(*panel, "+5", 10);
  world.root().child(0)->SetActive(false);
  EXPECT_EQ(Frame(), (std::vector<Prepared>{{"+5", 10, false}, {"Shown", 30, false}}));
  // Another painter keeps nothing of what this one was given.
  RecordingPainter other;
  preparer.Prepare(world, other, {});
  EXPECT_EQ(other.prepared.size(), 4u);
}

TEST_F(TextPreparing, AFewAreReadiedAfterEachFrameThatDrewLittleAndNoneAfterOneThatDrewMuch) {
  for (int i = 0; i < 10; ++i) Text(*panel, "row " + std::to_string(i), 16);
  const Vec2 screen = world.screenSize();
  EXPECT_TRUE(Frame({{0, 0, screen.x, screen.y}}).empty());
  EXPECT_TRUE(Frame({{0, 0, screen.x, screen.y / 2}}).empty());
  std::vector<std::string> readied;
  EXPECT_TRUE(more) << "a frame that drew much leaves them all waiting";
  for (int frame = 0; frame < 6; ++frame) {
    const std::vector<Prepared> now = Frame({{0, 0, screen.x, screen.y / 10}});
    EXPECT_LE(now.size(), TextPreparer::kMostPerFrame) << "frame " << frame;
    EXPECT_EQ(more, frame < 2) << "frame " << frame << ": twelve texts take three frames";
    for (const Prepared& p : now) readied.push_back(p.text);
  }
  EXPECT_EQ(readied.size(), 12u);  // each of the panel's texts, once
  std::sort(readied.begin(), readied.end());
  EXPECT_EQ(std::unique(readied.begin(), readied.end()), readied.end());
}

TEST_F(TextPreparing, ATextThePainterPutsOffIsAskedForAgainAfterTheNextFrame) {
  painter.refusals = 1;
  EXPECT_TRUE(Frame().empty());  // nothing more is asked after a frame once the painter says "not now"
  EXPECT_FALSE(more) << "a painter that put one off is not hurried";
  EXPECT_EQ(Frame(), (std::vector<Prepared>{{"Watch a video", 12, false}, {"Store", 40, true}}));
}

// The SDL painter after one frame drawn on a software screen, with "Shown" on it.
class SdlPreparing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(screen.painter(), nullptr) << SDL_GetError();
    ASSERT_TRUE(screen.painter()->fontsLoaded()) << screen.painter()->error();
    painter().SetScreen(kPortraitScreen);
    Draw("Shown");
  }
  SdlPainter& painter() { return *screen.painter(); }
  // A frame with the text, measured and drawn as a frame's are.
  void Draw(const std::string& text) {
    painter().Clear({0, 0, 0, 1});
    painter().MeasureText(text, 30, false);
    painter().Text(text, {360, 100}, 30, {1, 1, 1, 1}, 1, false, false);
    painter().EndFrame();
  }
  SoftwareScreen screen;
};

TEST_F(SdlPreparing, AReadiedTextIsMeasuredAndRasterizedAndDrawsTheSamePixels) {
  const std::string text = "Watch a video\nfor 5 π";
  EXPECT_FALSE(painter().TextReady(text, 41, true, false));
  painter().PrepareText(text, 41, true, false);
  EXPECT_TRUE(painter().TextReady(text, 41, true, false));
  EXPECT_FALSE(painter().TextReady(text, 42, true, false));

  SoftwareScreen fresh;
  for (SoftwareScreen* s : {&screen, &fresh}) {
    s->painter()->SetScreen(kPortraitScreen);
    s->painter()->Clear({0, 0, 0, 1});
    s->painter()->Text(text, {360, 640}, 41, {1, 1, 1, 1}, 1, true, false);
    s->painter()->EndFrame();
    s->Flush();
  }
  const SDL_Surface *a = screen.surface(), *b = fresh.surface();
  ASSERT_EQ(a->h * a->pitch, b->h * b->pitch);
  EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->h * a->pitch)), 0);
}

TEST_F(SdlPreparing, AfterAFrameItReadiesOneTextAtASizeNotOpenOrSeveralAtOpenSizes) {
  painter().MeasureText("x", 41, true);  // opens the size
  Draw("Shown");
  EXPECT_TRUE(painter().PrepareText("one", 41, true, false));
  EXPECT_TRUE(painter().PrepareText("two", 41, true, false));
  EXPECT_FALSE(painter().PrepareText("three", 43, true, false));  // not open: after the next frame
  EXPECT_TRUE(painter().PrepareText("Shown", 30, false, false));  // ready already: nothing to do
  Draw("Shown");
  EXPECT_TRUE(painter().PrepareText("three", 43, true, false));
  EXPECT_FALSE(painter().PrepareText("four", 41, true, false));  // the frame has paid for a size opened
  EXPECT_FALSE(painter().PrepareText("five", 45, true, false));
  const std::pair<const char*, float> readied[] = {{"one", 41}, {"two", 41}, {"three", 43}};
  for (const auto& [text, size] : readied) EXPECT_TRUE(painter().TextReady(text, size, true, false)) << text;
  EXPECT_FALSE(painter().TextReady("four", 41, true, false));
}

TEST_F(SdlPreparing, ReadyingFillsOnlyFreeRoomAndDrawnTextNeverGivesWayToIt) {
  constexpr int kMany = 700;  // more than the painter keeps
  for (int i = 0; i < kMany; ++i) {
    if (i % 4 == 0) Draw("Shown");  // a few after each frame
    painter().PrepareText("line " + std::to_string(i), 20, false, false);
  }
  int ready = 0;
  for (int i = 0; i < kMany; ++i) ready += painter().TextReady("line " + std::to_string(i), 20, false, false) ? 1 : 0;
  EXPECT_GT(ready, 0);
  EXPECT_LT(ready, kMany);
  EXPECT_TRUE(painter().TextReady("Shown", 30, false, false));
  // Text drawn anew then takes the room of a readied text, not that of the text drawn before.
  Draw("New");
  EXPECT_TRUE(painter().TextReady("New", 30, false, false));
  EXPECT_TRUE(painter().TextReady("Shown", 30, false, false));
}

}  // namespace
