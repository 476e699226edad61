#include "frontends/web/canvas_painter.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// DejaVu Sans's line skip per em; platform.js lays text out with the same figure.
constexpr float kLineHeight = 1.164f;

// clang-format off
EM_JS(void, js_begin_frame, (float* size), {
  SumtrailWeb.beginFrame();
  HEAPF32.set(SumtrailWeb.size(), size >> 2);
});
EM_JS(int, js_take_faces_arrived, (), {
  return SumtrailWeb.takeFacesArrived() ? 1 : 0;
});
EM_JS(void, js_clear, (float r, float g, float b, float scale, float offsetX, float offsetY, float screenW, float screenH), {
  SumtrailWeb.clear(r, g, b, scale, offsetX, offsetY, screenW, screenH);
});
EM_JS(void, js_redraw_only, (float x, float y, float w, float h, float scale, float offsetX, float offsetY), {
  SumtrailWeb.redrawOnly(x, y, w, h, scale, offsetX, offsetY);
});
EM_JS(void, js_reach_surface, (int whole), {
  SumtrailWeb.reachSurface(whole !== 0);
});
EM_JS(void, js_clear_part, (float r, float g, float b), {
  SumtrailWeb.clearPart(r, g, b);
});
EM_JS(void, js_end_partial_frame, (), {
  SumtrailWeb.endPartialFrame();
});
EM_JS(void, js_fill_rect, (float x, float y, float w, float h, float r, float g, float b, float a), {
  SumtrailWeb.fillRect(x, y, w, h, r, g, b, a);
});
EM_JS(void, js_fill_rounded_rect, (float x, float y, float w, float h, float radius, float r, float g, float b, float a), {
  SumtrailWeb.fillRoundedRect(x, y, w, h, radius, r, g, b, a);
});
EM_JS(void, js_fill_circle, (float x, float y, float radius, float r, float g, float b, float a), {
  SumtrailWeb.fillCircle(x, y, radius, r, g, b, a);
});
EM_JS(void, js_stroke_arc, (float x, float y, float radius, float thickness, float startDeg, float sweepDeg,
                            float r, float g, float b, float a), {
  SumtrailWeb.strokeArc(x, y, radius, thickness, startDeg, sweepDeg, r, g, b, a);
});
EM_JS(void, js_polyline, (const float* xy, int count, float width, const float* colours), {
  const c = HEAPF32.subarray(colours >> 2, (colours >> 2) + 8);
  SumtrailWeb.polyline(HEAPF32.subarray(xy >> 2, (xy >> 2) + 2 * count), width,
                       c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
});
EM_JS(void, js_fill_polygon, (const float* xy, int count, float r, float g, float b, float a), {
  SumtrailWeb.fillPolygon(HEAPF32.subarray(xy >> 2, (xy >> 2) + 2 * count), r, g, b, a);
});
EM_JS(void, js_text, (const char* utf8, float x, float y, float size, float r, float g, float b, float a, int align, int bold,
                      int rtl), {
  SumtrailWeb.text(UTF8ToString(utf8), x, y, size, r, g, b, a, align, bold !== 0, rtl !== 0);
});
EM_JS(float, js_measure_text, (const char* utf8, float size, int bold), {
  return SumtrailWeb.measureText(UTF8ToString(utf8), size, bold !== 0);
});
EM_JS(void, js_begin_group, (float alpha, float x, float y, float w, float h), {
  SumtrailWeb.beginGroup(alpha, x, y, w, h);
});
EM_JS(void, js_end_group, (), {
  SumtrailWeb.endGroup();
});
EM_JS(int, js_begin_layer, (uint32_t idHigh, uint32_t idLow, uint32_t contentHigh, uint32_t contentLow,
                            float x, float y, float w, float h), {
  return SumtrailWeb.beginLayer(idHigh, idLow, contentHigh, contentLow, x, y, w, h);
});
EM_JS(void, js_end_layer, (float originX, float originY, float scale, float moveX, float moveY, float alpha), {
  SumtrailWeb.endLayer(originX, originY, scale, moveX, moveY, alpha);
});
EM_JS(void, js_place_frame, (float originX, float originY, float scaleX, float scaleY), {
  SumtrailWeb.placeFrame(originX, originY, scaleX, scaleY);
});
EM_JS(void, js_end_frame, (), {
  SumtrailWeb.endFrame();
});
EM_JS(void, js_save_underlay, (), {
  SumtrailWeb.saveUnderlay();
});
EM_JS(void, js_restore_underlay, (), {
  SumtrailWeb.restoreUnderlay();
});
// clang-format on

bool SameRect(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

void CanvasPainter::BeginFrame() {
  float size[8];
  js_begin_frame(size);
  cssWidth_ = size[0];
  cssHeight_ = size[1];
  deviceWidth_ = size[2];
  deviceHeight_ = size[3];
  stage_ = {size[4], size[5], size[6], size[7]};
  // A canvas given a new size is cleared, and a new stage moves the picture: there is no
  // picture to keep then.
  if (deviceWidth_ != keptWidth_ || deviceHeight_ != keptHeight_ || !SameRect(stage_, keptStage_)) pictureKept_ = false;
  // A script's face that arrived since changes how texts look and measure, though the calls
  // that draw them stay the same: neither the picture nor its underlay shows them right.
  if (js_take_faces_arrived()) {
    pictureKept_ = underlaySaved_ = false;
    widths_.clear();
  }
}

Letterbox CanvasPainter::CssLetterbox() const { return Letterbox::FitInside(stage_, screen()); }

Letterbox CanvasPainter::DeviceLetterbox() const {
  // Scales the stage from CSS to device pixels by the ratio of the widths: a canvas 400 wide in
  // CSS and 1200 on the device gives 3, so a stage at x 10, 380 wide, becomes x 30, 1140 wide.
  const float perCss = deviceWidth_ / cssWidth_;
  return Letterbox::FitInside({stage_.x * perCss, stage_.y * perCss, stage_.w * perCss, stage_.h * perCss}, screen());
}

void CanvasPainter::Clear(Color c) {
  assert(openGroups_ == 0 && openLayers_ == 0 && "a group or layer was left open in the last frame");
  wholeSurface_ = false;  // as clear() and redrawOnly() leave the page's canvas
  if (limited_) {
    js_clear_part(c.r, c.g, c.b);
    return;
  }
  drawn_ = true;
  Letterbox box = DeviceLetterbox();
  js_clear(c.r, c.g, c.b, box.scale, box.offsetX, box.offsetY, screen().x, screen().y);
}

void CanvasPainter::ReachSurface(bool whole) {
  if (whole == wholeSurface_) return;
  wholeSurface_ = whole;
  js_reach_surface(whole ? 1 : 0);
}

void CanvasPainter::FillRect(Rect r, Color c) {
  // A fully transparent shape would change nothing, so it is dropped before the call into JS; the
  // other shapes do the same.
  if (c.a <= 0) return;
  js_fill_rect(r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a);
}

void CanvasPainter::FillRoundedRect(Rect r, float radius, Color c) {
  if (c.a <= 0) return;
  js_fill_rounded_rect(r.x, r.y, r.w, r.h, radius, c.r, c.g, c.b, c.a);
}

void CanvasPainter::FillCircle(Vec2 centre, float radius, Color c) {
  if (c.a <= 0) return;
  js_fill_circle(centre.x, centre.y, radius, c.r, c.g, c.b, c.a);
}

void CanvasPainter::StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) {
  if (c.a <= 0) return;
  js_stroke_arc(centre.x, centre.y, radius, thickness, startDeg, sweepDeg, c.r, c.g, c.b, c.a);
}

void CanvasPainter::Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) {
  // Skipped only when both ends are transparent: a line fading from alpha 1 to 0 still shows.
  if (points.size() < 2 || (start.a <= 0 && end.a <= 0)) return;
  static_assert(sizeof(Vec2) == 2 * sizeof(float), "points are passed to JS as x, y pairs");
  const float colours[8] = {start.r, start.g, start.b, start.a, end.r, end.g, end.b, end.a};
  // The points are read as one flat run of floats from the first x, so 3 points are 6 floats; the
  // size check above is what allows this.
  js_polyline(&points.front().x, static_cast<int>(points.size()), width, colours);
}

void CanvasPainter::FillPolygon(const std::vector<Vec2>& points, Color c) {
  // Fewer than three points enclose no area, and the check also keeps front() off an empty vector.
  if (points.size() < 3 || c.a <= 0) return;
  js_fill_polygon(&points.front().x, static_cast<int>(points.size()), c.r, c.g, c.b, c.a);
}

void CanvasPainter::Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) {
  if (utf8.empty() || c.a <= 0) return;
  js_text(utf8.c_str(), anchor.x, anchor.y, size, c.r, c.g, c.b, c.a, align, bold ? 1 : 0, rightToLeft ? 1 : 0);
}

Vec2 CanvasPainter::MeasureText(const std::string& utf8, float size, bool bold) {
  if (utf8.empty() || size <= 0) return {0, 0};
  const float lines = static_cast<float>(std::count(utf8.begin(), utf8.end(), '\n') + 1);
  return {Width(utf8, size, bold), lines * size * kLineHeight};
}

// Every frame measures each text it draws for its bounds: asked of the page, each would cost a
// string made in JavaScript and a lookup there.
float CanvasPainter::Width(const std::string& utf8, float size, bool bold) {
  constexpr size_t kMostWidths = 2000;
  std::string key(sizeof size + 1, bold ? 'b' : 'r');
  std::memcpy(key.data(), &size, sizeof size);
  key += utf8;
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  if (widths_.size() >= kMostWidths) widths_.clear();
  const float width = js_measure_text(utf8.c_str(), size, bold ? 1 : 0);
  widths_.emplace(std::move(key), width);
  return width;
}

bool CanvasPainter::BeginGroup(float alpha, Rect bounds) {
  js_begin_group(alpha, bounds.x, bounds.y, bounds.w, bounds.h);
  ++openGroups_;
  return true;
}

void CanvasPainter::EndGroup() {
  assert(openGroups_ > 0 && "EndGroup without BeginGroup");
  --openGroups_;
  js_end_group();
}

// A layer is open after kDraw and after kKept, and each needs its EndLayer; after kUnsupported
// nothing is open and EndLayer must not be called.
LayerUse CanvasPainter::BeginLayer(uint64_t id, Rect bounds, uint64_t content) {
  // For example, 0x0000000500000007 splits into high 5 and low 7.
  const auto high = [](uint64_t v) { return static_cast<uint32_t>(v >> 32); };
  const auto low = [](uint64_t v) { return static_cast<uint32_t>(v); };
  // As platform.js answers: 0 it cannot keep this picture, 1 draw it, 2 it is kept.
  switch (js_begin_layer(high(id), low(id), high(content), low(content), bounds.x, bounds.y, bounds.w, bounds.h)) {
    case 1: ++openLayers_; return LayerUse::kDraw;
    case 2: ++openLayers_; return LayerUse::kKept;
    default: return LayerUse::kUnsupported;
  }
}

void CanvasPainter::EndLayer(const LayerPlacement& placement) {
  assert(openLayers_ > 0 && "EndLayer without a kept or drawn BeginLayer");
  --openLayers_;
  js_end_layer(placement.origin.x, placement.origin.y, placement.scale, placement.offset.x, placement.offset.y,
               placement.alpha);
}

void CanvasPainter::PlaceFrame(const FramePlacement& placement) {
  const Letterbox box = CssLetterbox();
  js_place_frame(box.offsetX + placement.origin.x * box.scale, box.offsetY + placement.origin.y * box.scale,
                 placement.scale.x, placement.scale.y);
}

void CanvasPainter::EndFrame() {
  assert(openGroups_ == 0 && openLayers_ == 0 && "a group or layer is still open at the end of the frame");
  // From here the next frame may redraw just a part, provided BeginFrame finds the canvas and
  // stage unchanged.
  pictureKept_ = true;
  // The limit is ended before the frame itself, and reset so that the next Clear covers the whole
  // canvas again.
  if (limited_) js_end_partial_frame();
  limited_ = false;
  // False when RedrawOnly was given an empty area and nothing was cleared: the page is then not
  // told of a frame at all.
  if (drawn_) js_end_frame();
  drawn_ = false;
  keptWidth_ = deviceWidth_;
  keptHeight_ = deviceHeight_;
  keptStage_ = stage_;
}

bool CanvasPainter::RedrawOnly(Rect area) {
  if (!pictureKept_) return false;
  if (area.w <= 0 || area.h <= 0) return true;  // the picture stands: not a call reaches the canvas
  drawn_ = true;
  const Letterbox box = DeviceLetterbox();
  js_redraw_only(area.x, area.y, area.w, area.h, box.scale, box.offsetX, box.offsetY);
  limited_ = true;
  wholeSurface_ = false;
  return true;
}

bool CanvasPainter::SaveUnderlay() {
  assert(openGroups_ == 0 && openLayers_ == 0 && "the underlay lies outside every group and layer");
  if (limited_ || (!drawn_ && !pictureKept_)) return false;
  js_save_underlay();
  underlayWidth_ = deviceWidth_;
  underlayHeight_ = deviceHeight_;
  underlayStage_ = stage_;
  underlaySaved_ = true;
  return true;
}

bool CanvasPainter::RestoreUnderlay() {
  if (!limited_ || !underlaySaved_ || underlayWidth_ != deviceWidth_ || underlayHeight_ != deviceHeight_ ||
      !SameRect(underlayStage_, stage_))
    return false;
  js_restore_underlay();
  return true;
}
