#pragma once
// Composes a frame's cached layers on the GPU when it is presented. The calls of the frame that
// lie outside any layer are drawn on the CPU into segments: one for the calls before the first
// layer, then one after each layer, each a canvas of the output's size with a texture beside
// it. Present draws segment 0, layer 1 placed (scaled, moved and faded, filtered linearly),
// segment 1, layer 2, … in the frame's order. A layer's picture is uploaded once when drawn and
// stays a texture while kept, so that a panel popping in costs one draw and a quad a frame.
//
// A partial frame (Painter::RedrawOnly) clears every segment in each area and replays there
// only the calls that reach the area, layers included. Why its picture stays right:
// - A pixel outside every area is composed of the same segments' pixels and the same layers
//   as before: a layer that moved, appeared, disappeared or changed order lies wholly inside an
//   area (its old and its new bounds are redrawn), so outside them nothing changed.
// - Inside an area, the calls before the first layer replayed there go to segment 0 and those
//   after a layer to that layer's segment. A layer not replayed there does not reach the area,
//   so whichever segment a call lands in around it, the area's pixels compose in the calls' order.
// - Layers are known by id from frame to frame: one replayed keeps its place in the order; one
//   not replayed keeps its place and its placement; one new, or replayed out of the order kept,
//   lies inside the area (above), so it is put right after the layer replayed before it there.
//   One that was not replayed but reaches an area is gone. A gone layer's segment stays in the
//   order until the next whole frame: its pixels outside the areas still belong where they are.
// - A layer that only moves (Move, before the areas) changes no segment's pixels, so it is
//   placed anew and nothing is drawn for it.
// - The one case it cannot place is a layer replayed out of order that reaches outside the area
//   (the layer it swapped with was the one that changed): then it reports the frame lost, and the
//   painter draws it whole.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontends/sdl/raster.hpp"

class LayerCompositor {
 public:
  using Placement = raster::Placement;  // in output pixels

  // Null where `renderer` draws on the CPU or cannot blend premultiplied pixels: the painter
  // then composes layers into its frame itself.
  static std::unique_ptr<LayerCompositor> For(SDL_Renderer* renderer);
  explicit LayerCompositor(SDL_Renderer* renderer);
  ~LayerCompositor();
  LayerCompositor(const LayerCompositor&) = delete;
  LayerCompositor& operator=(const LayerCompositor&) = delete;

  // A whole frame of `width` × `height` output pixels; its layers are ordered anew.
  void BeginWhole(int width, int height);
  // One area of a partial frame, in output pixels: every segment is made transparent there.
  // False when the segments kept cannot take another partial frame (the output changed size,
  // or too many gone layers' segments piled up): the frame is then drawn whole.
  bool BeginArea(raster::PixelBox area);
  // Where the calls outside layers draw now.
  raster::Canvas& Segment();
  // The layer `id` at the top level of the frame, its picture the `rest` box of `picture` as it
  // lies on the output at rest; `drawn` when the picture was drawn anew this frame. What is
  // drawn after it goes to its segment.
  void Compose(uint64_t id, const raster::Canvas& picture, raster::PixelBox rest, bool drawn, const Placement& placement);
  // Before a partial frame's areas: the layer `id`, as it was, goes where `placement` puts it.
  // Nothing of the segments changes with it. One not in the order loses the frame.
  void Move(uint64_t id, const Placement& placement);
  // True when the partial frame under way could not be composed right (see above): draw it
  // whole.
  bool lost() const;
  // Closes a frame: a partial one's layers that were not replayed but reach one of its areas
  // are gone.
  void EndFrame();
  // Uploads what changed and draws the frame on the renderer, layers clipped to `screen`.
  void Present(raster::PixelBox screen);

 private:
  struct Surface {  // a CPU canvas and its copy on the renderer
    raster::Canvas canvas;
    SDL_Texture* texture = nullptr;
    raster::PixelBox changed;  // not yet uploaded
  };
  struct Entry {  // a layer and the segment drawn after it
    uint64_t id = 0;
    bool gone = false;
    bool seen = false;  // replayed in the frame under way
    SDL_Texture* picture = nullptr;
    int pictureW = 0, pictureH = 0;
    raster::PixelBox rest;
    SDL_FRect dest{};
    float alpha = 1;
    std::unique_ptr<Surface> segment;
  };

  static SDL_FRect Placed(raster::PixelBox rest, const Placement& placement);
  static raster::PixelBox Covered(const SDL_FRect& dest);  // the pixels a placed picture reaches
  std::unique_ptr<Surface> NewSegment();
  // The entry of layer `id` in the frame's order: appended in a whole frame, found or put in
  // place in a partial one.
  int Append(uint64_t id);
  int PlaceInArea(uint64_t id, raster::PixelBox covered);
  void UploadPicture(Entry& e, const raster::Canvas& picture, raster::PixelBox rest);
  void Upload(Surface& s, SDL_BlendMode blend);
  Surface& Current();
  bool InsideAnArea(raster::PixelBox box) const;
  void ClearSegment(Surface& s, raster::PixelBox box);

  SDL_Renderer* renderer_;
  SDL_BlendMode premultiplied_;
  int width_ = 0, height_ = 0;
  Surface base_;  // segment 0: the calls before the first layer
  std::vector<Entry> entries_;
  std::vector<Entry> previous_;  // during a whole frame: the last one's layers not yet composed
  std::vector<std::unique_ptr<Surface>> spare_;   // segments to reuse
  std::vector<raster::PixelBox> areas_;           // of the partial frame under way
  std::vector<raster::PixelBox> mustBeRedrawn_;   // where layers replayed out of order were
  bool whole_ = true;
  bool lost_ = false;
  int current_ = -1;     // the entry whose segment takes the calls now; -1: segment 0
  int lastInArea_ = -1;  // the entry replayed last in the area under way
};
