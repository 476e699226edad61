#pragma once
// One frame's input, as the front end saw it, in logical (world) coordinates.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

// The keys the game reads. Digit1..Digit9 are contiguous, so a digit's key is Digit1 + d − 1.
enum class Key {
  Back,
  A,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Plus, Minus, Multiply, Divide,
  Backspace, Enter, Space,
  Tab, BackTab,  // Tab and Shift+Tab
  Left, Right, Up, Down,
};

inline Key DigitKey(int digit) { return static_cast<Key>(static_cast<int>(Key::Digit1) + digit - 1); }
// The digit 1..9 of a digit key.
inline std::optional<int> DigitOf(Key k) {
  int d = static_cast<int>(k) - static_cast<int>(Key::Digit1) + 1;
  if (d < 1 || d > 9) return std::nullopt;
  return d;
}

// The key of a name as scripts write it: "back", "a", "1".."9", "+", "-", "*" or "x", "/",
// "backspace", "enter", "space", "tab", "shift+tab", "left", "right", "up", "down".
std::optional<Key> KeyNamed(std::string_view name);
// Every name KeyNamed knows, "escape" (another name of back) included.
std::vector<std::string_view> KeyNames();

struct InputState {
  bool pointerDown = false;     // the primary pointer went down this frame
  bool pointerUp = false;       // it went up this frame
  bool pointerHeld = false;     // it is down now
  bool pointerPresent = false;  // a position is known (a finger on the glass, or a mouse)
  Vec2 pointer;                 // world coordinates
  std::vector<Key> keys;        // the keys that went down this frame, in order

  bool KeyDown(Key k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }
  // The main camera maps screen to world one to one; z comes from the caller.
  Vec3 ScreenToWorld(float z = 0) const { return {pointer.x, pointer.y, z}; }
};
