#include "frontends/sdl/raster.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "frontends/sdl/pixel_rows.hpp"

namespace raster {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFar = std::numeric_limits<float>::max();

static_assert(std::endian::native == std::endian::little, "pixels are packed with red in the low byte");

struct Premul {
  int r = 0, g = 0, b = 0, a = 0;  // 0..255, colour already multiplied by alpha
};

Premul ToPremul(Color c) {
  float a = std::clamp(c.a, 0.0f, 1.0f);
  auto channel = [a](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 255)); };
  return {channel(c.r), channel(c.g), channel(c.b), static_cast<int>(std::lround(a * 255))};
}

uint32_t Pack(const Premul& p) {
  return static_cast<uint32_t>(p.r) | static_cast<uint32_t>(p.g) << 8 | static_cast<uint32_t>(p.b) << 16 |
         static_cast<uint32_t>(p.a) << 24;
}

uint32_t Lerp(const Premul& a, const Premul& b, float t) {
  auto mix = [t](int x, int y) { return x + static_cast<int>(std::lround(static_cast<float>(y - x) * t)); };
  return Pack({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)});
}

// All four channels of a pixel times k / 255, rounded, two channels per multiply.
inline uint32_t Scale(uint32_t px, uint32_t k) {
  uint32_t rb = (px & 0x00ff00ffu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ga = ((px >> 8) & 0x00ff00ffu) * k + 0x00800080u;
  ga = (ga + ((ga >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return rb | ga;
}

// A premultiplied pixel over another. No channel can overflow: each is at most its alpha.
inline uint32_t Over(uint32_t src, uint32_t dst) { return src + Scale(dst, 255 - (src >> 24)); }

// `src` at coverage `cov` (0..255) over the pixel at `d`.
inline void Blend(uint32_t* d, uint32_t src, int cov) {
  if (cov < 255) src = Scale(src, static_cast<uint32_t>(cov));
  if (src >> 24) *d = Over(src, *d);
}

// Fully covered pixels [x0, x1) of a row.
void Run(RowOf<uint32_t> row, int x0, int x1, uint32_t src) {
  if (x0 >= x1) return;
  if (src >> 24 == 255) {
    std::fill(row + x0, row + x1, src);
  } else {
    OverRowOneColour(row + x0, x1 - x0, src);
  }
}

// Coverage of a pixel whose centre lies `d` from the edge (negative inside), over a pixel's width.
inline int Coverage(float d) {
  return d <= -0.5f ? 255 : d >= 0.5f ? 0 : static_cast<int>((0.5f - d) * 255 + 0.5f);
}

// The share of a pixel lying `depth` inside a straight edge (negative: outside) whose normal is
// (nx, ny, of unit length): the pixel's exact area on that side, whatever the edge's slope.
inline float AreaInside(float depth, float nx, float ny) {
  float a = std::fabs(nx), b = std::fabs(ny);
  if (a < b) std::swap(a, b);
  const float s = (a + b) / 2, q = (a - b) / 2;  // the pixel's reach across the edge, and its flat part
  if (depth <= -s) return 0;
  if (depth >= s) return 1;
  if (depth < -q) return (depth + s) * (depth + s) / (2 * a * b);
  if (depth > q) return 1 - (s - depth) * (s - depth) / (2 * a * b);
  return 0.5f + depth / a;
}

// A pixel coordinate as an int; far-off shapes are held in its range.
inline int Whole(float v) { return static_cast<int>(std::clamp(v, -1e7f, 1e7f)); }

// The pixels whose centres lie in [a, b].
inline void CentresIn(float a, float b, int& x0, int& x1) {
  x0 = Whole(std::ceil(a - 0.5f));
  x1 = Whole(std::floor(b - 0.5f)) + 1;
}

// The pixels that a float box touches.
PixelBox BoxAround(float x0, float y0, float x1, float y1) {
  return {Whole(std::floor(x0)), Whole(std::floor(y0)), Whole(std::ceil(x1)), Whole(std::ceil(y1))};
}

// ---- rounded rectangles (and circles, and plain rectangles) ----

struct RoundedBox {
  float cx, cy, hw, hh, r;  // centre, half sizes, corner radius (≤ the half sizes)

  // Grown (d > 0) or shrunk (d < 0) by d: the set of points within d of this shape's edge.
  RoundedBox Offset(float d) const {
    return {cx, cy, hw + d, hh + d, std::max(0.0f, r + d)};
  }
  // The x-range of the row at `y` inside the shape; false when the row misses it.
  bool Chord(float y, float& a, float& b) const {
    if (hw <= 0 || hh <= 0) return false;
    const float dy = std::fabs(y - cy);
    if (dy > hh) return false;
    const float straight = hh - r;
    float w = hw;
    if (dy > straight) {
      const float k = dy - straight;
      w = hw - r + std::sqrt(std::max(0.0f, r * r - k * k));
    }
    a = cx - w;
    b = cx + w;
    return true;
  }
  float Distance(float x, float y) const {
    const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  }
};

// Walks the rows of the pixels that `outer` reaches, within the clip. A pixel between `outer` and
// `inner` gets the coverage that `coverageAt(x, y)` gives its centre; the run inside `inner` is
// painted solid when `fillInner`, and left alone otherwise (a ring's hole).
template <class CoverageAt>
void FillBetween(Target t, const RoundedBox& outer, const RoundedBox& inner, uint32_t paint, bool fillInner,
                 CoverageAt coverageAt) {
  const PixelBox box = BoxAround(outer.cx - outer.hw, outer.cy - outer.hh, outer.cx + outer.hw, outer.cy + outer.hh)
                           .Intersect(t.clip);
  if (box.Empty()) return;
  for (int y = box.y0; y < box.y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    float a, b;
    if (!outer.Chord(py, a, b)) continue;
    int x0, x1;
    CentresIn(a, b, x0, x1);
    x0 = std::max(x0, box.x0);
    x1 = std::min(x1, box.x1);
    int i0 = x1, i1 = x1;
    if (inner.Chord(py, a, b)) {
      CentresIn(a, b, i0, i1);
      i0 = std::clamp(i0, x0, x1);
      i1 = std::clamp(i1, i0, x1);
    }
    const RowOf<uint32_t> row = t.canvas->Row(y);
    auto edge = [&](int from, int to) {
      for (int x = from; x < to; ++x)
        if (int cov = coverageAt(static_cast<float>(x) + 0.5f, py)) Blend(row + x, paint, cov);
    };
    edge(x0, i0);
    if (fillInner) Run(row, i0, i1, paint);
    edge(i1, x1);
  }
  t.canvas->Touch(box);
}

void Fill(Target t, const RoundedBox& shape, Color c) {
  const uint32_t paint = Pack(ToPremul(c));
  if (paint >> 24 == 0 || shape.hw <= 0 || shape.hh <= 0) return;
  FillBetween(t, shape.Offset(0.5f), shape.Offset(-0.5f), paint, true,
              [&shape](float x, float y) { return Coverage(shape.Distance(x, y)); });
}

// ---- arcs ----

struct Arc {
  Vec2 centre;
  float radius, half;  // of the centre line, and half the stroke width
  bool closed;
  Vec2 startDir, endDir;
  bool wide;  // sweeps more than half a turn
  Vec2 startCap, endCap;

  static float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  bool WithinSweep(Vec2 v) const {
    if (closed) return true;
    // Clockwise on screen (y down) is a positive cross product.
    if (!wide) return Cross(startDir, v) >= 0 && Cross(v, endDir) >= 0;
    return !(Cross(endDir, v) > 0 && Cross(v, startDir) > 0);
  }
  // Coverage (0..255) of the pixel centred at (x, y). Along the sweep it is the pixel's area
  // between the two edges, taken as straight there, so that the ring carries the same ink at
  // every angle; a distance ramp across one pixel would make its diagonals look thinner.
  int CoverageAt(float x, float y) const {
    const Vec2 v{x - centre.x, y - centre.y};
    if (!WithinSweep(v)) {
      const Vec2 p{x, y};
      return Coverage(std::min((p - startCap).Length(), (p - endCap).Length()) - half);
    }
    const float len = v.Length();
    if (len < 1e-6f) return Coverage(radius - half);
    const float nx = v.x / len, ny = v.y / len;
    const float band = AreaInside(radius + half - len, nx, ny) + AreaInside(len - (radius - half), nx, ny) - 1;
    return static_cast<int>(std::max(0.0f, band) * 255 + 0.5f);
  }
};

Vec2 Direction(float deg) { return {std::sin(deg * kPi / 180), -std::cos(deg * kPi / 180)}; }

// ---- polylines ----

struct Segment {
  Vec2 a, ab;
  float lengthSq, from, length;  // `from`: the length of the line before it
};

// The x-range where lo ≤ k·x + c ≤ hi, intersected into [a, b]; false when empty.
bool NarrowTo(float k, float c, float lo, float hi, float& a, float& b) {
  if (std::fabs(k) < 1e-6f) return c >= lo && c <= hi;
  float x0 = (lo - c) / k, x1 = (hi - c) / k;
  if (x0 > x1) std::swap(x0, x1);
  a = std::max(a, x0);
  b = std::min(b, x1);
  return a <= b;
}

// The x-range of the row at `y` within `reach` of the segment (a capsule's chord).
bool CapsuleChord(const Segment& s, float y, float reach, float& a, float& b) {
  a = kFar;
  b = -kFar;
  for (Vec2 end : {s.a, s.a + s.ab}) {
    const float dy = y - end.y;
    if (std::fabs(dy) > reach) continue;
    const float w = std::sqrt(reach * reach - dy * dy);
    a = std::min(a, end.x - w);
    b = std::max(b, end.x + w);
  }
  if (s.length > 0) {
    // The band beside the segment: its projection falls on it and it lies within reach across.
    const Vec2 u = s.ab * (1 / s.length), n{-u.y, u.x};
    float ba = -kFar, bb = kFar;
    if (NarrowTo(u.x, u.y * (y - s.a.y) - u.x * s.a.x, 0, s.length, ba, bb) &&
        NarrowTo(n.x, n.y * (y - s.a.y) - n.x * s.a.x, -reach, reach, ba, bb)) {
      a = std::min(a, ba);
      b = std::max(b, bb);
    }
  }
  return a <= b;
}

// Distance from p to the segment, and the fraction of the segment's length where it is nearest.
inline float SegmentDistance(const Segment& s, Vec2 p, float& along) {
  const Vec2 ap = p - s.a;
  const float h = s.lengthSq > 0 ? std::clamp((ap.x * s.ab.x + ap.y * s.ab.y) / s.lengthSq, 0.0f, 1.0f) : 0;
  along = s.from + h * s.length;
  return (ap - s.ab * h).Length();
}

// ---- polygons ----

struct Edge {
  Vec2 a, ab;
  float lengthSq;
};

// The distance from p to the nearest edge, negative inside the outline (nonzero winding).
float PolygonDistance(const std::vector<Edge>& edges, Vec2 p) {
  float nearestSq = kFar;
  int winding = 0;
  for (const Edge& e : edges) {
    const Vec2 ap = p - e.a;
    const float h = std::clamp((ap.x * e.ab.x + ap.y * e.ab.y) / e.lengthSq, 0.0f, 1.0f);
    const Vec2 off = ap - e.ab * h;
    nearestSq = std::min(nearestSq, off.x * off.x + off.y * off.y);
    const float side = e.ab.x * ap.y - e.ab.y * ap.x;
    if (e.a.y <= p.y) {
      if (e.a.y + e.ab.y > p.y && side > 0) ++winding;
    } else if (e.a.y + e.ab.y <= p.y && side < 0) {
      --winding;
    }
  }
  const float d = std::sqrt(nearestSq);
  return winding != 0 ? -d : d;
}

// ---- composing pictures ----

// Where a destination pixel samples the picture along one axis: the sample at pixel i lies at
// first + i × step (picture pixels from the picture's edge, pixel centres at whole numbers).
// The pixels [from, to) sample inside the picture's outer ring, beyond which all is transparent.
struct Sampling {
  float first, step;
  int from, to;
};

// Each row's pixels [first, second) that are not transparent (an empty range when none), so that
// composing passes over nothing of a picture's empty parts.
std::vector<std::pair<int, int>> DrawnSpans(const Canvas& picture) {
  const PixelBox box = picture.bounds();
  std::vector<std::pair<int, int>> spans;
  spans.reserve(static_cast<size_t>(picture.height()));
  for (int y = box.y0; y < box.y1; ++y) {
    const RowOf<const uint32_t> row = picture.Row(y);
    int lo = box.x0, hi = box.x1;
    while (lo < hi && row[lo] == 0) ++lo;
    while (hi > lo && row[hi - 1] == 0) --hi;
    spans.push_back({lo, hi});
  }
  return spans;
}

// n rounded up to whole steps of the row functions.
inline int WholeSteps(int n) { return (n + kRowStep - 1) / kRowStep * kRowStep; }

// A picture's row sampled at the output's columns (SampleRow), transparent outside the columns
// [from, to) that reach its drawn pixels, so that two rows blend over the columns of either.
struct SampledRow {
  int row = -1;
  int from = 0, to = 0;
  std::vector<uint32_t> pixels;  // one a column

  int WrittenTo() const { return from + WholeSteps(to - from); }
  const uint32_t* At(int i) const { return pixels.data() + i; }
  void Sample(int newRow, int a, int b, const uint32_t* picture, const int* column, const uint16_t* weight) {
    const int end = a + WholeSteps(b - a);
    // Only what the new row does not write over is cleared.
    for (const auto& [x0, x1] : {std::pair{from, std::min(WrittenTo(), a)}, std::pair{std::max(from, end), WrittenTo()}})
      if (x0 < x1) std::fill(pixels.begin() + x0, pixels.begin() + x1, 0u);
    if (a < b) SampleRow(pixels.data() + a, picture, column + a, weight + 2 * a, b - a);
    row = newRow;
    from = a;
    to = b;
  }
};

Sampling Sample(float origin, float scale, float offset, int pictureFrom, int pictureSize, int clipFrom, int clipTo) {
  const float step = 1 / scale;
  // A pixel centred at q shows the picture's point origin + (q - offset - origin) / scale.
  const float first = (0.5f - offset - origin) * step + origin - static_cast<float>(pictureFrom) - 0.5f;
  const float last = static_cast<float>(pictureSize - 1);
  Sampling s{first, step, Whole(std::ceil(-first / step)), Whole(std::ceil((last - first) / step))};
  s.from = std::max(s.from, clipFrom);
  s.to = std::min(s.to, clipTo);
  return s;
}

}  // namespace

PixelBox PixelBox::Intersect(PixelBox o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelBox PixelBox::Union(PixelBox o) const {
  if (o.Empty()) return Empty() ? PixelBox{} : *this;
  if (Empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void Canvas::Resize(int width, int height) {
  const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (pixels_.capacity() != pixels) {
    std::vector<uint32_t>().swap(pixels_);
    pixels_.reserve(pixels);
  }
  Cover({0, 0, width, height});
}

void Canvas::Cover(PixelBox box) {
  box_ = box.Empty() ? PixelBox{} : box;
  const size_t pixels = static_cast<size_t>(width()) * static_cast<size_t>(height());
  // A picture that grows a little (a layer whose parts move) finds room: fresh memory costs a
  // frame about a millisecond a megabyte on some machines, and only what is written is taken.
  if (pixels > pixels_.capacity()) pixels_.reserve(pixels + pixels / 4);
  pixels_.assign(pixels, 0);
  touched_ = {};
}

void Canvas::Fill(PixelBox box, Color c) {
  box = box.Intersect(bounds());
  if (box.Empty()) return;
  const uint32_t px = Pack(ToPremul(c));
  for (int y = box.y0; y < box.y1; ++y) std::fill(Row(y) + box.x0, Row(y) + box.x1, px);
  Touch(box);
}

void Canvas::Erase() {
  const PixelBox box = touched_.Intersect(bounds());
  for (int y = box.y0; y < box.y1; ++y) std::fill(Row(y) + box.x0, Row(y) + box.x1, 0u);
  touched_ = {};
}

void Canvas::CopyFrom(const Canvas& from, PixelBox box) {
  assert(from.bounds() == bounds() && "copied between canvases of one size");
  box = box.Intersect(bounds());
  for (int y = box.y0; y < box.y1; ++y) std::copy(from.Row(y) + box.x0, from.Row(y) + box.x1, Row(y) + box.x0);
}

void Canvas::DrawOnto(Canvas& target, float alpha) {
  const PixelBox box = touched_.Intersect(bounds()).Intersect(target.bounds());
  touched_ = {};
  if (box.Empty()) return;
  const uint32_t k = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
  // Every pixel of the box is blended, with no branch: a transparent pixel over another leaves it
  // as it is.
  for (int y = box.y0; y < box.y1; ++y) {
    const RowOf<uint32_t> s = Row(y), d = target.Row(y);
    if (k > 0) OverRow(d + box.x0, s + box.x0, box.x1 - box.x0, k);
    std::fill(s + box.x0, s + box.x1, 0u);
  }
  target.Touch(box);
}

void FillRoundedRect(Target t, float x0, float y0, float x1, float y1, float radius, Color c) {
  const float hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
  Fill(t, {x0 + hw, y0 + hh, hw, hh, std::clamp(radius, 0.0f, std::min(hw, hh))}, c);
}

void FillCircle(Target t, Vec2 centre, float radius, Color c) { Fill(t, {centre.x, centre.y, radius, radius, radius}, c); }

void StrokeArc(Target t, Vec2 centre, float radius, float width, float startDeg, float sweepDeg, Color c) {
  const uint32_t paint = Pack(ToPremul(c));
  if (paint >> 24 == 0 || width <= 0 || sweepDeg == 0) return;
  if (sweepDeg < 0) {
    startDeg += sweepDeg;
    sweepDeg = -sweepDeg;
  }
  Arc arc{centre, radius, width / 2, sweepDeg >= 360, Direction(startDeg), Direction(startDeg + sweepDeg),
          sweepDeg > 180, {}, {}};
  arc.startCap = centre + arc.startDir * radius;
  arc.endCap = centre + arc.endDir * radius;

  // Rows are walked across the outer circle, skipping the hole that no part of the stroke reaches;
  // a pixel reaches half its diagonal across an edge.
  constexpr float kPixelReach = 0.7072f;
  const float outerR = radius + arc.half + kPixelReach, holeR = radius - arc.half - kPixelReach;
  const RoundedBox outer{centre.x, centre.y, outerR, outerR, outerR};
  const RoundedBox hole{centre.x, centre.y, holeR, holeR, holeR};
  FillBetween(t, outer, hole, paint, false, [&arc](float x, float y) { return arc.CoverageAt(x, y); });
}

void StrokePolyline(Target t, const std::vector<Vec2>& points, float width, Color start, Color end) {
  if (points.empty() || width <= 0) return;
  const Premul from = ToPremul(start), to = ToPremul(end);
  if (from.a == 0 && to.a == 0) return;
  std::vector<Segment> segments;
  float total = 0;
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[std::min(i + 1, points.size() - 1)];
    if (i + 1 < points.size() || segments.empty()) {
      const Vec2 ab = b - a;
      const float lengthSq = ab.x * ab.x + ab.y * ab.y;
      segments.push_back({a, ab, lengthSq, total, std::sqrt(lengthSq)});
      total += segments.back().length;
    }
    minX = std::min(minX, a.x);
    maxX = std::max(maxX, a.x);
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
  }
  const uint32_t solid = Pack(from);
  const bool blends = total > 0 && solid != Pack(to);
  const float half = width / 2, reach = half + 0.5f;
  const PixelBox box = BoxAround(minX - reach, minY - reach, maxX + reach, maxY + reach).Intersect(t.clip);
  if (box.Empty()) return;

  // Per row: every segment writes its nearest distance into the pixels that it can reach; the
  // row is then painted once from the nearest of all.
  const int span = box.x1 - box.x0;
  std::vector<float> nearest(span), along(span);
  std::vector<std::pair<int, int>> reaches(segments.size());
  for (int y = box.y0; y < box.y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    int lo = box.x1, hi = box.x0;
    for (size_t i = 0; i < segments.size(); ++i) {
      float a, b;
      int x0 = 0, x1 = 0;
      if (CapsuleChord(segments[i], py, reach, a, b)) {
        CentresIn(a, b, x0, x1);
        x0 = std::max(x0, box.x0);
        x1 = std::min(x1, box.x1);
      }
      reaches[i] = {x0, x1};
      if (x0 < x1) {
        lo = std::min(lo, x0);
        hi = std::max(hi, x1);
      }
    }
    if (lo >= hi) continue;
    std::fill(nearest.begin() + (lo - box.x0), nearest.begin() + (hi - box.x0), kFar);
    for (size_t i = 0; i < segments.size(); ++i)
      for (int x = reaches[i].first; x < reaches[i].second; ++x) {
        float at;
        float d = SegmentDistance(segments[i], {static_cast<float>(x) + 0.5f, py}, at);
        if (d < nearest[x - box.x0]) {
          nearest[x - box.x0] = d;
          along[x - box.x0] = at;
        }
      }
    const RowOf<uint32_t> row = t.canvas->Row(y);
    for (int x = lo; x < hi; ++x)
      if (int cov = Coverage(nearest[x - box.x0] - half))
        Blend(row + x, blends ? Lerp(from, to, along[x - box.x0] / total) : solid, cov);
  }
  t.canvas->Touch(box);
}

void FillPolygon(Target t, const std::vector<Vec2>& points, Color c) {
  const uint32_t paint = Pack(ToPremul(c));
  if (paint >> 24 == 0 || points.size() < 3) return;
  std::vector<Edge> edges;
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], ab = points[(i + 1) % points.size()] - a;
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    if (lengthSq > 0) edges.push_back({a, ab, lengthSq});
    minX = std::min(minX, a.x);
    maxX = std::max(maxX, a.x);
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
  }
  if (edges.empty()) return;
  const PixelBox box = BoxAround(minX - 0.5f, minY - 0.5f, maxX + 0.5f, maxY + 0.5f).Intersect(t.clip);
  if (box.Empty()) return;
  // Only pixels within half a pixel of an edge are partly covered, and only they need their
  // distance to the outline; every other pixel is wholly inside or outside, which the edges
  // that cross its row tell. The reach is a little wider, so that no rounding decides.
  constexpr float kEdgeReach = 0.51f;
  std::vector<Segment> segments;
  segments.reserve(edges.size());
  for (const Edge& e : edges) segments.push_back({e.a, e.ab, e.lengthSq, 0, std::sqrt(e.lengthSq)});
  const int span = box.x1 - box.x0;
  std::vector<uint8_t> nearEdge(span);
  std::vector<std::pair<float, int>> crossings;  // where an edge crosses the row, and its winding
  for (int y = box.y0; y < box.y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    std::fill(nearEdge.begin(), nearEdge.end(), 0);
    crossings.clear();
    int winding = 0;  // left of every crossing
    for (const Segment& e : segments) {
      float a, b;
      if (CapsuleChord(e, py, kEdgeReach, a, b)) {
        int x0, x1;
        CentresIn(a, b, x0, x1);
        for (int x = std::max(x0, box.x0); x < std::min(x1, box.x1); ++x) nearEdge[x - box.x0] = 1;
      }
      const float y0 = e.a.y, y1 = e.a.y + e.ab.y;
      const int dir = y0 <= py ? (y1 > py ? 1 : 0) : (y1 <= py ? -1 : 0);
      if (dir == 0) continue;
      crossings.push_back({e.a.x + e.ab.x * (py - y0) / e.ab.y, dir});
      winding += dir;
    }
    std::sort(crossings.begin(), crossings.end());
    const RowOf<uint32_t> row = t.canvas->Row(y);
    size_t passed = 0;
    for (int x = box.x0; x < box.x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      for (; passed < crossings.size() && crossings[passed].first <= px; ++passed) winding -= crossings[passed].second;
      if (nearEdge[x - box.x0]) {
        if (int cov = Coverage(PolygonDistance(edges, {px, py}))) Blend(row + x, paint, cov);
      } else if (winding != 0) {
        Blend(row + x, paint, 255);
      }
    }
  }
  t.canvas->Touch(box);
}

void DrawMask(Target t, const uint8_t* mask, int w, int h, float x, float y, float k, Color c) {
  const uint32_t paint = Pack(ToPremul(c));
  if (paint >> 24 == 0 || w <= 0 || h <= 0 || k <= 0) return;
  if (std::fabs(k - 1) < 1e-3f) {
    const int ox = Whole(std::round(x)), oy = Whole(std::round(y));
    const PixelBox box = PixelBox{ox, oy, ox + w, oy + h}.Intersect(t.clip);
    for (int py = box.y0; py < box.y1; ++py) {
      const uint8_t* src = mask + static_cast<size_t>(py - oy) * w;
      const RowOf<uint32_t> row = t.canvas->Row(py);
      for (int px = box.x0; px < box.x1; ++px)
        if (int cov = src[px - ox]) Blend(row + px, paint, cov);
    }
    t.canvas->Touch(box);
    return;
  }
  // Scaled: each pixel samples the mask bilinearly at its centre.
  const PixelBox box = BoxAround(x, y, x + static_cast<float>(w) * k, y + static_cast<float>(h) * k).Intersect(t.clip);
  auto texel = [&](int u, int v) -> float { return u < 0 || v < 0 || u >= w || v >= h ? 0 : mask[v * w + u]; };
  for (int py = box.y0; py < box.y1; ++py) {
    const float v = (static_cast<float>(py) + 0.5f - y) / k - 0.5f;
    const int v0 = static_cast<int>(std::floor(v));
    const float fv = v - static_cast<float>(v0);
    const RowOf<uint32_t> row = t.canvas->Row(py);
    for (int px = box.x0; px < box.x1; ++px) {
      const float u = (static_cast<float>(px) + 0.5f - x) / k - 0.5f;
      const int u0 = static_cast<int>(std::floor(u));
      const float fu = u - static_cast<float>(u0);
      const float top = texel(u0, v0) + (texel(u0 + 1, v0) - texel(u0, v0)) * fu;
      const float bottom = texel(u0, v0 + 1) + (texel(u0 + 1, v0 + 1) - texel(u0, v0 + 1)) * fu;
      const int cov = static_cast<int>(top + (bottom - top) * fv + 0.5f);
      if (cov) Blend(row + px, paint, cov);
    }
  }
  t.canvas->Touch(box);
}

void Compose(Target t, const Canvas& picture, const Placement& at) {
  const uint32_t k = static_cast<uint32_t>(std::lround(std::clamp(at.alpha, 0.0f, 1.0f) * 255));
  const PixelBox from = picture.bounds();
  if (k == 0 || from.Empty() || at.scale <= 0) return;
  const PixelBox clip = t.clip.Intersect(t.canvas->bounds());
  const std::vector<std::pair<int, int>> spans = DrawnSpans(picture);
  if (at.scale == 1 && at.offset.x == std::round(at.offset.x) && at.offset.y == std::round(at.offset.y)) {
    // In place, or moved by whole pixels: each pixel blended straight.
    const int dx = Whole(at.offset.x), dy = Whole(at.offset.y);
    const PixelBox box = PixelBox{from.x0 + dx, from.y0 + dy, from.x1 + dx, from.y1 + dy}.Intersect(clip);
    for (int y = box.y0; y < box.y1; ++y) {
      const RowOf<const uint32_t> s = picture.Row(y - dy);
      const RowOf<uint32_t> d = t.canvas->Row(y);
      const auto [lo, hi] = spans[static_cast<size_t>(y - dy - from.y0)];
      const int x0 = std::max(box.x0, lo + dx), x1 = std::min(box.x1, hi + dx);
      if (x0 < x1) OverRow(d + x0, s + (x0 - dx), x1 - x0, k);
    }
    t.canvas->Touch(box);
    return;
  }
  const Sampling across = Sample(at.origin.x, at.scale, at.offset.x, from.x0, picture.width(), clip.x0, clip.x1);
  const Sampling down = Sample(at.origin.y, at.scale, at.offset.y, from.y0, picture.height(), clip.y0, clip.y1);
  if (across.from >= across.to || down.from >= down.to) return;
  // Every row samples the same columns: where, and how far between two pixels (given twice, for
  // each pair of channels), once. Past the last column the arrays run on to whole steps.
  const int span = across.to - across.from;
  const size_t padded = static_cast<size_t>(span) + kRowStep;
  std::vector<int> column(padded);
  std::vector<uint16_t> weight(2 * padded);
  for (int i = 0; i < span; ++i) {
    const float u = std::clamp(across.first + static_cast<float>(across.from + i) * across.step, 0.0f,
                               static_cast<float>(picture.width() - 1) - 1e-3f);
    column[i] = static_cast<int>(u);
    std::fill_n(weight.begin() + 2 * i, 2, static_cast<uint16_t>((u - static_cast<float>(column[i])) * 256));
  }
  std::fill(column.begin() + span, column.end(), column[span - 1]);
  const auto lastColumn = column.begin() + span;
  // The columns that sample a drawn pixel of the picture's row.
  auto reach = [&](int row) -> std::pair<int, int> {
    const auto [lo, hi] = spans[static_cast<size_t>(row)];
    if (lo >= hi) return {0, 0};
    return {static_cast<int>(std::lower_bound(column.begin(), lastColumn, lo - from.x0 - 1) - column.begin()),
            static_cast<int>(std::upper_bound(column.begin(), lastColumn, hi - from.x0 - 1) - column.begin())};
  };
  // A picture's row is sampled at the columns once for the output rows on either side of it.
  SampledRow kept[2];
  for (SampledRow& s : kept) s.pixels.assign(padded, 0);
  auto sampled = [&](int row, int other) -> const SampledRow& {
    for (SampledRow& s : kept)
      if (s.row == row) return s;
    SampledRow& s = kept[0].row == other ? kept[1] : kept[0];
    const auto [a, b] = reach(row);
    s.Sample(row, a, b, picture.Row(from.y0 + row) + from.x0, column.data(), weight.data());
    return s;
  };
  for (int y = down.from; y < down.to; ++y) {
    const float v = std::clamp(down.first + static_cast<float>(y) * down.step, 0.0f,
                               static_cast<float>(picture.height() - 1) - 1e-3f);
    const int row = static_cast<int>(v);
    const SampledRow& top = sampled(row, row + 1);
    const SampledRow& bottom = sampled(row + 1, row);
    int first = std::min(top.from, bottom.from), last = std::max(top.to, bottom.to);
    if (top.from == top.to) first = bottom.from, last = bottom.to;
    if (bottom.from == bottom.to) first = top.from, last = top.to;
    if (first >= last) continue;
    const uint32_t wv = static_cast<uint32_t>((v - static_cast<float>(row)) * 256);
    OverBetweenRows(t.canvas->Row(y) + (across.from + first), top.At(first), bottom.At(first), last - first, wv, k);
  }
  t.canvas->Touch({across.from, down.from, across.to, down.to});
}

}  // namespace raster
