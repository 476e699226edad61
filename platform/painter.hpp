#pragma once
// What a front end implements to draw the scene, and the renderer that walks the tree.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.hpp"

class Element;

// Where a cached layer's picture is composed: scaled by `scale` about `origin`, then moved by
// `offset` (logical pixels), and faded by `alpha`.
struct LayerPlacement {
  Vec2 origin;
  float scale = 1;
  Vec2 offset;
  float alpha = 1;
  Vec2 Place(Vec2 p) const { return origin + (p - origin) * scale + offset; }
};

// Where the whole frame's picture is shown: scaled by `scale`, across and down apart, about
// `origin` (logical pixels). At scale 1 it is shown as drawn.
struct FramePlacement {
  Vec2 origin;
  Vec2 scale{1, 1};
  bool AtRest() const { return scale.x == 1 && scale.y == 1; }
  bool operator==(const FramePlacement& o) const { return origin == o.origin && scale == o.scale; }
};

// What a painter does with a cached layer (Painter::BeginLayer).
enum class LayerUse {
  kUnsupported,  // it keeps no layers: the caller draws the layer's calls placed itself
  kDraw,         // the calls up to EndLayer draw the picture anew, at rest
  kKept,         // the kept picture stands: the caller skips the calls up to EndLayer
};

class Painter {
 public:
  virtual ~Painter() = default;
  virtual void Clear(Color c) = 0;
  virtual void FillRect(Rect r, Color c) = 0;
  virtual void FillRoundedRect(Rect r, float radius, Color c) = 0;
  virtual void FillCircle(Vec2 centre, float radius, Color c) = 0;
  // An arc of a ring, from `startDeg` (0 = up, clockwise) over `sweepDeg` degrees.
  virtual void StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) = 0;
  // A polyline with round joins and ends, its colour blending from start to end.
  virtual void Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) = 0;
  // The inside of the outline through `points`, closed from the last back to the first, with
  // anti-aliased edges; a pixel is covered once however the outline winds (nonzero rule).
  virtual void FillPolygon(const std::vector<Vec2>& points, Color c) = 0;
  // UTF-8 text, lines split at '\n'. The block is centred vertically on anchor.y; align 0 puts
  // each line's left end at anchor.x, 1 centres it there, 2 puts its right end there. Each line
  // is a paragraph read right to left or left to right as `rightToLeft` says (the layout's
  // direction where it stands): a sentence of Arabic that starts with a number or a Latin word
  // still reads from the right, and a formula in a left-to-right part keeps its order.
  virtual void Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) = 0;
  // The width and height that Text would cover for this text at this size.
  virtual Vec2 MeasureText(const std::string& utf8, float size, bool bold) = 0;
  // Readies a text that a later frame will draw (TextPreparer: the hidden parts of the scene)
  // in the direction it will read in, so that the frame that first draws it measures and
  // rasterizes nothing: a painter that keeps
  // measured or rasterized text does that work now, only into room it has free, letting go of
  // nothing that drawn text uses. It draws nothing. False for "not after this frame": it would
  // cost the frame more than it should (the caller asks again after a later frame); true when
  // done, readied or not (no room). A painter that keeps nothing has nothing to do.
  virtual bool PrepareText(const std::string& utf8, float size, bool bold, bool rightToLeft) {
    (void)utf8, (void)size, (void)bold, (void)rightToLeft;
    return true;
  }
  // What is drawn until the matching EndGroup is composited once with `alpha`, so that the
  // overlapping parts of a translucent element do not show through each other. `bounds` holds
  // all that the group's calls touch (logical pixels), or is empty when the caller does not know.
  // A painter that cannot returns false; the caller then folds the alpha into each part and
  // skips EndGroup.
  virtual bool BeginGroup(float alpha, Rect bounds) {
    (void)alpha, (void)bounds;
    return false;
  }
  virtual void EndGroup() {}
  // Cached layers, for a painter given frames by RetainedFrame: the picture kept under `id`
  // covers `bounds` (logical pixels, at rest), and `content` is a hash of the calls that draw it.
  // The painter answers kDraw when it keeps no picture under `id` with this content and bounds
  // (the calls up to EndLayer then draw it, at rest), kKept when it does (the calls are skipped),
  // or kUnsupported. EndLayer composes the picture, after kDraw or kKept, where `placement` puts
  // it; at scale 1, no offset and alpha 1 the composed picture is the one the calls would have
  // drawn in place.
  virtual LayerUse BeginLayer(uint64_t id, Rect bounds, uint64_t content) {
    (void)id, (void)bounds, (void)content;
    return LayerUse::kUnsupported;
  }
  virtual void EndLayer(const LayerPlacement& placement) { (void)placement; }
  // True for a painter that records a frame's calls (RetainedFrame's recorder): RenderScene then
  // gives a cached element's subtree as a layer (BeginLayer, the calls at rest, EndLayer with its
  // placement) in place of drawing it placed.
  virtual bool RecordsLayers() const { return false; }
  // Screen pulses (ScreenPulse, platform/components.hpp), for a painter given frames by
  // RetainedFrame. True for a painter that records a frame and can have its whole picture shown
  // placed (PlaceFrame): RenderScene then draws a pulsing element at rest, its calls between
  // BeginPulse, with the placement its scale gives, and EndPulse.
  virtual bool PulsesAtRest() const { return false; }
  virtual void BeginPulse(const FramePlacement& placement) { (void)placement; }
  virtual void EndPulse() {}
  // True for a painter that can show its whole picture placed, at next to no cost (the canvas:
  // the page's compositor scales it). PlaceFrame, before a frame's first call, says where that
  // frame's picture shows; it holds until the next PlaceFrame.
  virtual bool PlacesFrame() const { return false; }
  virtual void PlaceFrame(const FramePlacement& placement) { (void)placement; }
  // For a painter that wants to know whose calls it is given (a check of what the frame shows):
  // the calls that follow, up to the next DrawingElement, draw `e`'s own parts.
  virtual void DrawingElement(const Element& e) { (void)e; }
  // Puts the finished frame on the output; RenderScene calls it after the last element.
  virtual void EndFrame() {}
  // For a painter that keeps its picture from frame to frame (RetainedFrame draws on it): the
  // calls that follow, up to the next RedrawOnly or EndFrame, change only `area` (logical
  // pixels) of the last frame's picture, Clear included; EndFrame then puts the picture on the
  // output. With an empty area the picture goes on the output unchanged. False, drawing
  // nothing, when there is no picture to keep (none yet, or the output changed size).
  virtual bool RedrawOnly(Rect area) {
    (void)area;
    return false;
  }
  // True for a painter that composes cached layers apart from the picture it keeps (on a GPU):
  // a layer composed in no group that changed only its placement then needs nothing drawn
  // again, and RetainedFrame gives its new placement by MoveLayer, before a partial frame's
  // first RedrawOnly.
  virtual bool ComposesLayersApart() const { return false; }
  virtual void MoveLayer(uint64_t id, const LayerPlacement& placement) { (void)id, (void)placement; }
  // Asked after the last area of a partial frame, before EndFrame: false when the painter could
  // not draw the areas right (a cached layer it could not put in its place); the caller then
  // draws the frame whole.
  virtual bool PartialFrameDrawn() { return true; }
  // The underlay, for a painter that keeps its picture and composes layers in it (on the CPU):
  // what lies beneath a panel popping in is drawn once and kept. SaveUnderlay keeps a copy of
  // the picture as it stands: in a frame drawn whole, what is drawn so far; before a partial
  // frame's first RedrawOnly, the last frame's picture; false when it keeps none. RestoreUnderlay,
  // in a partial frame's area (after RedrawOnly), puts the kept copy's pixels there in place of
  // the calls that drew them; false when it has none for this output.
  virtual bool SaveUnderlay() { return false; }
  virtual bool RestoreUnderlay() { return false; }

  // Where the calls that follow may draw: on the logical screen only, as every call does from
  // Clear on, or over the whole surface (ReachSurface(true)): what lies beneath the game or
  // dims all of it, the background and a panel's dimming, which run on into the bars of a
  // letterbox and a phone's safe-area margins. A group's or a layer's own extent does not
  // depend on it: only what is drawn is clipped.
  virtual void ReachSurface(bool whole) { (void)whole; }
  // All that the painter draws on (the window, the canvas), in the logical screen's
  // coordinates carried on past its edges: the screen itself for a painter that has nothing
  // around it.
  virtual Rect Surface() const { return {0, 0, screen_.x, screen_.y}; }

  // The logical screen the frame is drawn on: Clear fills the surface, and later drawing is
  // clipped to the screen (but see ReachSurface). RenderScene sets it from the root's size
  // before Clear.
  void SetScreen(Vec2 size) { screen_ = size; }
  Vec2 screen() const { return screen_; }

 private:
  Vec2 screen_ = kPortraitScreen;
};

// Draws every element active in hierarchy, in draw order (Element::layer), through a painter.
void RenderScene(Element& root, Painter& painter, Color background);
