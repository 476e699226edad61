#pragma once
// A focus that keys move over the scene's buttons, and the press of the focused one, so that
// every control can be reached without a pointer. The scene draws the ring that shows it.
#include <vector>

#include "platform/geometry.hpp"
#include "platform/input.hpp"

class Button;
class World;

class KeyFocus {
 public:
  // The focused button; null before the first key or when it can no longer be pressed.
  Button* focused() const { return focused_; }
  // Shown only after a key was used; a pointer going down hides it.
  bool shown() const { return shown_ && focused_; }

  // One frame, after the pointer: Tab and Shift+Tab move in reading order, the arrows to the
  // nearest button that way, Enter and Space press the focused button while the focus is
  // shown (else they do nothing). Keys that the game took earlier in the frame are left alone.
  // A focus whose button a panel covered or a screen change took away moves to a button marked
  // focusFirst, still shown, else unseen to the nearest one left.
  void Step(World& world);
  // The buttons that keys can reach now, in reading order: pressable and not under a panel.
  static std::vector<Button*> Reachable(World& world);

 private:
  void Move(const std::vector<Button*>& reachable, Key key);

  Button* focused_ = nullptr;
  Vec2 lastAt_{kLogicalWidth / 2, 0};
  bool shown_ = false;
};
