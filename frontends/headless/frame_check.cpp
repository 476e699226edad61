#include "frontends/headless/frame_check.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "controller/game_state.hpp"
#include "game/app.hpp"
#include "platform/painter.hpp"
#include "presentation/scene_dressing.hpp"
#include "services/simulated_ads.hpp"

namespace {

constexpr float kUnseen = 0.002f;  // an alpha that draws nothing a player sees

// Who drew what: each call of the frame as text, with the element whose parts it draws.
class AttributingPainter : public Painter {
 public:
  struct Call {
    const Element* element;
    std::string what;
    bool seen;
    friend bool operator==(const Call&, const Call&) = default;
  };
  std::vector<Call> calls;

  void DrawingElement(const Element& e) override { element_ = &e; }
  void Clear(Color) override { calls.clear(); }
  void FillRect(Rect r, Color c) override { Note(c, "rect", {r.x, r.y, r.w, r.h}); }
  void FillRoundedRect(Rect r, float radius, Color c) override { Note(c, "rounded", {r.x, r.y, r.w, r.h, radius}); }
  void FillCircle(Vec2 m, float radius, Color c) override { Note(c, "circle", {m.x, m.y, radius}); }
  void StrokeArc(Vec2 m, float radius, float thick, float start, float sweep, Color c) override {
    Note(c, "arc", {m.x, m.y, radius, thick, start, sweep});
  }
  void Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) override {
    Note(start.a >= end.a ? start : end, "line", Flat(points, width));
  }
  void FillPolygon(const std::vector<Vec2>& points, Color c) override { Note(c, "polygon", Flat(points, 0)); }
  void Text(const std::string& utf8, Vec2 at, float size, Color c, int align, bool bold, bool rightToLeft) override {
    Note(c, "text " + utf8, {at.x, at.y, size, float(align), bold ? 1.0f : 0.0f, rightToLeft ? 1.0f : 0.0f});
  }
  Vec2 MeasureText(const std::string&, float, bool) override { return {}; }
  bool BeginGroup(float alpha, Rect) override {
    groupAlpha_.push_back(alpha);
    return true;
  }
  void EndGroup() override { groupAlpha_.pop_back(); }

 private:
  static std::vector<float> Flat(const std::vector<Vec2>& points, float width) {
    std::vector<float> out{width};
    for (Vec2 p : points) out.insert(out.end(), {p.x, p.y});
    return out;
  }
  void Note(Color c, std::string what, const std::vector<float>& numbers) {
    float alpha = c.a;
    for (float g : groupAlpha_) alpha *= g;
    char buffer[48];
    for (float v : {c.r, c.g, c.b, c.a}) {
      std::snprintf(buffer, sizeof buffer, " %.4g", double(v));
      what += buffer;
    }
    for (float v : numbers) {
      std::snprintf(buffer, sizeof buffer, " %.3f", double(v));
      what += buffer;
    }
    calls.push_back({element_, std::move(what), alpha > kUnseen});
  }
  const Element* element_ = nullptr;
  std::vector<float> groupAlpha_;
};

std::string PathOf(const Element& e) {
  std::string path = e.name;
  for (const Element* p = e.parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

bool IsWithin(const Element& e, const Element& root) {
  for (const Element* p = &e; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// A tween runs on the element or on one of its parents (it may move its children).
bool TweenRuns(const Element& e) {
  for (const Element* p = &e; p; p = p->parent())
    if (const Animator* a = p->Get<Animator>(); a && a->Playing()) return true;
  return false;
}

// The element or one of its parents is hidden and still drawn easing out (ClosingFade).
bool FadesOut(const Element& e) {
  for (const Element* p = &e; p; p = p->parent())
    if (const ClosingFade* f = p->Get<ClosingFade>(); f && f->Running() && !p->activeSelf()) return true;
  return false;
}

// What the game's state allows to be drawn: each part's elements (with their subtrees) only
// while `shown`.
struct Part {
  const char* what;
  std::vector<const Element*> roots;
  bool shown;
};

std::vector<Part> PartsByState(GameApp& app) {
  const GameState& c = app.state();
  const SceneDressing& dressing = *app.scene().dressing;
  const bool examOver = c.gameUI->activeSelf() && !c.examStart && !c.tabelas.empty() &&
                        c.solveCount == static_cast<int>(c.tabelas.size());
  Part end{"the exam's end", {c.temenni, c.derece, c.finishTime, c.playBtn, c.dailyQuizEndBtn}, examOver};
  for (const SceneDressing::Follower& f : dressing.followers)
    if (f.watched == c.temenni || f.watched == c.finishTime) end.roots.push_back(f.follower);
  Part graduation{"the graduation",
                  {c.graduateText, c.graduateCap->element, c.graduateSname->element, c.graduateParticle},
                  examOver};
  std::vector<Part> parts{end, graduation};
  if (auto* ads = dynamic_cast<SimulatedAdService*>(&app.ads()); ads && ads->overlay())
    parts.push_back({"the rewarded video", {ads->overlay()}, ads->showing()});
  return parts;
}

// The elements that drew something a player sees, in draw order, each once.
std::vector<const Element*> SeenElements(const std::vector<AttributingPainter::Call>& calls) {
  std::vector<const Element*> seen;
  std::set<const Element*> noted;
  for (const auto& call : calls)
    if (call.seen && call.element && noted.insert(call.element).second) seen.push_back(call.element);
  return seen;
}

std::vector<AttributingPainter::Call> Draw(GameApp& app) {
  AttributingPainter painter;
  app.Render(painter);
  return std::move(painter.calls);
}

// The presentation steps of the frame, once more, as the world runs them.
void PresentAgain(Element& root) {
  std::vector<Behaviour*> behaviours;
  ForEachElement(root, [&](Element& e) {
    if (!e.activeInHierarchy()) return;
    for (const auto& component : e.components())
      if (auto* b = dynamic_cast<Behaviour*>(component.get())) behaviours.push_back(b);
  });
  for (Behaviour* b : behaviours) b->Present();
  for (Behaviour* b : behaviours) b->LateUpdate();
}

void CheckSettled(const std::vector<AttributingPainter::Call>& drawn, const std::vector<AttributingPainter::Call>& settled,
                  std::vector<std::string>& faults) {
  const size_t n = std::min(drawn.size(), settled.size());
  size_t i = 0;
  while (i < n && drawn[i] == settled[i]) ++i;
  if (i == n && drawn.size() == settled.size()) return;
  const AttributingPainter::Call* call = i < drawn.size() ? &drawn[i] : &settled[i];
  faults.push_back("the frame was not drawn from the state the game is in: its presentation, run again, changes " +
                   (call->element ? PathOf(*call->element) : std::string("the frame")) + " (drawn: " +
                   (i < drawn.size() ? drawn[i].what : "nothing") + "; settled: " +
                   (i < settled.size() ? settled[i].what : "nothing") + ")");
}

// The alpha the element is drawn with: its effects' and alpha groups' and its parents'.
float DrawnAlpha(const Element& e) {
  float alpha = 1;
  for (const Element* p = &e; p; p = p->parent()) {
    alpha *= p->fx.alpha;
    if (const AlphaGroup* g = p->Get<AlphaGroup>()) alpha *= g->alpha;
  }
  return alpha;
}

}  // namespace

void FrameCheck::CheckShown(GameApp& app, const std::vector<const Element*>& seen, std::vector<std::string>& faults) {
  const GameState& c = app.state();
  const int screens = int(c.splashUI->activeSelf()) + int(c.menuUI->activeSelf()) + int(c.gameUI->activeSelf());
  if (screens != 1) faults.push_back(std::to_string(screens) + " screens are shown at once");
  std::map<const Element*, float> fading;
  for (const Part& part : PartsByState(app)) {
    if (part.shown) continue;
    for (const Element* e : seen)
      for (const Element* root : part.roots) {
        if (!IsWithin(*e, *root)) continue;
        // A part hidden over a few frames fades out: its closing fade runs, or a tween lowers its
        // alpha.
        const float alpha = DrawnAlpha(*e);
        auto before = fadingOut_.find(e);
        if (FadesOut(*e) || (TweenRuns(*e) && alpha < (before == fadingOut_.end() ? 1 : before->second)))
          fading[e] = alpha;
        else
          faults.push_back(PathOf(*e) + " is drawn, but the game's state hides " + part.what);
      }
  }
  fadingOut_ = std::move(fading);
}

namespace {

// A panel's backdrop: a child that covers it whole and keeps the pointer from what lies beneath.
bool IsBackdrop(const Element& e, const Element& panel) {
  const Image* image = e.Get<Image>();
  return e.parent() == &panel && e.size == panel.size && image && image->raycastTarget;
}

bool HasBackdrop(const Element& panel) {
  for (size_t i = 0; i < panel.childCount(); ++i)
    if (IsBackdrop(*panel.child(i), panel)) return true;
  return false;
}

// A panel pops in through its card: it has a backdrop, and its one pop (the dressing's) moves
// an element within it. Whatever else it draws but its backdrop would stay still as the card
// moves. (A screen that shows its parts one by one, the graduation, pops several.)
bool PopsThroughItsCard(const SceneDressing::Pop& pop, const std::vector<SceneDressing::Pop>& pops) {
  const auto popsOfPanel = std::count_if(pops.begin(), pops.end(), [&](const auto& p) { return p.watched == pop.watched; });
  return popsOfPanel == 1 && pop.animated != pop.watched && IsWithin(*pop.animated, *pop.watched) &&
         HasBackdrop(*pop.watched);
}

void CheckInCards(GameApp& app, const std::vector<const Element*>& seen, std::vector<std::string>& faults) {
  const std::vector<SceneDressing::Pop>& pops = app.scene().dressing->pops;
  for (const SceneDressing::Pop& pop : pops) {
    if (!PopsThroughItsCard(pop, pops)) continue;
    for (const Element* e : seen) {
      if (IsWithin(*e, *pop.watched) && !IsWithin(*e, *pop.animated) && !IsBackdrop(*e, *pop.watched))
        faults.push_back(PathOf(*e) + " is drawn in the panel " + pop.watched->name + " outside its card");
    }
  }
}

void CheckAtRest(const std::vector<const Element*>& seen, std::vector<std::string>& faults) {
  for (const Element* e : seen) {
    const bool away = e->fx.scale != 1 || e->fx.offset.x != 0 || e->fx.offset.y != 0;
    if (away && !TweenRuns(*e)) faults.push_back(PathOf(*e) + " is drawn away from its place with no tween running");
  }
}

}  // namespace

std::vector<std::string> FrameCheck::Check(GameApp& app) {
  std::vector<std::string> faults;
  const std::vector<AttributingPainter::Call> drawn = Draw(app);
  const std::vector<const Element*> seen = SeenElements(drawn);
  CheckShown(app, seen, faults);
  CheckInCards(app, seen, faults);
  CheckAtRest(seen, faults);
  PresentAgain(app.world().root());
  CheckSettled(drawn, Draw(app), faults);
  return faults;
}
