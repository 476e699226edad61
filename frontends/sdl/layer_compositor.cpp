/*
 * Takes a frame along one of two paths. A whole one calls BeginWhole, then Compose for each layer,
 * and builds a new order; a partial one calls Move where needed, BeginArea for each area and
 * Compose for the layers replayed there, and patches the order kept. EndFrame then marks what is
 * gone, and Present draws what is left. lost() has to be asked before EndFrame, which clears what
 * it judges by. Each surface gathers its changes in a `changed` box until Upload sends them, and
 * surfaces and pictures are reused through spare_ and previous_.
 */
#include "frontends/sdl/layer_compositor.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Past this many gone layers a partial frame is not taken: their segments pile up until a whole
// frame, and each costs a full-screen quad a frame.
constexpr size_t kMostGone = 8;

// The upper edges are exclusive, so boxes may share a border. An empty box is inside any other.
bool Inside(raster::PixelBox inner, raster::PixelBox outer) {
  return inner.Empty() || (inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1);
}

bool Overlap(raster::PixelBox a, raster::PixelBox b) { return !a.Intersect(b).Empty(); }

SDL_Rect ToSdl(raster::PixelBox b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

// On failure the error is logged and null returned; callers carry on and the piece is left out of
// the picture.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, int access, int w, int h, SDL_BlendMode blend) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, w, h);
  if (!t) {
    std::cerr << "sumtrail: cannot make a texture of " << w << " x " << h << ": " << SDL_GetError() << "\n";
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, blend);
  return t;
}

// Gives source + destination × (1 − source alpha), for colour and alpha alike. The source is not
// multiplied by its alpha again, as its pixels already are.
SDL_BlendMode Premultiplied() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

}  // namespace

std::unique_ptr<LayerCompositor> LayerCompositor::For(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) ||
      !(info.flags & SDL_RENDERER_ACCELERATED))
    return nullptr;
  // SDL's own renderers refuse a blend mode they cannot do: try it on a texture.
  SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  const bool blends = probe && SDL_SetTextureBlendMode(probe, Premultiplied()) == 0;
  if (probe) SDL_DestroyTexture(probe);
  if (!blends) return nullptr;
  return std::make_unique<LayerCompositor>(renderer);
}

LayerCompositor::LayerCompositor(SDL_Renderer* renderer) : renderer_(renderer), premultiplied_(Premultiplied()) {}

// Needs the renderer still alive. Entries in previous_ own only a picture, since BeginWhole took
// their segments.
LayerCompositor::~LayerCompositor() {
  auto destroy = [](SDL_Texture* t) {
    if (t) SDL_DestroyTexture(t);
  };
  destroy(base_.texture);
  for (Entry& e : entries_) {
    destroy(e.picture);
    destroy(e.segment->texture);
  }
  for (Entry& e : previous_) destroy(e.picture);
  for (auto& s : spare_) destroy(s->texture);
}

std::unique_ptr<LayerCompositor::Surface> LayerCompositor::NewSegment() {
  std::unique_ptr<Surface> s;
  if (!spare_.empty()) {
    s = std::move(spare_.back());
    spare_.pop_back();
  } else {
    s = std::make_unique<Surface>();
  }
  // A texture of the old size is dropped here; Upload makes the new one when the segment is first
  // drawn.
  if (s->canvas.width() != width_ || s->canvas.height() != height_) {
    s->canvas.Resize(width_, height_);
    if (s->texture) SDL_DestroyTexture(s->texture);
    s->texture = nullptr;
  }
  // Its texture holds what the canvas held: making that transparent is all it needs.
  s->changed = s->changed.Union(s->canvas.touched());
  // Has to follow the union above, which needs the box touched by the segment's former use.
  s->canvas.Erase();
  return s;
}

void LayerCompositor::BeginWhole(int width, int height) {
  // The pictures of the last frame's layers stay for the layers kept; their segments go spare.
  std::vector<Entry> last = std::move(entries_);
  entries_.clear();
  width_ = width;
  height_ = height;
  if (base_.canvas.width() != width || base_.canvas.height() != height) {
    base_.canvas.Resize(width, height);
    if (base_.texture) SDL_DestroyTexture(base_.texture);
    base_.texture = nullptr;
  }
  base_.changed = base_.canvas.bounds();
  for (Entry& e : last) {
    spare_.push_back(std::move(e.segment));
    // Append looks pictures up by id alone, so a gone layer must leave none to be found.
    if (e.gone && e.picture) {
      SDL_DestroyTexture(e.picture);
      e.picture = nullptr;
    }
    if (e.picture) {
      e.segment = nullptr;
      previous_.push_back(std::move(e));
    }
  }
  areas_.clear();
  whole_ = true;
  lost_ = false;
  // Until the first Compose, calls go to segment 0.
  current_ = lastInArea_ = -1;
}

// A refusal changes nothing: no area is noted and no pixel cleared. Eight gone layers are still
// accepted, nine are not. A Move that failed before has set lost_ and is refused here as well.
bool LayerCompositor::BeginArea(raster::PixelBox area) {
  const auto gone = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.gone; });
  if (base_.canvas.width() == 0 || static_cast<size_t>(gone) > kMostGone || lost_) return false;
  whole_ = false;
  areas_.push_back(area);
  // Segment 0 is filled opaque there by the frame's Clear.
  base_.changed = base_.changed.Union(area);
  // Gone layers' segments are cleared too, or their old pixels would lie over the calls replayed
  // here.
  for (Entry& e : entries_) ClearSegment(*e.segment, area);
  // Every area replays the frame from its start, so the order is followed from the beginning
  // again.
  current_ = lastInArea_ = -1;
  return true;
}

// Outside the touched box the canvas is transparent already, so only the common part is cleared
// and marked for upload.
void LayerCompositor::ClearSegment(Surface& s, raster::PixelBox box) {
  box = box.Intersect(s.canvas.touched());
  if (box.Empty()) return;
  s.canvas.Fill(box, Color{0, 0, 0, 0});
  s.changed = s.changed.Union(box);
}

// An index, because entries_ may move its entries when it grows. The surface itself is held by
// pointer and stays where it is.
LayerCompositor::Surface& LayerCompositor::Current() { return current_ < 0 ? base_ : *entries_[current_].segment; }

raster::Canvas& LayerCompositor::Segment() { return Current().canvas; }

void LayerCompositor::UploadPicture(Entry& e, const raster::Canvas& picture, raster::PixelBox rest) {
  const int w = rest.x1 - rest.x0, h = rest.y1 - rest.y0;
  if (w <= 0 || h <= 0) return;
  // The texture is exactly as large as the rest box, so a redraw at the same size reuses it.
  if (!e.picture || e.pictureW != w || e.pictureH != h) {
    if (e.picture) SDL_DestroyTexture(e.picture);
    e.picture = MakeTexture(renderer_, SDL_TEXTUREACCESS_STATIC, w, h, premultiplied_);
    e.pictureW = w;
    e.pictureH = h;
    // With the picture still null, the next Compose of this layer tries again even if it was not
    // drawn anew.
    if (!e.picture) return;
    SDL_SetTextureScaleMode(e.picture, SDL_ScaleModeLinear);
  }
  const SDL_Rect whole{0, 0, w, h};
  // The pitch is that of the whole canvas, not of the box, which is cut out of wider rows.
  SDL_UpdateTexture(e.picture, &whole, picture.Row(rest.y0) + rest.x0, picture.width() * 4);
}

// Scales about the origin, then shifts. With origin 100, scale 0.5 and offset 10, a box from 60 to
// 140 starts at 100 − 40 × 0.5 + 10 = 90 and is 40 wide.
SDL_FRect LayerCompositor::Placed(raster::PixelBox rest, const Placement& placement) {
  const float s = placement.scale;
  return {placement.origin.x + (static_cast<float>(rest.x0) - placement.origin.x) * s + placement.offset.x,
          placement.origin.y + (static_cast<float>(rest.y0) - placement.origin.y) * s + placement.offset.y,
          static_cast<float>(rest.x1 - rest.x0) * s, static_cast<float>(rest.y1 - rest.y0) * s};
}

// Rounds outwards, so that partly covered pixels count: from 10.5 with a width of 20 it gives 10
// to 31.
raster::PixelBox LayerCompositor::Covered(const SDL_FRect& dest) {
  return {static_cast<int>(std::floor(dest.x)), static_cast<int>(std::floor(dest.y)),
          static_cast<int>(std::ceil(dest.x + dest.w)), static_cast<int>(std::ceil(dest.y + dest.h))};
}

// Takes over the former entry with its picture, so a layer not drawn anew needs no upload. What
// remains in previous_ at the end was not composed.
int LayerCompositor::Append(uint64_t id) {
  Entry e;
  e.id = id;
  auto kept = std::find_if(previous_.begin(), previous_.end(), [&](const Entry& p) { return p.id == id; });
  if (kept != previous_.end()) {
    e = std::move(*kept);
    previous_.erase(kept);
  }
  e.segment = NewSegment();
  entries_.push_back(std::move(e));
  return static_cast<int>(entries_.size()) - 1;
}

// With A, B, C at 0, 1, 2, replaying A and then C returns 0 and 2. If B follows, its index 1 is
// not past 2: the old entry becomes gone and a new one is inserted at 3, after C.
int LayerCompositor::PlaceInArea(uint64_t id, raster::PixelBox covered) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.gone && e.id == id; });
  const int found = it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
  if (found > lastInArea_) return found;
  // New to the order, or replayed out of it: then it lies inside the area, and goes right after
  // the layer replayed before it here. The entry it had stays, gone, for its segment's pixels.
  if (!Inside(covered, areas_.back())) lost_ = true;
  Entry e;
  e.id = id;
  if (found >= 0) {
    Entry& old = entries_[found];
    mustBeRedrawn_.push_back(Covered(old.dest));
    // The texture keeps a single owner: the gone entry is left with null, so it is not destroyed
    // twice.
    std::swap(e.picture, old.picture);
    e.pictureW = old.pictureW;
    e.pictureH = old.pictureH;
    old.gone = true;
  }
  e.segment = NewSegment();
  const int at = lastInArea_ + 1;
  entries_.insert(entries_.begin() + at, std::move(e));
  return at;
}

void LayerCompositor::Compose(uint64_t id, const raster::Canvas& picture, raster::PixelBox rest, bool drawn,
                              const Placement& placement) {
  const SDL_FRect dest = Placed(rest, placement);
  const int at = whole_ ? Append(id) : PlaceInArea(id, Covered(dest));
  Entry& e = entries_[at];
  // A layer that moves or is drawn anew in a partial frame has its old and new places redrawn.
  if (!whole_ && e.picture && (drawn || Covered(e.dest) != Covered(dest))) {
    // Has to come before `dest` is overwritten below, while the entry still knows its old place.
    mustBeRedrawn_.push_back(Covered(e.dest));
    mustBeRedrawn_.push_back(Covered(dest));
  }
  e.seen = true;
  e.rest = rest;
  e.dest = dest;
  e.alpha = placement.alpha;
  // A kept picture that only moves or fades costs no upload, just new numbers for Present.
  if (drawn || !e.picture) UploadPicture(e, picture, rest);
  current_ = lastInArea_ = at;
}

// Works from the rest box of the last Compose, so no canvas is needed. Without a live entry and
// its picture there is nothing to place.
void LayerCompositor::Move(uint64_t id, const Placement& placement) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.gone && e.id == id; });
  if (it == entries_.end() || !it->picture) {
    lost_ = true;
    return;
  }
  it->dest = Placed(it->rest, placement);
  it->alpha = placement.alpha;
  it->seen = true;  // where it was is no concern of this frame's areas
}

// One area alone must hold the box. A box from 0 to 20 over areas 0 to 10 and 10 to 20 does not
// count, and at worst the frame is drawn whole.
bool LayerCompositor::InsideAnArea(raster::PixelBox box) const {
  return std::any_of(areas_.begin(), areas_.end(), [&](raster::PixelBox a) { return Inside(box, a); });
}

// Judges by the `seen` flags, so the answer holds only once all areas have been replayed.
bool LayerCompositor::lost() const {
  if (lost_) return true;
  for (const Entry& e : entries_) {
    if (e.gone || e.seen || !e.picture) continue;
    // Not replayed, yet it reaches an area: it left the frame (or is painted over), so it lies
    // inside an area.
    const raster::PixelBox covered = Covered(e.dest);
    if (std::any_of(areas_.begin(), areas_.end(), [&](raster::PixelBox a) { return Overlap(covered, a); }) &&
        !InsideAnArea(covered))
      return true;
  }
  return !std::all_of(mustBeRedrawn_.begin(), mustBeRedrawn_.end(), [&](raster::PixelBox b) { return InsideAnArea(b); });
}

void LayerCompositor::EndFrame() {
  // In a whole frame there are no areas, so nothing is marked gone here.
  for (Entry& e : entries_)
    if (!e.gone && !e.seen && e.picture && InsideAnArea(Covered(e.dest))) e.gone = true;
  mustBeRedrawn_.clear();
  // A gone layer whose segment holds nothing any more has no part in the picture.
  for (size_t i = entries_.size(); i-- > 0;) {
    Entry& e = entries_[i];
    if (e.gone && e.segment->canvas.touched().Empty()) {
      if (e.picture) SDL_DestroyTexture(e.picture);
      spare_.push_back(std::move(e.segment));
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (Entry& e : previous_)
    if (e.picture) SDL_DestroyTexture(e.picture);
  previous_.clear();
  // Cleared at the end and not at the start, because Move sets it before the next frame's first
  // area.
  for (Entry& e : entries_) e.seen = false;
  areas_.clear();
  lost_ = false;
}

void LayerCompositor::Upload(Surface& s, SDL_BlendMode blend) {
  // A new texture's contents are undefined, so the whole canvas is sent.
  if (!s.texture) {
    s.texture = MakeTexture(renderer_, SDL_TEXTUREACCESS_STREAMING, width_, height_, blend);
    s.changed = s.canvas.bounds();
  }
  // A whole frame drew the segment anew wherever it drew.
  if (whole_) s.changed = s.changed.Union(s.canvas.touched());
  const raster::PixelBox box = s.changed.Intersect(s.canvas.bounds());
  // Cleared even if there is no texture: the branch above marks everything again once one can be
  // made.
  s.changed = {};
  if (!s.texture || box.Empty()) return;
  const SDL_Rect rect = ToSdl(box);
  SDL_UpdateTexture(s.texture, &rect, s.canvas.Row(box.y0) + box.x0, s.canvas.width() * 4);
}

void LayerCompositor::Present(raster::PixelBox screen) {
  if (width_ == 0 || height_ == 0) return;
  // Segment 0 is copied without blending, so it replaces whatever the renderer held.
  Upload(base_, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (base_.texture) SDL_RenderCopy(renderer_, base_.texture, nullptr, nullptr);
  const SDL_Rect clip = ToSdl(screen);
  for (Entry& e : entries_) {
    if (!e.gone && e.picture) {
      // Clamped so the byte cannot wrap; an alpha of 0.5 gives 127.5, rounded to 128.
      const auto k = static_cast<Uint8>(std::lround(std::clamp(e.alpha, 0.0f, 1.0f) * 255));
      SDL_SetTextureColorMod(e.picture, k, k, k);  // premultiplied: the colour fades with the alpha
      SDL_SetTextureAlphaMod(e.picture, k);
      SDL_RenderSetClipRect(renderer_, &clip);
      SDL_RenderCopyF(renderer_, e.picture, nullptr, &e.dest);
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // Reached for gone layers too, whose segments still hold pixels of the frame.
    Surface& s = *e.segment;
    // An empty segment costs neither upload nor quad. Its `changed` box waits, and the texture
    // catches up when the segment is next drawn into.
    if (s.canvas.touched().Empty()) continue;
    Upload(s, premultiplied_);
    if (s.texture) SDL_RenderCopy(renderer_, s.texture, nullptr, nullptr);
  }
}
