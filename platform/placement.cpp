#include "platform/placement.hpp"

#include <string>

#include "platform/components.hpp"
#include "platform/element.hpp"

namespace {

// The child of `parent` that is the `rank`-th (from 0) of those named `name`, or null.
const Element* NamedChild(const Element& parent, const std::string& name, int rank) {
  for (size_t i = 0; i < parent.childCount(); ++i) {
    const Element* c = parent.child(i);
    // The rank drops only on a name match: for rank 1 among a, b, a, the first a lowers it to 0
    // and the last is returned.
    if (c->name == name && rank-- == 0) return c;
  }
  return nullptr;
}

void TakeOwnPlacement(Element& to, const Element& from) {
  to.localPosition = from.localPosition;
  to.localScale = from.localScale;
  to.size = from.size;
  to.direction = from.direction;
  if (Label* l = to.Get<Label>(); l && from.Get<Label>()) l->fontSize = from.Get<Label>()->fontSize;
  if (Image* i = to.Get<Image>(); i && from.Get<Image>()) i->cornerRadius = from.Get<Image>()->cornerRadius;
}

// Calls `take` with each element under `to` and its counterparts under `a` and `b`, where both
// have one.
template <class Take>
void WithCounterparts(Element& to, const Element& a, const Element& b, const Take& take) {
  take(to, a, b);
  for (size_t i = 0; i < to.childCount(); ++i) {
    Element& child = *to.child(i);
    int rank = 0;
    for (size_t j = 0; j < i; ++j) rank += to.child(j)->name == child.name ? 1 : 0;
    const Element* inA = NamedChild(a, child.name, rank);
    const Element* inB = NamedChild(b, child.name, rank);
    if (inA && inB) WithCounterparts(child, *inA, *inB, take);
  }
}

}  // namespace

void TakePlacement(Element& to, const Element& from) {
  TakeOwnPlacement(to, from);
  for (size_t i = 0; i < to.childCount(); ++i) {
    Element& child = *to.child(i);
    int rank = 0;
    for (size_t j = 0; j < i; ++j) rank += to.child(j)->name == child.name ? 1 : 0;
    if (const Element* counterpart = NamedChild(from, child.name, rank)) TakePlacement(child, *counterpart);
  }
}

void TakeTexts(Element& to, const Element& was, const Element& now) {
  WithCounterparts(to, was, now, [](Element& e, const Element& before, const Element& after) {
    Label* label = e.Get<Label>();
    const Label* built = before.Get<Label>();
    const Label* rebuilt = after.Get<Label>();
    if (label && built && rebuilt && label->text == built->text) label->text = rebuilt->text;
  });
}
