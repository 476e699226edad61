#include "platform/text_preparer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/components.hpp"
#include "platform/painter.hpp"
#include "platform/text_fit.hpp"
#include "platform/world.hpp"

namespace {

// The share of the screen that the areas cover (counting twice where they overlap).
float ShareOfScreen(const std::vector<Rect>& areas, Vec2 screen) {
  float covered = 0;
  for (Rect r : areas) covered += r.w > 0 && r.h > 0 ? r.w * r.h : 0;
  return covered / std::fmax(screen.x * screen.y, 1.0f);
}

// Calls f(label, scale) on each label of the elements under `e` that are not active in
// hierarchy, with the scale the renderer draws it at when its effects are at rest: the product
// of the local scales down to its element.
template <class F>
void ForEachHiddenLabel(const Element& e, Vec2 scale, bool hidden, F& f) {
  hidden = hidden || !e.activeSelf();
  scale = {scale.x * e.localScale.x, scale.y * e.localScale.y};
  if (hidden)
    for (auto& comp : e.components())
      if (auto* label = dynamic_cast<const Label*>(comp.get())) f(*label, std::fmin(std::fabs(scale.x), std::fabs(scale.y)));
  for (size_t i = 0; i < e.childCount(); ++i) ForEachHiddenLabel(*e.child(i), scale, hidden, f);
}

}  // namespace

float TextPreparer::Hidden::Size() const { return label->fontSize * scale; }

bool TextPreparer::Hidden::Ready() const {
  return label->text == readied->text && (readied->text.empty() || (Size() == readied->size && label->bold == readied->bold));
}

void TextPreparer::Collect(Element& root) {
  hidden_.clear();
  auto add = [this](const Label& label, float scale) { hidden_.push_back({&label, scale, &readied_[&label]}); };
  ForEachHiddenLabel(root, {1, 1}, false, add);
  // A size's texts one after another: its font is opened once, and its glyphs loaded once.
  std::stable_sort(hidden_.begin(), hidden_.end(), [](const Hidden& a, const Hidden& b) {
    return a.label->bold != b.label->bold ? b.label->bold : a.Size() < b.Size();
  });
}

bool TextPreparer::Prepare(World& world, Painter& painter, const std::vector<Rect>& redrawn) {
  const Vec2 screen = world.screenSize();
  if (ShareOfScreen(redrawn, screen) > kMostRedrawnShare) return true;
  // Another painter keeps nothing of what was readied, and another world has other labels.
  const bool anew = &world != world_ || &painter != painter_;
  if (anew) {
    readied_.clear();
    world_ = &world;
    painter_ = &painter;
  }
  if (anew || world.sceneChanges() != sceneChanges_ || screen != screen_) {
    Collect(world.root());
    sceneChanges_ = world.sceneChanges();
    screen_ = screen;
  }
  size_t asked = 0;
  for (Hidden& h : hidden_) {
    if (h.Ready()) continue;
    if (asked == kMostPerFrame) return true;
    const Label& label = *h.label;
    if (!label.text.empty()) {
      ++asked;
      // As the renderer will draw it: fitted to its element's box.
      const FittedText shown = FitLabel(label, label.element->size, painter);
      if (!painter.PrepareText(shown.text, shown.size * h.scale, label.bold, label.element->RightToLeft()))
        return false;  // the rest after a later frame
    }
    *h.readied = {label.text, h.Size(), label.bold};
  }
  return false;
}
