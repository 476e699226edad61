#pragma once
// The scene painter for the browser: Canvas 2D calls in logical pixels, with the logical screen
// (Painter::screen) letterboxed into the page's stage at the canvas's full device-pixel
// resolution.
#include <string>
#include <unordered_map>

#include "platform/painter.hpp"

class CanvasPainter : public Painter {
 public:
  // Matches the canvas to its size on the page; call once a frame before drawing.
  void BeginFrame();
  // The fit of the logical screen into the page's stage (the safe part of the canvas), in the
  // canvas's CSS pixels, where input arrives.
  Letterbox CssLetterbox() const;
  // The stage in the canvas's CSS pixels.
  Rect stage() const { return stage_; }

  // The whole canvas in `c`, the background; later drawing is clipped to the logical screen,
  // or to the canvas for what ReachSurface lets through.
  void Clear(Color c) override;
  void ReachSurface(bool whole) override;
  // The whole canvas: the safe area's margins and the bars of the letterbox within it too.
  Rect Surface() const override { return CssLetterbox().WindowInLogical(cssWidth_, cssHeight_); }
  void FillRect(Rect r, Color c) override;
  void FillRoundedRect(Rect r, float radius, Color c) override;
  void FillCircle(Vec2 centre, float radius, Color c) override;
  void StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) override;
  void Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) override;
  void FillPolygon(const std::vector<Vec2>& points, Color c) override;
  void Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) override;
  Vec2 MeasureText(const std::string& utf8, float size, bool bold) override;
  // Measures it into the widths the page keeps (platform.js), so that the frame that shows it
  // measures nothing; the browser rasterizes text as it draws it, which cannot be readied.
  bool PrepareText(const std::string& utf8, float size, bool bold, bool) override {
    MeasureText(utf8, size, bold);
    return true;
  }
  // Groups go to offscreen canvases the size of their bounds, one per nesting level, kept from
  // frame to frame.
  bool BeginGroup(float alpha, Rect bounds) override;
  void EndGroup() override;
  // Cached layers are offscreen canvases kept by id; one not composed for a while is dropped.
  LayerUse BeginLayer(uint64_t id, Rect bounds, uint64_t content) override;
  void EndLayer(const LayerPlacement& placement) override;
  // The page's compositor scales the canvas as a whole (a CSS transform): a screen pulse costs
  // no drawing.
  bool PlacesFrame() const override { return true; }
  void PlaceFrame(const FramePlacement& placement) override;
  void EndFrame() override;
  // The canvas keeps its pixels from frame to frame, until it is given a new size.
  bool RedrawOnly(Rect area) override;
  // A copy of the canvas as it stands, kept on an offscreen canvas of its size.
  bool SaveUnderlay() override;
  bool RestoreUnderlay() override;

 private:
  Letterbox DeviceLetterbox() const;
  // The widest line's width, kept by text, size and weight until a script's face arrives.
  float Width(const std::string& utf8, float size, bool bold);

  float cssWidth_ = 1, cssHeight_ = 1, deviceWidth_ = 1, deviceHeight_ = 1;
  Rect stage_{0, 0, 1, 1};
  float keptWidth_ = 0, keptHeight_ = 0;  // the canvas's size when its picture was drawn
  Rect keptStage_;                        // and the stage
  bool pictureKept_ = false, limited_ = false;
  bool drawn_ = false;  // the frame under way has reached the canvas
  bool wholeSurface_ = false;  // ReachSurface, as platform.js has it
  float underlayWidth_ = 0, underlayHeight_ = 0;  // the canvas's size when the underlay was saved
  Rect underlayStage_;                            // and the stage
  bool underlaySaved_ = false;
  int openGroups_ = 0, openLayers_ = 0;
  std::unordered_map<std::string, float> widths_;
};
