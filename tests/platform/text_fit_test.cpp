#include "platform/text_fit.hpp"

#include <gtest/gtest.h>

#include <array>

#include "platform/components.hpp"
#include "platform/world.hpp"
#include "support/recording_painter.hpp"

namespace {

// Every character half the size wide; a line 1.2 sizes high.
class EvenMeasure : public RecordingPainter {
 public:
  Vec2 MeasureText(const std::string& utf8, float size, bool) override {
    float widest = 0, line = 0, lines = 1;
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if ((b & 0xC0) == 0x80) continue;  // inside a character
      if (b == '\n') {
        ++lines;
        line = 0;
        continue;
      }
      line += size / 2;
      widest = std::max(widest, line);
    }
    return {widest, lines * size * 1.2f};
  }
};

constexpr std::array<float, 3> kScale{10, 20, 30};

TEST(FitText, WrapsThenStepsDownTheScaleNeverCuts) {
  struct Case {
    const char* text;
    Vec2 box;
    float size;
    int maxLines;
    const char* fitted;
    float fittedSize;
    bool fits;
  } cases[] = {
      {"short one", {100, 40}, 20, 2, "short one", 20, true},  // 90 wide
      // Too wide on one line: two lines where the box holds them.
      {"longer words here", {100, 60}, 20, 2, "longer\nwords here", 20, true},
      // Two lines would be too tall: the next smaller size on one line.
      {"longer words here", {150, 30}, 20, 2, "longer words here", 10, true},
      // One line asked for: only the sizes.
      {"longer words here", {100, 60}, 20, 1, "longer words here", 10, true},
      // Not even the smallest size fits: the smallest, as wrapped as it gets, told apart.
      {"unbreakableword", {40, 60}, 20, 2, "unbreakableword", 10, false},
      // Breaks the text holds stay.
      {"a\nb c", {100, 80}, 20, 3, "a\nb c", 20, true},
      // Japanese breaks between its characters, never before a closing sign.
      {"よくできました。", {60, 60}, 20, 2, "よくできまし\nた。", 20, true},
      {"よくできまし。", {60, 60}, 20, 2, "よくできま\nし。", 20, true},
      {"exam 試験です", {80, 60}, 20, 2, "exam 試験で\nす", 20, true},
  };
  EvenMeasure measure;
  for (const Case& c : cases) {
    const FittedText fitted = FitText(c.text, c.box, c.size, false, c.maxLines, kScale, measure);
    EXPECT_EQ(fitted.text, c.fitted) << c.text;
    EXPECT_FLOAT_EQ(fitted.size, c.fittedSize) << c.text;
    EXPECT_EQ(fitted.fits, c.fits) << c.text;
  }
}

// The renderer draws a label as it fits its element, on the screen; a label that asks for no
// fitting is drawn as it is, however wide.
TEST(FitText, TheRendererDrawsTheFittedLabel) {
  World world;
  Element* e = world.Create("Caption");
  e->size = {100, 60};
  Label& fitted = e->Add<Label>();
  fitted.text = "longer words here";
  fitted.fontSize = 20;
  fitted.maxLines = 2;
  fitted.fitSizes = kScale;
  Element* plain = world.Create("Plain");
  plain->size = {100, 60};
  Label& asIs = plain->Add<Label>();
  asIs.text = "longer words here";
  asIs.fontSize = 20;
  // By the screen's left edge, a fitted caption moves in rather than being cut.
  Element* corner = world.Create("Corner");
  corner->localPosition = {20 - 360, 0, 0};  // its centre 20 from the left edge
  corner->size = {100, 30};
  Label& caption = corner->Add<Label>();
  caption.text = "wide caption";  // 120 wide at 20: 60 at 10, the size that fits
  caption.fontSize = 20;
  caption.fitSizes = kScale;
  EvenMeasure painter;
  RenderScene(world.root(), painter, {});
  ASSERT_EQ(painter.Drawn(), (std::vector<std::string>{"longer\nwords here", "longer words here", "wide caption"}));
  EXPECT_FLOAT_EQ(painter.calls[2].size, 10);
  EXPECT_FLOAT_EQ(painter.calls[2].at.x, 30);
}

}  // namespace
