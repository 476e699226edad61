#pragma once
// One frame's input, as the front end saw it, in logical (world) coordinates.
#include "platform/geometry.hpp"

enum class Key { Back, A };

struct InputState {
  bool pointerDown = false;     // the primary pointer went down this frame
  bool pointerUp = false;       // it went up this frame
  bool pointerHeld = false;     // it is down now
  bool pointerPresent = false;  // a position is known (a finger on the glass, or a mouse)
  Vec2 pointer;                 // world coordinates
  bool backDown = false;        // back key went down this frame
  bool aDown = false;           // key A went down this frame

  bool KeyDown(Key k) const { return k == Key::Back ? backDown : aDown; }
  // The main camera maps screen to world one to one; z comes from the caller.
  Vec3 ScreenToWorld(float z = 0) const { return {pointer.x, pointer.y, z}; }
};
