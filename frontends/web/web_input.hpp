#pragma once
// The page's touch, mouse and keys as one frame's input: one finger, the back key (Escape or
// the browser's back navigation), the key A and the keys of keyboard play.
#include "platform/geometry.hpp"
#include "platform/input.hpp"

// Takes what happened since the last frame; `cssBox` maps the canvas's CSS pixels to the
// logical screen.
InputState TakeFrameInput(const Letterbox& cssBox);
