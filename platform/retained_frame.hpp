#pragma once
// Draws each frame of a scene from the last one: the frame's painter calls are recorded, each
// with the area it can touch, and compared with the last frame's. Where nothing changed, the
// painter's picture stays as it is; only the areas that a changed, added or removed call touches
// are drawn again, clipped to them, by every call of the new frame that reaches into them. A
// frame where nothing moved draws nothing. The picture is the one a full draw gives: outside
// the areas drawn again, the same calls touch each pixel in the same order as before.
//
// A cached layer (CachedLayer, drawn at rest between BeginLayer and EndLayer) is one unit: it
// is compared by its content (its calls) and its placement, and where it is placed decides what
// it touches. A layer that only moves draws again where it was and where it is, and the
// painter composes the picture it kept, drawing none of its calls. On a painter that composes
// layers apart from its picture (Painter::ComposesLayersApart), a layer in no group that only
// moves draws nothing at all: it is matched by its picture, and MoveLayer places it anew.
//
// On a painter that keeps an underlay (Painter::SaveUnderlay), the picture of the calls that
// stand still at the start of the frame is kept: beneath a layer that appears over the last
// frame (a panel's card over its backdrop), or, in frames drawn whole, the calls that two frames
// running began with alike (a screen beneath confetti). A frame that would draw a large part of
// the screen again over such calls with no underlay kept for them is drawn whole, to keep one.
// While those calls stay as they are, an area drawn again takes its pixels from that copy and
// replays only the calls after them.
//
// On a painter that shows its whole picture placed (Painter::PlacesFrame), a frame that only
// screen pulses scale (ScreenPulse) is recorded at rest and shown placed: a pulse of the whole
// screen then draws again only what changes beneath it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/painter.hpp"

class RetainedFrame {
 public:
  // Draws the scene under `root` on `target` as RenderScene would. A target that has not kept
  // its last picture (Painter::RedrawOnly) is given the whole frame.
  void Render(Element& root, Painter& target, Color background);

  // The areas that the last Render drew, in logical pixels: the whole screen for a full draw,
  // none for an unchanged frame.
  const std::vector<Rect>& redrawn() const { return redrawn_; }

  // One recorded painter call.
  struct Call {
    enum Kind : uint8_t {
      kClear, kRect, kRoundedRect, kCircle, kArc, kPolyline, kPolygon, kText,
      kBeginGroup, kEndGroup, kBeginLayer, kEndLayer,
    };
    Kind kind = kClear;
    float f[6] = {};  // the call's numbers, in the order of its parameters; a layer's bounds at rest
    Color c1, c2;
    int flags = 0;  // text: its alignment, and 4 when bold
    std::vector<Vec2> points;
    std::string text;
    // All that the call can touch; a group's: all that its calls can; a layer's: all that its
    // picture can, where it is placed.
    Rect bounds;
    size_t end = 0;  // a group's EndGroup or a layer's EndLayer, by index
    uint64_t layer = 0, content = 0;  // a layer's id, and the hash of its calls
    LayerPlacement placement;         // a layer's
    uint64_t hash = 0;
    // Drawn over the whole surface (Painter::ReachSurface), not clipped to the screen; a
    // group's: one of its calls is.
    bool wholeSurface = false;
    // Wholly painted over by an opaque rectangle later in the frame: it is neither drawn nor
    // compared, as nothing of it shows.
    bool hidden = false;
    bool pulsed = false;  // drawn at rest in a screen pulse
    bool operator==(const Call& o) const;
  };

 private:
  // Records the frame's calls in next_, with screen pulses at rest when `pulsesAtRest`, and in
  // `placement` where its picture shows; false when pulses drawn at rest cannot be shown as one
  // placed picture (something else is drawn too).
  bool Record(Element& root, Painter& target, Color background, bool pulsesAtRest, FramePlacement& placement);
  // The areas to draw again, and in `moved` the layers (by index) that a painter composing
  // layers apart only places anew.
  std::vector<Rect> ChangedAreas(bool layersApart, std::vector<size_t>& moved) const;
  // The new frame's calls [begin, end) that reach into `area` (every call when it is null).
  void Replay(Painter& target, const Rect* area, size_t begin, size_t end) const;
  void ReplayLayer(Painter& target, size_t begin) const;
  // Draws the new frame whole; with `keepBeneath`, has the painter keep the picture of that
  // many first calls as the underlay.
  void DrawWhole(Painter& target, size_t keepBeneath);
  // Has the painter keep its picture as it stands as the underlay of the new frame's first
  // `calls` calls.
  void KeepUnderlay(Painter& target, size_t calls);
  // How many of the new frame's first calls the painter's underlay shows; 0: none.
  size_t UnderlayCalls() const;

  std::vector<Call> last_, next_;
  std::vector<Call> underlay_;  // the calls that the painter's underlay shows; none: it has none
  bool underlayRefused_ = false;  // the painter keeps none
  size_t lastCommon_ = 0;       // how many drawing calls the last frame began with as the one before
  std::vector<Rect> redrawn_;
};
