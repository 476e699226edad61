#pragma once
// A painter that draws nothing and records what it was asked to draw, in order: the texts with
// their anchors, sizes and directions, the polylines with their widths, and "(" and ")" around
// each group; and, apart, the polygons filled and every text it was asked to ready.
#include <string>
#include <vector>

#include "platform/painter.hpp"

class RecordingPainter : public Painter {
 public:
  struct Call {
    std::string what;  // the text; "line", "(" or ")"
    Vec2 at;           // a text's anchor
    float width = 0;   // a line's width
    float size = 0;    // a text's
    Color color{};     // a text's; a group's alpha
    bool rightToLeft = false;  // a text's paragraph
  };
  std::vector<Call> calls;
  struct Prepared {
    std::string text;
    float size;
    bool bold;
    friend bool operator==(const Prepared&, const Prepared&) = default;
  };
  std::vector<Prepared> prepared;  // every PrepareText, across frames
  std::vector<std::vector<Vec2>> polygons;
  // Says it keeps its picture, as a window does: RetainedFrame then draws only what changed.
  bool keepsPicture = false;

  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }

  // The alpha the first text `text` was drawn with, through the groups around it; 0 when it was
  // not drawn.
  float AlphaOf(const std::string& text) const {
    std::vector<float> groups{1};
    for (const Call& c : calls) {
      if (c.what == "(") groups.push_back(groups.back() * c.color.a);
      if (c.what == ")") groups.pop_back();
      if (c.what == text) return c.color.a * groups.back();
    }
    return 0;
  }

  void Clear(Color) override {
    calls.clear();
    polygons.clear();
  }
  void FillRect(Rect, Color) override {}
  void FillRoundedRect(Rect, float, Color) override {}
  void FillCircle(Vec2, float, Color) override {}
  void StrokeArc(Vec2, float, float, float, float, Color) override {}
  void Polyline(const std::vector<Vec2>&, float width, Color, Color) override { calls.push_back({"line", {}, width}); }
  void FillPolygon(const std::vector<Vec2>& points, Color) override { polygons.push_back(points); }
  void Text(const std::string& utf8, Vec2 anchor, float size, Color color, int, bool, bool rightToLeft) override {
    calls.push_back({utf8, anchor, 0, size, color, rightToLeft});
  }
  Vec2 MeasureText(const std::string&, float, bool) override { return {}; }
  bool BeginGroup(float alpha, Rect) override {
    calls.push_back({"(", {}, 0, 0, {1, 1, 1, alpha}});
    return true;
  }
  void EndGroup() override { calls.push_back({")"}); }
  // Records the texts readied; says "not now" to the next `refusals` it is given.
  int refusals = 0;
  bool PrepareText(const std::string& utf8, float size, bool bold, bool) override {
    if (refusals > 0) return --refusals, false;
    prepared.push_back({utf8, size, bold});
    return true;
  }
  bool RedrawOnly(Rect) override { return keepsPicture; }
};
