#pragma once
// A text fitted to its box: broken into lines where a line may break (at spaces, and between
// the characters of Chinese and Japanese, never before their closing signs), as many as the box
// holds, and then at the next smaller size of a given scale, until it fits. Never cut.
#include <span>
#include <string>

#include "platform/geometry.hpp"

class Label;
class Painter;

struct FittedText {
  std::string text;  // with '\n' where the lines break
  float size = 0;
  bool fits = false;  // false: even at the smallest size it is wider or taller than the box
};

// `text` at `size` in `box` (logical pixels), in at most `maxLines` lines; where it does not fit,
// each size of `scale` below `size` is tried, largest first. Breaks the text already holds stay.
// Where nothing fits, the smallest size tried, in as few lines as its width allows.
FittedText FitText(const std::string& text, Vec2 box, float size, bool bold, int maxLines,
                   std::span<const float> scale, Painter& measurer);
// A label's text as drawn in its element's box (its size, before scale), as the label asks.
FittedText FitLabel(const Label& label, Vec2 box, Painter& measurer);
