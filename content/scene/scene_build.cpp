// content/scene/: the helpers that the screens' builders share (see scene_build.hpp).
#include "content/scene/scene_build.hpp"

#include "content/tweens.hpp"
#include "platform/texts.hpp"

using namespace theme;
using namespace tweens;

// A name used twice keeps only the later element, so names must be unique across all the screens.
void SceneBuild::Control(const std::string& name, Element* e) { scene_->controls[name] = e; }

void SceneBuild::Spoken(const Element* control, const std::string& words) { scene_->spokenNames[control] = words; }

Element* SceneBuild::ScreenNode(Element* parent, const std::string& name) const {
  return Node(parent, name, layout().Centre(), layout().screen);
}

Label& SceneBuild::PiLabel(Element* parent, Vec2 centre, float width, float maximum) {
  Label& l = TextNode(parent, "PiCount", centre, {width, kPiPillH}, "0 " + gm().piChar,
                      FitStep("99999 " + gm().piChar, width - 8, maximum, true), kGold, true);
  Animate(*l.element, {kHighlight});
  gm().piCounts.push_back(&l);
  return l;
}

Element* SceneBuild::PiPill(Element* parent, const std::string& controlName) {
  const Vec2 at{layout().piPillX, layout().topBarY};
  Element* pill = Node(parent, controlName, at, {kPiPillW, kPiPillH});
  PaintPill(pill, kSurfaceHigh);
  PiLabel(pill, {at.x - 20, at.y}, kPiPillW - 56);
  Element* plus = Node(pill, "Plus", {at.x + kPiPillW / 2 - 30, at.y}, {40, 40});
  Paint(plus, Shape::Circle, kGold);
  Icon(plus, "Icon", CentreOf(plus), 20, Shape::IconPlus, kSurface, 5);
  OnPress(pill, controls_.Run(Operation::OpenCloseStore));
  Control(controlName, pill);
  Spoken(pill, N_("Store"));
  return pill;
}

Label& SceneBuild::Toggle(Element* e, Shape icon, const std::string& caption, std::function<void()> action) {
  Vec2 c = CentreOf(e);
  Paint(e, Shape::Circle, kSurfaceHigh);
  Image& img = *Icon(e, "Icon", c, 40, icon, kText, 5)->Get<Image>();
  // Under the circle, where it has the room of the gap to the next control.
  Label& label = TextNode(e, "Text", {c.x, c.y + kIconButton / 2 + kToggleCaptionBelow}, {kToggleCaptionW, 30}, caption,
                          kTypeCaption, kText);
  Element* slash = Node(e, "Slash", c, {});  // the dressing draws it across the toggle
  Line& line = slash->Add<Line>();
  line.widthMultiplier = 1;
  line.pixelsPerUnit = 5;
  line.startColor = line.endColor = kToggleColors[0];
  slash->SetActive(false);
  OnPress(e, std::move(action));
  dressing_->toggles.push_back({&label, &img, slash, kToggleColors[0]});
  return label;
}

void SceneBuild::Pops(Element* watched, Element* animated) { Appears(watched, animated ? animated : watched, kIn, In()); }

void SceneBuild::Appears(Element* watched, Element* animated, const char* trigger, Tween tween) {
  if (!animated->Get<Animator>()) animated->Add<Animator>();
  animated->Get<Animator>()->clips[trigger] = std::move(tween);
  dressing_->pops.push_back({watched, animated, watched->activeSelf(), trigger});
}

// Only the two addresses are stored, so both colours must outlive the dressing's use of them.
void SceneBuild::FollowColour(const Color* from, Color* to, float lighten, float alpha) {
  dressing_->tints.push_back({from, to, lighten, alpha});
}

SceneBuild::Panel SceneBuild::BuildPanel(Element* parent, const std::string& name, Vec2 centre, Vec2 size) {
  Element* panel = ScreenNode(parent, name);
  panel->layer = kCoverLayer;
  panel->Add<ClosingFade>().duration = kPanelClose;
  Backdrop(panel);
  Element* card = Card(panel, centre, size);
  card->Add<CachedLayer>();
  Pops(panel, card);
  scene_->panels.push_back(panel);
  return {panel, card, centre.y - size.y / 2, centre.x + size.x / 2};
}

SceneBuild::Panel SceneBuild::TitledPanel(Element* parent, const std::string& name, Vec2 centre, Vec2 size, const std::string& title) {
  Panel p = BuildPanel(parent, name, centre, size);
  TextNode(p.card, "Title", {centre.x, p.top + 64}, {400, 60}, title, kTypeLabel, kText, true);
  return p;
}

Element* SceneBuild::AddCloseButton(const Panel& p, const std::string& name, std::function<void()> action) {
  Element* close = CloseButton(p.card, name, {p.right - 60, p.top + 60}, std::move(action));
  Control(name, close);
  Spoken(close, N_("Close"));
  return close;
}
