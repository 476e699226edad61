#include "platform/key_focus.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/world.hpp"

namespace {

// Buttons whose centres lie within one band read as one row, left to right.
constexpr float kRowBand = 40;

Vec2 CentreOf(const Button* b) { return b->element->WorldRect().Center(); }

Vec2 Direction(Key key) {
  switch (key) {
    case Key::Left: return {-1, 0};
    case Key::Right: return {1, 0};
    case Key::Up: return {0, -1};
    default: return {0, 1};
  }
}

// The nearest button that lies the key's way from `from`; sideways distance counts double.
Button* Nearest(const std::vector<Button*>& buttons, const Button* from, Vec2 at, Vec2 way) {
  Button* best = nullptr;
  float bestCost = 0;
  for (Button* b : buttons) {
    if (b == from) continue;
    Vec2 d = CentreOf(b) - at;
    float ahead = d.x * way.x + d.y * way.y;
    if (ahead <= 1) continue;
    // The sideways part is the cross product with the unit direction: going right, an offset of
    // (100, 30) costs 100 + 60 = 160 and loses to (150, 0) at 150.
    float cost = ahead + 2 * std::fabs(d.x * way.y - d.y * way.x);
    if (!best || cost < bestCost) best = b, bestCost = cost;
  }
  return best;
}

Button* Closest(const std::vector<Button*>& buttons, Vec2 at) {
  Button* best = nullptr;
  float bestDistance = 0;
  for (Button* b : buttons) {
    float d = (CentreOf(b) - at).Length();
    if (!best || d < bestDistance) best = b, bestDistance = d;
  }
  return best;
}

}  // namespace

std::vector<Button*> KeyFocus::Reachable(World& world) {
  std::vector<Button*> found;
  ForEachElement(world.root(), [&](Element& e) {
    Button* b = e.Get<Button>();
    // Tested at the centre alone: a button whose centre is covered is left out even if its edges
    // show.
    if (b && b->CanPress() && world.TopmostButtonAt(CentreOf(b)) == b) found.push_back(b);
  });
  auto order = [](const Button* b) {
    Vec2 c = CentreOf(b);
    // Centres at y 85 and 110 both fall in band 2, so x decides between them.
    return std::make_tuple(std::floor(c.y / kRowBand), c.x);
  };
  std::stable_sort(found.begin(), found.end(), [&](Button* a, Button* b) { return order(a) < order(b); });
  return found;
}

void KeyFocus::Step(World& world) {
  if (world.input().pointerDown) shown_ = false;
  const std::vector<Key> navigation{Key::Tab, Key::BackTab, Key::Left, Key::Right, Key::Up, Key::Down};
  std::vector<Button*> reachable;
  bool listed = false;
  auto list = [&]() -> const std::vector<Button*>& {
    if (!listed) reachable = Reachable(world), listed = true;
    return reachable;
  };
  // Elsewhere than on a panel's safe way out, the focus that moves so is hidden: a key that
  // meant the screen before (Enter to release a chain) presses nothing the player has not seen
  // focused.
  if (focused_) {
    const auto& now = list();
    if (std::find(now.begin(), now.end(), focused_) == now.end()) {
      auto first = std::find_if(now.begin(), now.end(), [](const Button* b) { return b->focusFirst; });
      focused_ = first != now.end() ? *first : Closest(now, lastAt_);
      shown_ = shown_ && first != now.end();
    }
  }
  for (Key key : navigation)
    if (world.TakeKey(key)) {
      shown_ = true;
      Move(list(), key);
    }
  // Pressing needs the focus seen.
  if (shown())
    for (Key key : {Key::Enter, Key::Space})
      if (world.TakeKey(key) && focused_->CanPress() && focused_->onPress) focused_->onPress();
  if (focused_) lastAt_ = CentreOf(focused_);
}

void KeyFocus::Move(const std::vector<Button*>& reachable, Key key) {
  if (reachable.empty()) {
    focused_ = nullptr;
    return;
  }
  auto it = std::find(reachable.begin(), reachable.end(), focused_);
  if (it == reachable.end()) {
    focused_ = key == Key::BackTab ? reachable.back() : reachable.front();
  } else if (key == Key::Tab) {
    focused_ = std::next(it) == reachable.end() ? reachable.front() : *std::next(it);
  } else if (key == Key::BackTab) {
    focused_ = it == reachable.begin() ? reachable.back() : *std::prev(it);
  } else if (Button* next = Nearest(reachable, focused_, CentreOf(focused_), Direction(key))) {
    focused_ = next;
  }
}
