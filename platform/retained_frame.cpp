#include "platform/retained_frame.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/element.hpp"

namespace {

using Call = RetainedFrame::Call;

// Anti-aliased edges reach about a pixel past a shape; text a little more (hinting, overhangs).
constexpr float kEdge = 2;
// Past this many separate areas, or this share of the screen, one full draw is cheaper.
constexpr size_t kMostAreas = 8;
constexpr float kMostRedrawnShare = 0.6f;
// Past this share of the screen drawn again frame after frame over a start that stands still (a
// screen beneath confetti), one frame drawn whole to keep that start as the underlay pays.
constexpr float kUnderlayWorthShare = 0.25f;
// How far inside an opaque rectangle a call must lie to be hidden by it: more than an output
// pixel at any window scale down to an eighth, so that no edge pixel of the cover lets it show.
constexpr float kCoverInset = 8;
constexpr float kLeastCoveringRadius = 4 * kCoverInset;

bool Empty(Rect r) { return r.w <= 0 || r.h <= 0; }
float Area(Rect r) { return Empty(r) ? 0 : r.w * r.h; }

Rect Union(Rect a, Rect b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool Inside(Rect inner, Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool Overlap(Rect a, Rect b) {
  return !Empty(a) && !Empty(b) && a.Overlaps(b);
}

Rect Around(Vec2 centre, float reach) { return {centre.x - reach, centre.y - reach, 2 * reach, 2 * reach}; }

Rect Grown(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

Rect PointsBox(const std::vector<Vec2>& points, float reach) {
  if (points.empty()) return {};
  float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (Vec2 p : points) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return Grown({x0, y0, x1 - x0, y1 - y0}, reach);
}

uint64_t Mixed(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL; }

uint64_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

uint64_t HashOf(const Call& c) {
  uint64_t h = Mixed(0xcbf29ce484222325ULL, c.kind);
  for (float f : c.f) h = Mixed(h, Bits(f));
  for (const Color& col : {c.c1, c.c2})
    for (float f : {col.r, col.g, col.b, col.a}) h = Mixed(h, Bits(f));
  h = Mixed(Mixed(h, static_cast<uint64_t>(c.flags)), c.wholeSurface ? 1 : 0);
  h = Mixed(Mixed(h, c.layer), c.content);
  for (float f : {c.placement.origin.x, c.placement.origin.y, c.placement.scale, c.placement.offset.x,
                  c.placement.offset.y, c.placement.alpha})
    h = Mixed(h, Bits(f));
  for (Vec2 p : c.points) h = Mixed(Mixed(h, Bits(p.x)), Bits(p.y));
  return Mixed(h, std::hash<std::string>()(c.text));
}

// Where a placement puts a rectangle drawn at rest.
Rect Placed(Rect r, const LayerPlacement& at) {
  const Vec2 corner = at.Place({r.x, r.y});
  return {corner.x, corner.y, r.w * at.scale, r.h * at.scale};
}

bool operator==(const LayerPlacement& a, const LayerPlacement& b) {
  return a.origin == b.origin && a.scale == b.scale && a.offset == b.offset && a.alpha == b.alpha;
}

// Records a frame's calls with their bounds; text is measured by the painter it will go to.
class Recorder : public Painter {
 public:
  // With `pulsesAtRest`, screen pulses are drawn at rest (Painter::PulsesAtRest).
  Recorder(std::vector<Call>& calls, Painter& measurer, bool pulsesAtRest)
      : calls_(calls), measurer_(measurer), pulsesAtRest_(pulsesAtRest) {
    calls_.clear();
  }

  // Whether screen pulses were drawn at rest, all placed as `placement` says (false: not all
  // alike). Each call drawn in one is marked `pulsed`.
  bool Pulsed() const { return pulsed_; }
  bool PulsesAlike(FramePlacement& placement) const {
    placement = pulse_;
    return alike_;
  }

  // A screen of another size changes the Clear call, and so the whole picture.
  void Clear(Color c) override {
    const Vec2 s = screen();
    Add({.kind = Call::kClear, .f = {s.x, s.y}, .c1 = c, .bounds = measurer_.Surface()});
  }
  void ReachSurface(bool whole) override {
    assert((!whole || openLayer_ == kNone) && "a layer's picture lies on the screen");
    whole_ = whole;
  }
  Rect Surface() const override { return measurer_.Surface(); }
  void FillRect(Rect r, Color c) override {
    Add({.kind = Call::kRect, .f = {r.x, r.y, r.w, r.h}, .c1 = c, .bounds = Grown(r, kEdge)});
  }
  void FillRoundedRect(Rect r, float radius, Color c) override {
    Add({.kind = Call::kRoundedRect, .f = {r.x, r.y, r.w, r.h, radius}, .c1 = c, .bounds = Grown(r, kEdge)});
  }
  void FillCircle(Vec2 centre, float radius, Color c) override {
    Add({.kind = Call::kCircle, .f = {centre.x, centre.y, radius}, .c1 = c, .bounds = Around(centre, radius + kEdge)});
  }
  void StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) override {
    Add({.kind = Call::kArc,
         .f = {centre.x, centre.y, radius, thickness, startDeg, sweepDeg},
         .c1 = c,
         .bounds = Around(centre, radius + thickness / 2 + kEdge)});
  }
  void Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) override {
    Add({.kind = Call::kPolyline, .f = {width}, .c1 = start, .c2 = end, .points = points,
         .bounds = PointsBox(points, width / 2 + kEdge)});
  }
  void FillPolygon(const std::vector<Vec2>& points, Color c) override {
    Add({.kind = Call::kPolygon, .c1 = c, .points = points, .bounds = PointsBox(points, kEdge)});
  }
  // Measured at the whole size at or above its own, which holds it: a text that a pulse or a
  // pop scales anew every frame is then measured at a few sizes the painter has kept, not at
  // a new one each frame.
  void Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) override {
    const Vec2 extent = measurer_.MeasureText(utf8, std::ceil(size), bold);
    const float left = align == 0 ? anchor.x : align == 1 ? anchor.x - extent.x / 2 : anchor.x - extent.x;
    const Rect box{left, anchor.y - extent.y / 2, extent.x, extent.y};
    Add({.kind = Call::kText, .f = {anchor.x, anchor.y, size}, .c1 = c, .flags = align | (bold ? 4 : 0) | (rightToLeft ? 8 : 0), .text = utf8,
         .bounds = Grown(box, kEdge + size * 0.25f)});
  }
  Vec2 MeasureText(const std::string& utf8, float size, bool bold) override { return measurer_.MeasureText(utf8, size, bold); }
  bool BeginGroup(float alpha, Rect) override {
    open_.push_back(calls_.size());
    Add({.kind = Call::kBeginGroup, .f = {alpha}});
    return true;
  }
  void EndGroup() override {
    assert(!open_.empty() && "EndGroup without BeginGroup");
    const size_t begin = open_.back();
    open_.pop_back();
    Rect bounds;
    bool whole = false;
    for (size_t i = begin + 1; i < calls_.size(); ++i) {
      bounds = Union(bounds, calls_[i].bounds);
      whole = whole || calls_[i].wholeSurface;
    }
    Call& group = calls_[begin];
    group.bounds = bounds;
    group.end = calls_.size();
    group.wholeSurface = whole;
    group.hash = HashOf(group);
    Add({.kind = Call::kEndGroup, .bounds = bounds, .wholeSurface = whole});
  }
  // The layer's calls follow at rest; EndLayer sums them up in its BeginLayer.
  LayerUse BeginLayer(uint64_t id, Rect, uint64_t) override {
    assert(openLayer_ == kNone && "layers do not nest");
    assert(!whole_ && "a layer's picture lies on the screen");
    openLayer_ = calls_.size();
    calls_.push_back({.kind = Call::kBeginLayer, .layer = id, .pulsed = inPulse_});
    return LayerUse::kDraw;
  }
  void EndLayer(const LayerPlacement& placement) override {
    assert(openLayer_ != kNone && "EndLayer without BeginLayer");
    Call& begin = calls_[openLayer_];
    Rect rest;
    uint64_t content = Mixed(0xcbf29ce484222325ULL, begin.layer);
    for (size_t i = openLayer_ + 1; i < calls_.size(); ++i) {
      rest = Union(rest, calls_[i].bounds);
      content = Mixed(content, calls_[i].hash);
    }
    const Rect placed = Empty(rest) ? Rect{} : Grown(Placed(rest, placement), kEdge);
    begin.f[0] = rest.x, begin.f[1] = rest.y, begin.f[2] = rest.w, begin.f[3] = rest.h;
    begin.content = content;
    begin.placement = placement;
    begin.bounds = placed;
    begin.end = calls_.size();
    begin.hash = HashOf(begin);
    openLayer_ = kNone;
    Add({.kind = Call::kEndLayer, .bounds = placed, .placement = placement});
  }
  bool RecordsLayers() const override { return true; }
  bool PulsesAtRest() const override { return pulsesAtRest_; }
  void BeginPulse(const FramePlacement& placement) override {
    alike_ = alike_ && (!pulsed_ || placement == pulse_);
    pulse_ = placement;
    pulsed_ = inPulse_ = true;
  }
  void EndPulse() override { inPulse_ = false; }

 private:
  // A group's reach is that of its calls (EndGroup), whatever was set as it began.
  void Add(Call c) {
    c.pulsed = inPulse_;
    if (c.kind != Call::kBeginGroup && c.kind != Call::kEndGroup) c.wholeSurface = c.wholeSurface || whole_;
    c.hash = HashOf(c);
    calls_.push_back(std::move(c));
  }
  static constexpr size_t kNone = SIZE_MAX;
  std::vector<Call>& calls_;
  Painter& measurer_;
  std::vector<size_t> open_;
  size_t openLayer_ = kNone;
  const bool pulsesAtRest_;
  FramePlacement pulse_;
  bool pulsed_ = false, inPulse_ = false;
  bool alike_ = true;  // every pulse so far placed alike
  bool whole_ = false;  // ReachSurface
};

void Draw(Painter& p, const Call& c) {
  switch (c.kind) {
    case Call::kClear: p.Clear(c.c1); break;
    case Call::kRect: p.FillRect({c.f[0], c.f[1], c.f[2], c.f[3]}, c.c1); break;
    case Call::kRoundedRect: p.FillRoundedRect({c.f[0], c.f[1], c.f[2], c.f[3]}, c.f[4], c.c1); break;
    case Call::kCircle: p.FillCircle({c.f[0], c.f[1]}, c.f[2], c.c1); break;
    case Call::kArc: p.StrokeArc({c.f[0], c.f[1]}, c.f[2], c.f[3], c.f[4], c.f[5], c.c1); break;
    case Call::kPolyline: p.Polyline(c.points, c.f[0], c.c1, c.c2); break;
    case Call::kPolygon: p.FillPolygon(c.points, c.c1); break;
    case Call::kText: p.Text(c.text, {c.f[0], c.f[1]}, c.f[2], c.c1, c.flags & 3, (c.flags & 4) != 0, (c.flags & 8) != 0); break;
    case Call::kBeginGroup: {
      [[maybe_unused]] const bool grouped = p.BeginGroup(c.f[0], c.bounds);
      assert(grouped && "a painter that keeps its picture draws groups");
      break;
    }
    case Call::kEndGroup: p.EndGroup(); break;
    case Call::kBeginLayer:
    case Call::kEndLayer: assert(false && "a layer is replayed whole"); break;
  }
}

// A layer's calls, recorded at rest, drawn where its placement puts them on a painter that
// keeps no layers: the same calls that drawing the subtree placed makes.
class PlacingPainter : public Painter {
 public:
  PlacingPainter(Painter& target, const LayerPlacement& at, bool fold) : target_(target), at_(at), fold_(fold) {}

  void Clear(Color c) override { target_.Clear(c); }
  void FillRect(Rect r, Color c) override { target_.FillRect(Placed(r, at_), Faded(c)); }
  void FillRoundedRect(Rect r, float radius, Color c) override {
    target_.FillRoundedRect(Placed(r, at_), radius * at_.scale, Faded(c));
  }
  void FillCircle(Vec2 centre, float radius, Color c) override {
    target_.FillCircle(at_.Place(centre), radius * at_.scale, Faded(c));
  }
  void StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) override {
    target_.StrokeArc(at_.Place(centre), radius * at_.scale, thickness * at_.scale, startDeg, sweepDeg, Faded(c));
  }
  void Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) override {
    target_.Polyline(PlacedPoints(points), width * at_.scale, Faded(start), Faded(end));
  }
  void FillPolygon(const std::vector<Vec2>& points, Color c) override { target_.FillPolygon(PlacedPoints(points), Faded(c)); }
  void Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) override {
    target_.Text(utf8, at_.Place(anchor), size * at_.scale, Faded(c), align, bold, rightToLeft);
  }
  Vec2 MeasureText(const std::string& utf8, float size, bool bold) override { return target_.MeasureText(utf8, size, bold); }
  bool BeginGroup(float alpha, Rect bounds) override { return target_.BeginGroup(alpha, Placed(bounds, at_)); }
  void EndGroup() override { target_.EndGroup(); }

 private:
  std::vector<Vec2> PlacedPoints(const std::vector<Vec2>& points) const {
    std::vector<Vec2> placed;
    placed.reserve(points.size());
    for (Vec2 p : points) placed.push_back(at_.Place(p));
    return placed;
  }
  // The layer's alpha goes into each colour where the target could not fade it as one.
  Color Faded(Color c) const { return fold_ ? c.WithAlpha(c.a * at_.alpha) : c; }

  Painter& target_;
  const LayerPlacement& at_;
  bool fold_;
};

constexpr float kFar = 1e9f;
constexpr Rect kEverywhere{-kFar, -kFar, 2 * kFar, 2 * kFar};

// What an opaque rectangle surely paints over: its inside, but on a side where it reaches the
// edge of where it is drawn (`drawnIn`: the screen, or the whole surface), all beyond it too, as
// nothing of its reach is drawn past that edge.
Rect CoverInside(Rect r, Rect drawnIn) {
  const Rect inside = Grown(r, -kCoverInset);
  const float x0 = r.x <= drawnIn.x ? -kFar : inside.x, y0 = r.y <= drawnIn.y ? -kFar : inside.y;
  const float x1 = r.x + r.w >= drawnIn.x + drawnIn.w ? kFar : inside.x + inside.w;
  const float y1 = r.y + r.h >= drawnIn.y + drawnIn.h ? kFar : inside.y + inside.h;
  return {x0, y0, x1 - x0, y1 - y0};
}

// What an opaque shape drawn later paints over for certain: the inside of a rectangle (and all
// beyond the edges of its reach it meets), or of a disc, kCoverInset in from its edge. A shape
// clipped to the screen hides a call drawn over the whole surface only where that lies on the
// screen.
struct Cover {
  Rect inside;           // a rectangle's
  Vec2 centre;           // a disc's,
  float reach = -1;      // and how far from its centre it covers; -1: a rectangle
  Rect drawnIn = kEverywhere;  // the screen, for a shape clipped to it
  bool Hides(const Call& c) const {
    return (!c.wholeSurface || Inside(c.bounds, drawnIn)) && Covers(c.bounds);
  }
  bool Covers(Rect r) const {
    if (reach < 0) return Inside(r, inside);
    const auto within = [this](float x, float y) {
      const Vec2 d = Vec2{x, y} - centre;
      return d.x * d.x + d.y * d.y <= reach * reach;
    };
    return within(r.x, r.y) && within(r.x + r.w, r.y) && within(r.x, r.y + r.h) && within(r.x + r.w, r.y + r.h);
  }
};

// The cover of a call outside any group or layer; none (false) for a call that is not opaque.
bool CoverOf(const Call& c, Rect screen, Rect surface, Cover& cover) {
  if (c.c1.a < 1) return false;
  const Rect drawnIn = c.wholeSurface ? kEverywhere : screen;
  if (c.kind == Call::kRect) {
    cover = {.inside = CoverInside({c.f[0], c.f[1], c.f[2], c.f[3]}, c.wholeSurface ? surface : screen),
             .drawnIn = drawnIn};
    return !Empty(cover.inside);
  }
  // Only a disc that can hide more than a speck: the many small ones (confetti) would cost more
  // to test against than they hide.
  if (c.kind == Call::kCircle && c.f[2] > kLeastCoveringRadius) {
    cover = {.centre = {c.f[0], c.f[1]}, .reach = c.f[2] - kCoverInset, .drawnIn = drawnIn};
    return true;
  }
  return false;
}

// Marks the calls outside any group or layer, and whole groups and layers, that an opaque
// rectangle or disc drawn later outside any group or layer paints over entirely (a board's
// face, a medal over the confetti bursting from behind it). Clear stays: it starts the frame.
void MarkHidden(std::vector<Call>& calls, Rect screen, Rect surface) {
  std::vector<Cover> covers;  // those of the opaque shapes after the call at hand
  auto hidden = [&covers](const Call& call) {
    return std::any_of(covers.begin(), covers.end(), [&](const Cover& c) { return c.Hides(call); });
  };
  for (size_t i = calls.size(); i-- > 0;) {
    Call& c = calls[i];
    if (c.kind == Call::kEndGroup || c.kind == Call::kEndLayer) {
      const Call::Kind opening = c.kind == Call::kEndGroup ? Call::kBeginGroup : Call::kBeginLayer;
      size_t begin = i;
      while (calls[begin].kind != opening || calls[begin].end != i) --begin;
      const bool under = hidden(calls[begin]);
      for (size_t k = begin; k <= i; ++k) calls[k].hidden = under;
      i = begin;
      continue;
    }
    c.hidden = c.kind != Call::kClear && hidden(c);
    if (Cover cover; !c.hidden && CoverOf(c, screen, surface, cover)) covers.push_back(cover);
  }
}

// The calls compared one by one: all but a layer's, which its BeginLayer stands for whole.
std::vector<size_t> Units(const std::vector<Call>& calls) {
  std::vector<size_t> units;
  units.reserve(calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    units.push_back(i);
    if (calls[i].kind == Call::kBeginLayer) i = calls[i].end;
  }
  return units;
}

// For a painter that composes layers apart from its picture, the units it can move without
// drawing anything again: the layers in no group and not painted over. Such a layer is matched
// by its picture alone, whatever its placement.
std::vector<bool> Movable(const std::vector<Call>& calls, const std::vector<size_t>& units) {
  std::vector<bool> movable;
  movable.reserve(units.size());
  int groups = 0;
  for (size_t u : units) {
    const Call& c = calls[u];
    movable.push_back(c.kind == Call::kBeginLayer && groups == 0 && !c.hidden);
    groups += c.kind == Call::kBeginGroup ? 1 : c.kind == Call::kEndGroup ? -1 : 0;
  }
  return movable;
}

uint64_t PictureHash(const Call& layer) {
  uint64_t h = Mixed(Mixed(0xcbf29ce484222325ULL, layer.layer), layer.content);
  for (int i = 0; i < 4; ++i) h = Mixed(h, Bits(layer.f[i]));
  return h;
}

bool SamePicture(const Call& a, const Call& b) {
  return a.layer == b.layer && a.content == b.content && std::equal(a.f, a.f + 4, b.f);
}

// A key for each unit: its hash and how many equal hashes came before it in the frame, so that
// calls that repeat (the end of every group, like shapes) are matched in turn.
std::vector<uint64_t> Keys(const std::vector<Call>& calls, const std::vector<size_t>& units,
                           const std::vector<bool>& movable) {
  std::unordered_map<uint64_t, uint64_t> seen;
  std::vector<uint64_t> keys;
  keys.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const Call& c = calls[units[i]];
    const uint64_t h = movable[i] ? PictureHash(c) : c.hash;
    keys.push_back(Mixed(h, seen[h]++));
  }
  return keys;
}

// Which units of `next` are also in `last`, in the same order (by index into the units): a
// longest increasing run of the old positions of the units matched by key. Any common run keeps
// the picture right; a longest one leaves least to draw again.
std::vector<bool> Kept(const std::vector<Call>& last, const std::vector<size_t>& lastUnits, const std::vector<bool>& lastMovable,
                       const std::vector<Call>& next, const std::vector<size_t>& nextUnits, const std::vector<bool>& nextMovable,
                       std::vector<bool>& lastKept) {
  const std::vector<uint64_t> lastKeys = Keys(last, lastUnits, lastMovable), nextKeys = Keys(next, nextUnits, nextMovable);
  std::unordered_map<uint64_t, size_t> inLast;
  for (size_t i = 0; i < lastUnits.size(); ++i) inLast.emplace(lastKeys[i], i);
  std::vector<std::pair<size_t, size_t>> pairs;  // (next, last), in next's order
  for (size_t i = 0; i < nextUnits.size(); ++i) {
    auto it = inLast.find(nextKeys[i]);
    if (it == inLast.end()) continue;
    const Call &was = last[lastUnits[it->second]], &is = next[nextUnits[i]];
    if (lastMovable[it->second] && nextMovable[i] ? SamePicture(was, is) : was == is) pairs.push_back({i, it->second});
  }
  // Patience sorting: tails[k] ends the best run of length k + 1; back links rebuild it.
  std::vector<size_t> tails, back(pairs.size(), SIZE_MAX);
  for (size_t k = 0; k < pairs.size(); ++k) {
    auto at = std::lower_bound(tails.begin(), tails.end(), pairs[k].second,
                               [&](size_t t, size_t old) { return pairs[t].second < old; });
    if (at != tails.begin()) back[k] = *(at - 1);
    if (at == tails.end())
      tails.push_back(k);
    else
      *at = k;
  }
  std::vector<bool> nextKept(nextUnits.size(), false);
  lastKept.assign(lastUnits.size(), false);
  for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = back[k]) {
    nextKept[pairs[k].first] = true;
    lastKept[pairs[k].second] = true;
  }
  return nextKept;
}

// Joins overlapping areas until no two overlap (an area joined grows, and may then overlap
// more). Each joined area stands where the first of its parts stood. Joined by sets rather than
// pair by pair, so that the confetti's hundreds of small areas cost a few passes, not one pass
// per join.
std::vector<Rect> Disjoint(std::vector<Rect> areas) {
  std::vector<size_t> first(areas.size());
  auto root = [&first](size_t i) {
    while (first[i] != i) i = first[i] = first[first[i]];
    return i;
  };
  for (size_t joinedBefore = SIZE_MAX; areas.size() < joinedBefore && areas.size() > 1;) {
    joinedBefore = areas.size();
    for (size_t i = 0; i < areas.size(); ++i) first[i] = i;
    // Swept from left to right: an area meets only those that start before its right edge.
    std::vector<size_t> byLeft(areas.size());
    for (size_t i = 0; i < byLeft.size(); ++i) byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(), [&areas](size_t a, size_t b) { return areas[a].x < areas[b].x; });
    for (size_t k = 0; k < byLeft.size(); ++k) {
      const Rect& a = areas[byLeft[k]];
      for (size_t m = k + 1; m < byLeft.size() && areas[byLeft[m]].x < a.x + a.w; ++m)
        if (Overlap(a, areas[byLeft[m]])) {
          const size_t x = root(byLeft[k]), y = root(byLeft[m]);
          first[std::max(x, y)] = std::min(x, y);
        }
    }
    std::vector<Rect> joined;
    std::vector<size_t> at(areas.size());
    for (size_t i = 0; i < areas.size(); ++i) {
      const size_t r = root(i);
      if (r == i) {
        at[i] = joined.size();
        joined.push_back(areas[i]);
      } else {
        joined[at[r]] = Union(joined[at[r]], areas[i]);
      }
    }
    areas = std::move(joined);
  }
  return areas;
}

// What joining two areas draws again beyond the two.
float JoinCost(Rect a, Rect b) { return Area(Union(a, b)) - Area(a) - Area(b); }

// Joins overlapping areas, then, until at most kMostAreas are left, the two that cost least to
// join (the first such pair in order), each time with whatever the joined one then overlaps.
// Each row keeps its best partner among the areas after it, so that a join costs a pass over
// the areas rather than over every pair of them.
std::vector<Rect> Merged(std::vector<Rect> areas) {
  areas = Disjoint(std::move(areas));
  const size_t n = areas.size();
  if (n <= kMostAreas) return areas;
  constexpr size_t kNone = SIZE_MAX;
  struct Partner {
    float cost = INFINITY;
    size_t with = kNone;
  };
  std::vector<bool> alive(n, true);
  std::vector<Partner> best(n);
  auto findBest = [&](size_t i) {
    best[i] = {};
    for (size_t j = i + 1; j < n; ++j)
      if (alive[j])
        if (const float cost = JoinCost(areas[i], areas[j]); best[i].with == kNone || cost < best[i].cost) best[i] = {cost, j};
  };
  for (size_t i = 0; i < n; ++i) findBest(i);
  for (size_t left = n; left > kMostAreas;) {
    size_t g = kNone;
    for (size_t i = 0; i < n; ++i)
      if (alive[i] && best[i].with != kNone && (g == kNone || best[i].cost < best[g].cost)) g = i;
    // Joined areas stand where the first of them stood.
    auto join = [&](size_t a, size_t b) {
      const size_t keep = std::min(a, b), gone = std::max(a, b);
      areas[keep] = Union(areas[keep], areas[gone]);
      alive[gone] = false;
      --left;
      return keep;
    };
    g = join(g, best[g].with);
    for (bool took = true; took;) {
      took = false;
      for (size_t m = 0; m < n && !took; ++m)
        if (alive[m] && m != g && Overlap(areas[g], areas[m])) g = join(g, m), took = true;
    }
    for (size_t i = 0; i < n; ++i) {
      if (!alive[i]) continue;
      if (i == g || best[i].with == kNone || !alive[best[i].with] || best[i].with == g) {
        findBest(i);
      } else if (i < g) {
        const float cost = JoinCost(areas[i], areas[g]);
        if (cost < best[i].cost || (cost == best[i].cost && g < best[i].with)) best[i] = {cost, g};
      }
    }
  }
  std::vector<Rect> merged;
  for (size_t i = 0; i < n; ++i)
    if (alive[i]) merged.push_back(areas[i]);
  return merged;
}

// How many calls lie beneath the frame's first cached layer outside any group; 0: no such layer.
size_t Beneath(const std::vector<Call>& calls) {
  int groups = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    if (c.kind == Call::kBeginLayer && groups == 0) return i;
    groups += c.kind == Call::kBeginGroup ? 1 : c.kind == Call::kEndGroup ? -1 : 0;
  }
  return 0;
}

// The calls, from the first on, that two frames both draw the same, up to where no group or
// layer is open. Hidden calls draw nothing and are passed over in either frame: what lies
// beneath a cover may come and go without changing what the start draws.
struct CommonRun {
  size_t inA = 0, inB = 0;  // where it ends in each frame
  size_t shown = 0;         // how many calls in it draw
  bool wholeA = false;      // it holds every call of `a` that draws
};

CommonRun CommonStart(const std::vector<Call>& a, const std::vector<Call>& b) {
  CommonRun run;
  int groups = 0;
  size_t i = 0, j = 0, shown = 0;
  for (;; ++i, ++j) {
    while (i < a.size() && a[i].hidden) ++i;
    while (j < b.size() && b[j].hidden) ++j;
    if (i == a.size()) run.wholeA = groups == 0;
    if (i == a.size() || j == b.size() || !(a[i] == b[j])) break;
    if (a[i].kind == Call::kBeginLayer) {
      i = a[i].end;  // a layer's content is its calls, which its content hash stands for
      j = b[j].end;
    }
    groups += a[i].kind == Call::kBeginGroup ? 1 : a[i].kind == Call::kEndGroup ? -1 : 0;
    ++shown;
    if (groups == 0) run = {i + 1, j + 1, shown, false};
  }
  return run;
}

}  // namespace

bool RetainedFrame::Call::operator==(const Call& o) const {
  return hash == o.hash && kind == o.kind && std::equal(std::begin(f), std::end(f), std::begin(o.f)) && c1 == o.c1 &&
         c2 == o.c2 && flags == o.flags && wholeSurface == o.wholeSurface && layer == o.layer && content == o.content && placement == o.placement &&
         points == o.points && text == o.text;
}

std::vector<Rect> RetainedFrame::ChangedAreas(bool layersApart, std::vector<size_t>& moved) const {
  const std::vector<size_t> lastUnits = Units(last_), nextUnits = Units(next_);
  auto movable = [layersApart](const std::vector<Call>& calls, const std::vector<size_t>& units) {
    return layersApart ? Movable(calls, units) : std::vector<bool>(units.size(), false);
  };
  std::vector<bool> lastKept;
  const std::vector<bool> nextKept =
      Kept(last_, lastUnits, movable(last_, lastUnits), next_, nextUnits, movable(next_, nextUnits), lastKept);
  moved.clear();
  for (size_t i = 0, j = 0; i < nextUnits.size(); ++i) {
    if (!nextKept[i]) continue;
    while (!lastKept[j]) ++j;  // the kept units pair up in order
    const Call &is = next_[nextUnits[i]], &was = last_[lastUnits[j++]];
    if (is.kind == Call::kBeginLayer && !(is.placement == was.placement)) moved.push_back(nextUnits[i]);
  }
  std::vector<Rect> areas;
  auto changed = [&areas](const std::vector<Call>& calls, const std::vector<size_t>& units, const std::vector<bool>& kept) {
    for (size_t i = 0; i < units.size(); ++i) {
      const Call& c = calls[units[i]];
      if (!kept[i] && !c.hidden && !Empty(c.bounds)) areas.push_back(c.bounds);
    }
  };
  changed(next_, nextUnits, nextKept);
  changed(last_, lastUnits, lastKept);
  return Merged(std::move(areas));
}

// A group that does not reach into the area is passed over whole, and a layer is drawn or
// passed over whole. Each call is drawn over the surface or the screen as it was recorded (a
// group's own extent does not depend on it).
void RetainedFrame::Replay(Painter& target, const Rect* area, size_t begin, size_t end) const {
  bool whole = false;  // as Clear and RedrawOnly leave the target
  for (size_t i = begin; i < end; ++i) {
    const Call& c = next_[i];
    const bool reaches = !c.hidden && (!area || c.kind == Call::kClear || Overlap(c.bounds, *area));
    const bool drawing = c.kind != Call::kClear && c.kind != Call::kBeginGroup && c.kind != Call::kEndGroup;
    if (reaches && drawing && c.wholeSurface != whole) target.ReachSurface(whole = c.wholeSurface);
    if (c.kind == Call::kBeginLayer) {
      if (reaches) ReplayLayer(target, i);
      i = c.end;
    } else if (reaches) {
      Draw(target, c);
    } else if (c.kind == Call::kBeginGroup) {
      i = c.end;
    }
  }
  if (whole) target.ReachSurface(false);
}

// A layer as the target takes it: its picture drawn anew and placed, its kept picture placed,
// or, on a target that keeps no layers, its calls drawn placed.
void RetainedFrame::ReplayLayer(Painter& target, size_t begin) const {
  const Call& layer = next_[begin];
  const Rect rest{layer.f[0], layer.f[1], layer.f[2], layer.f[3]};
  switch (target.BeginLayer(layer.layer, rest, layer.content)) {
    case LayerUse::kDraw:
      for (size_t i = begin + 1; i < layer.end; ++i) Draw(target, next_[i]);
      target.EndLayer(layer.placement);
      break;
    case LayerUse::kKept: target.EndLayer(layer.placement); break;
    case LayerUse::kUnsupported: {
      const bool group = layer.placement.alpha < 0.999f && target.BeginGroup(layer.placement.alpha, layer.bounds);
      PlacingPainter placed(target, layer.placement, !group);
      for (size_t i = begin + 1; i < layer.end; ++i) Draw(placed, next_[i]);
      if (group) target.EndGroup();
      break;
    }
  }
}

size_t RetainedFrame::UnderlayCalls() const {
  if (underlay_.empty()) return 0;
  const CommonRun run = CommonStart(underlay_, next_);
  return run.wholeA ? run.inB : 0;
}

void RetainedFrame::KeepUnderlay(Painter& target, size_t calls) {
  underlay_.clear();
  underlayRefused_ = !target.SaveUnderlay();
  if (!underlayRefused_) underlay_.assign(next_.begin(), next_.begin() + static_cast<std::ptrdiff_t>(calls));
}

void RetainedFrame::DrawWhole(Painter& target, size_t keepBeneath) {
  Replay(target, nullptr, 0, keepBeneath);
  if (keepBeneath > 0) KeepUnderlay(target, keepBeneath);
  Replay(target, nullptr, keepBeneath, next_.size());
}

bool RetainedFrame::Record(Element& root, Painter& target, Color background, bool pulsesAtRest, FramePlacement& placement) {
  bool pulsed = false, alike = true;
  {
    Recorder recorder(next_, target, pulsesAtRest);
    RenderScene(root, recorder, background);
    pulsed = recorder.Pulsed();
    alike = recorder.PulsesAlike(placement);
  }
  MarkHidden(next_, {0, 0, root.size.x, root.size.y}, target.Surface());
  if (!pulsed) {
    placement = {};
    return true;
  }
  // What a pulse covers at rest stays covered in the picture placed.
  return alike && std::all_of(next_.begin(), next_.end(),
                              [](const Call& c) { return c.pulsed || c.hidden || c.kind == Call::kClear; });
}

void RetainedFrame::Render(Element& root, Painter& target, Color background) {
  target.SetScreen(root.size);  // the surface around it is measured by the screen's fit
  FramePlacement placement;
  if (!Record(root, target, background, target.PlacesFrame(), placement)) Record(root, target, background, false, placement);
  const Rect surface = target.Surface();
  if (target.PlacesFrame()) target.PlaceFrame(placement);
  std::vector<size_t> moved;  // layers kept whole on a painter that composes them apart
  std::vector<Rect> areas = ChangedAreas(target.ComposesLayersApart(), moved);
  float share = 0;
  for (Rect a : areas) share += Area(a) / Area(surface);
  const CommonRun start = CommonStart(last_, next_);
  const size_t common = start.inB;  // in the new frame
  // Calls appear over the last frame as it stands (a panel's backdrop, then its card): the
  // picture on the painter is their underlay, kept when they begin a layer or would have the
  // frame drawn whole. In this frame the picture is the copy already.
  const bool over = start.shown > 1 && start.wholeA &&
                    (Beneath(next_) == common || share > kMostRedrawnShare) && UnderlayCalls() < common;
  if (over) KeepUnderlay(target, common);
  const size_t under = UnderlayCalls();
  const bool pictureIsUnderlay = over && under == common;
  if (under == 0) underlay_.clear();
  // With the underlay kept, what lies beneath costs a copy, so even a large area is drawn in part.
  if (under > 0 && share > kMostRedrawnShare) areas = {surface};
  // Kept where this frame starts as the last one did, and the last as the one before it: a
  // screen that stands still beneath what moves over it.
  const bool standing = start.shown > 1 && start.shown == lastCommon_;
  const bool worthAnUnderlay = standing && under == 0 && share > kUnderlayWorthShare && !underlayRefused_;
  bool partial = !last_.empty() && (share <= kMostRedrawnShare || under > 0) && !worthAnUnderlay;
  if (partial)
    for (size_t i : moved) target.MoveLayer(next_[i].layer, next_[i].placement);
  if (partial && areas.empty()) {
    partial = target.RedrawOnly({}) && target.PartialFrameDrawn();
    if (partial) target.EndFrame();
  } else if (partial) {
    for (size_t i = 0; i < areas.size() && partial; ++i) {
      partial = target.RedrawOnly(areas[i]);
      const bool restored = partial && under > 0 && (pictureIsUnderlay || target.RestoreUnderlay());
      if (partial && under > 0 && !restored) underlay_.clear();  // the painter has let it go
      if (partial) Replay(target, &areas[i], restored ? under : 0, next_.size());
    }
    partial = partial && target.PartialFrameDrawn();
    if (partial) target.EndFrame();
  }
  if (!partial) {
    areas = {surface};
    // (A painter that lost its picture has lost its underlay too.)
    DrawWhole(target, standing ? common : 0);
    target.EndFrame();
  }
  lastCommon_ = start.shown;
  redrawn_ = std::move(areas);
  std::swap(last_, next_);
}
