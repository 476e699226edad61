#include "frontends/sdl/sdl_painter.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>
#include <optional>
#include <string_view>

#include "frontends/sdl/script_faces.hpp"
#include "frontends/sdl/software_screen.hpp"
#include "frontends/sdl/text_runs.hpp"
#include "platform/bounded_file.hpp"
#include "platform/element.hpp"

namespace {

constexpr size_t kMaxTexts = 512;
// Layers' pictures kept: a few panels' worth, each at most the screen; one unused for this many
// frames goes.
constexpr size_t kMostPictures = 6;
constexpr uint64_t kPictureFrames = 300;
constexpr int kMaxFontPixels = 512;  // larger text is drawn scaled up
// A font file bigger than this is refused unread (ours are under 1 MiB).
constexpr size_t kMaxFontFileBytes = 32 * 1024 * 1024;
// The shipped scene draws its texts at rest at about two dozen sizes and weights at the
// phone's scale, all of them readied ahead (PrepareText): room for those and for the few sizes
// a scale tween steps through, so that a panel shown never finds its sizes closed.
constexpr size_t kMostFonts = 32;
constexpr size_t kMostWidths = 4096;  // past this many, the scene's texts have changed a lot

// Text renders at the nearest whole pixel size and is drawn unscaled on whole pixels, so that it
// stays crisp at every size and window scale; only text beyond the largest font is scaled up.
// A label in a scale tween thus steps through sizes a pixel apart.
int PixelSizeFor(float devicePixels) { return std::clamp(static_cast<int>(std::lround(devicePixels)), 1, kMaxFontPixels); }

// How much the text rendered at PixelSizeFor is scaled when drawn.
float DrawnScale(float devicePixels, int pixelSize) {
  return devicePixels > kMaxFontPixels ? devicePixels / static_cast<float>(pixelSize) : 1.0f;
}

// A font's face, weight and size as one number, by which the open fonts and the line heights
// are kept; FontStyle is the part of it that one open font keeps whatever its size.
int FontKey(int pixelSize, bool bold, Face face = Face::kLatin) {
  return (pixelSize * 2 + (bold ? 1 : 0)) * kFaceCount + static_cast<int>(face);
}
int FontStyle(int key) { return key % (2 * kFaceCount); }

// What HarfBuzz shapes a face's runs as: Arabic must be told; the others it guesses.
const char* ScriptName(Face face) { return face == Face::kArabic ? "Arab" : nullptr; }

const EmbeddedFace* EmbeddedFaceFor(Face face, bool bold) {
  const char* script = face == Face::kArabic ? "arabic" : "japanese";
  for (const EmbeddedFace& f : EmbeddedScriptFaces())
    if (f.bold == bold && std::string_view(f.script) == script) return &f;
  return nullptr;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

size_t SdlPainter::TextKeyHash::operator()(const TextKey& k) const {
  return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.pixelSize) << 2) ^ (k.bold ? 0x9e3779b9u : 0) ^
         (k.rightToLeft ? 1 : 0);
}

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string fontDir, Layers layers)
    : renderer_(renderer), fontDir_(std::move(fontDir)) {
  if (layers == Layers::kOnGpuWhereAvailable) gpu_ = LayerCompositor::For(renderer);
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) {
    error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
  } else {
    fontsLoaded_ = Font(32, false) && Font(32, true);
  }
  if (!fontsLoaded_) std::cerr << "sumtrail: text will not be drawn: " << error_ << "\n";
  // The frame's memory is made and touched before the first frame: fresh memory costs a
  // frame several milliseconds on some machines, a screen's worth at a time.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (!gpu_ && w > 0 && h > 0) SizeFrame(w, h);
}

void SdlPainter::SizeFrame(int w, int h) {
  frame_.Resize(w, h);
  // Kept at the frame's size once made, so that keeping it costs a copy and no fresh memory.
  underlay_.Resize(w, h);
  underlaySaved_ = false;
}

SdlPainter::~SdlPainter() {
  if (framePending_) Present();
  if (texture_) SDL_DestroyTexture(texture_);  // runs the renderer's queued copy first
  ReleaseFonts();
  if (ttfStarted_) TTF_Quit();
}

raster::Canvas& SdlPainter::Frame() { return gpu_ ? gpu_->Segment() : frame_; }

void SdlPainter::Clear(Color c) {
  assert(open_.empty() && "a group or layer was left open in the last frame");
  wholeSurface_ = false;
  if (limited_) {
    Frame().Fill(area_, c.WithAlpha(1));
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  box_ = Letterbox::Fit(static_cast<float>(w), static_cast<float>(h), screen());
  if (gpu_)
    gpu_->BeginWhole(w, h);
  else if (frame_.width() != w || frame_.height() != h)
    SizeFrame(w, h);
  raster::Canvas& frame = Frame();

  Vec2 topLeft = ToDevice({0, 0}), bottomRight = ToDevice(screen());
  screen_ = raster::PixelBox{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                             static_cast<int>(std::lround(bottomRight.x)), static_cast<int>(std::lround(bottomRight.y))}
                .Intersect(frame.bounds());
  frame.Fill(frame.bounds(), c.WithAlpha(1));
  changed_ = frame.bounds();
  framePending_ = true;
}

Rect SdlPainter::Surface() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const float fw = static_cast<float>(std::max(w, 1)), fh = static_cast<float>(std::max(h, 1));
  return Letterbox::Fit(fw, fh, screen()).WindowInLogical(fw, fh);
}

raster::PixelBox SdlPainter::PixelsOf(Rect r) {
  const Vec2 a = ToDevice({r.x, r.y}), b = ToDevice({r.x + r.w, r.y + r.h});
  return raster::PixelBox{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                          static_cast<int>(std::ceil(b.x)), static_cast<int>(std::ceil(b.y))}
      .Intersect(Frame().bounds());
}

bool SdlPainter::RedrawOnly(Rect area) {
  assert(open_.empty() && "a group or layer is still open");
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (!pictureKept_ || w != Frame().width() || h != Frame().height()) return false;
  raster::PixelBox box = PixelsOf(area);
  if (box.Empty()) box = {};
  if (gpu_ && !gpu_->BeginArea(box)) return false;
  area_ = box;
  changed_ = changed_.Union(area_);
  limited_ = framePending_ = true;
  wholeSurface_ = false;
  return true;
}

raster::PixelBox SdlPainter::Extent() {
  if (!open_.empty()) return open_.back().clip;
  return limited_ ? area_ : Frame().bounds();
}

raster::Target SdlPainter::Target() {
  raster::Canvas* canvas = open_.empty() ? &Frame() : open_.back().canvas;
  return {canvas, Extent().Intersect(wholeSurface_ ? Frame().bounds() : screen_)};
}

bool SdlPainter::PartialFrameDrawn() {
  if (!gpu_ || !gpu_->lost()) return true;
  limited_ = false;  // the whole frame follows
  return false;
}

void SdlPainter::FillRect(Rect r, Color c) { FillRoundedRect(r, 0, c); }

void SdlPainter::FillRoundedRect(Rect r, float radius, Color c) {
  Vec2 a = ToDevice({r.x, r.y}), b = ToDevice({r.x + r.w, r.y + r.h});
  raster::FillRoundedRect(Target(), a.x, a.y, b.x, b.y, radius * box_.scale, c);
}

void SdlPainter::FillCircle(Vec2 centre, float radius, Color c) {
  raster::FillCircle(Target(), ToDevice(centre), radius * box_.scale, c);
}

void SdlPainter::StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) {
  raster::StrokeArc(Target(), ToDevice(centre), radius * box_.scale, thickness * box_.scale, startDeg, sweepDeg, c);
}

std::vector<Vec2> SdlPainter::ToDevice(const std::vector<Vec2>& points) const {
  std::vector<Vec2> device;
  device.reserve(points.size());
  for (Vec2 p : points) device.push_back(ToDevice(p));
  return device;
}

void SdlPainter::Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) {
  raster::StrokePolyline(Target(), ToDevice(points), width * box_.scale, start, end);
}

void SdlPainter::FillPolygon(const std::vector<Vec2>& points, Color c) {
  raster::FillPolygon(Target(), ToDevice(points), c);
}

bool SdlPainter::BeginGroup(float alpha, Rect bounds) {
  if (groups_.size() <= openGroups_) groups_.push_back(std::make_unique<raster::Canvas>());
  raster::Canvas& group = *groups_[openGroups_++];
  // The group's canvas covers what its calls touch, when that is known (with a ring of one for
  // the pixels its edges round out to), else all it may draw on. It is left transparent where
  // it was drawn, so one that covers the same box again needs no clearing.
  raster::PixelBox box = Extent();
  if (bounds.w > 0 && bounds.h > 0) {
    const raster::PixelBox inside = PixelsOf(bounds);
    box = box.Intersect({inside.x0 - 1, inside.y0 - 1, inside.x1 + 1, inside.y1 + 1});
  }
  if (!(group.bounds() == box)) {
    // A group much smaller than the largest one before gives back what that took.
    const size_t pixels = box.Empty() ? 0 : static_cast<size_t>(box.x1 - box.x0) * static_cast<size_t>(box.y1 - box.y0);
    if (pixels * 2 < group.capacity()) group = raster::Canvas();
    group.Cover(box);
  }
  open_.push_back({&group, box, alpha, false});
  return true;
}

void SdlPainter::EndGroup() {
  assert(!open_.empty() && !open_.back().layer && "EndGroup without BeginGroup");
  const Open group = open_.back();
  open_.pop_back();
  --openGroups_;
  group.canvas->DrawOnto(*Target().canvas, group.alpha);
}

bool SdlPainter::Picture::Shows(uint64_t withContent, Rect at, const Letterbox& in) const {
  return content == withContent && bounds.x == at.x && bounds.y == at.y && bounds.w == at.w && bounds.h == at.h &&
         box == in;
}

// The picture kept under `id`, or a slot for it: a new one, or the one used longest ago.
SdlPainter::Picture& SdlPainter::PictureFor(uint64_t id) {
  for (auto& p : pictures_)
    if (p->id == id) return *p;
  if (pictures_.size() < kMostPictures) pictures_.push_back(std::make_unique<Picture>());
  Picture& slot = **std::min_element(pictures_.begin(), pictures_.end(),
                                     [](const auto& a, const auto& b) { return a->used < b->used; });
  // The canvas keeps its memory for the new layer (BeginLayer covers it anew): allocating it
  // again would page-fault a megabyte or more inside the frame.
  raster::Canvas canvas = std::move(slot.canvas);
  slot = Picture{.id = id, .canvas = std::move(canvas)};
  return slot;
}

LayerUse SdlPainter::BeginLayer(uint64_t id, Rect bounds, uint64_t content) {
  Picture& picture = PictureFor(id);
  picture.used = frames_ + 1;
  placing_.push_back(&picture);
  if (picture.Shows(content, bounds, box_)) return LayerUse::kKept;
  picture.content = content;
  picture.bounds = bounds;
  picture.box = box_;
  const raster::PixelBox inside = PixelsOf(bounds).Intersect(screen_);
  picture.canvas.Cover(inside.Empty() ? raster::PixelBox{}
                                      : raster::PixelBox{inside.x0 - 1, inside.y0 - 1, inside.x1 + 1, inside.y1 + 1});
  open_.push_back({&picture.canvas, inside, 1, true});
  return LayerUse::kDraw;
}

void SdlPainter::EndLayer(const LayerPlacement& placement) {
  assert(!placing_.empty() && "EndLayer without BeginLayer");
  Picture& picture = *placing_.back();
  placing_.pop_back();
  const bool drawn = !open_.empty() && open_.back().canvas == &picture.canvas;
  if (drawn) open_.pop_back();
  // Only a layer composed straight onto the frame can go to the GPU: one inside a group is part
  // of the group's picture.
  if (gpu_ && open_.empty())
    gpu_->Compose(picture.id, picture.canvas, picture.canvas.bounds(), drawn, DevicePlacement(placement));
  else
    raster::Compose(Target(), picture.canvas, DevicePlacement(placement));
}

bool SdlPainter::SaveUnderlay() {
  assert(open_.empty() && "the underlay lies outside every group and layer");
  // On the GPU a layer that moves is placed anew with nothing drawn: no underlay is needed.
  if (gpu_ || limited_ || (!framePending_ && !pictureKept_)) return false;
  underlay_.CopyFrom(frame_, frame_.bounds());
  underlayBox_ = box_;
  underlaySaved_ = true;
  return true;
}

bool SdlPainter::RestoreUnderlay() {
  if (gpu_ || !limited_ || !underlaySaved_ || !(underlayBox_ == box_)) return false;
  frame_.CopyFrom(underlay_, area_);
  return true;
}

void SdlPainter::MoveLayer(uint64_t id, const LayerPlacement& placement) {
  assert(gpu_ && "only a painter that composes layers apart moves them");
  gpu_->Move(id, DevicePlacement(placement));
  layerMoved_ = true;
}

raster::Placement SdlPainter::DevicePlacement(const LayerPlacement& p) const {
  return {ToDevice(p.origin), p.scale, p.offset * box_.scale, p.alpha};
}

void SdlPainter::EndFrame() {
  assert(open_.empty() && placing_.empty() && "a group or layer is still open at the end of the frame");
  ++frames_;
  std::erase_if(pictures_, [this](const auto& p) { return p->used + kPictureFrames < frames_; });
  // A partial frame whose layers could not all be put in their places is drawn whole next.
  const bool composed = !framePending_ || !gpu_ || !gpu_->lost();
  if (gpu_ && framePending_) gpu_->EndFrame();
  // A frame that drew nothing and moved no layer leaves the renderer's picture as it is.
  if (framePending_ && (!changed_.Empty() || layerMoved_)) {
    Present();
    newPicture_ = true;
  }
  framePending_ = limited_ = layerMoved_ = false;
  changed_ = {};
  pictureKept_ = composed && (gpu_ || texture_ != nullptr);
}

void SdlPainter::Present() {
  if (gpu_) {
    gpu_->Present(screen_);
    return;
  }
  const int w = frame_.width(), h = frame_.height();
  if (w == 0 || h == 0) return;
  if (!texture_ || textureW_ != w || textureH_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    textureW_ = w;
    textureH_ = h;
    if (!texture_) {
      std::cerr << "sumtrail: cannot make the frame texture: " << SDL_GetError() << "\n";
      return;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  const raster::PixelBox box = changed_.Intersect(frame_.bounds());
  const SDL_Rect changed{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
  if (!box.Empty()) SDL_UpdateTexture(texture_, &changed, frame_.Row(box.y0) + box.x0, w * 4);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // A GPU's back buffer is undefined after each present: it takes the whole frame every time.
  // A software renderer draws on a surface that keeps its pixels: it takes what changed.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  if (!(info.flags & SDL_RENDERER_SOFTWARE))
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  else if (!box.Empty())
    SDL_RenderCopy(renderer_, texture_, &changed, &changed);
}

TTF_Font* SdlPainter::Font(int pixelSize, bool bold, Face face) {
  const int key = FontKey(pixelSize, bold, face);
  for (SizedFont& f : fonts_)
    if (f.key == key) {
      if (!preparing_) f.used = ++fontUses_;
      return f.font;
    }
  if (fonts_.size() >= kMostFonts) {
    SizedFont& oldest = *std::min_element(fonts_.begin(), fonts_.end(),
                                          [](const SizedFont& a, const SizedFont& b) { return a.used < b.used; });
    if (FontStyle(oldest.key) == FontStyle(key) && TTF_SetFontSize(oldest.font, pixelSize) == 0) {
      oldest = {oldest.font, key, preparing_ ? 0 : ++fontUses_};
      return oldest.font;
    }
    TTF_CloseFont(oldest.font);
    std::swap(oldest, fonts_.back());
    fonts_.pop_back();
  }
  TTF_Font* font = face == Face::kLatin ? OpenLatinFont(pixelSize, bold) : OpenScriptFont(pixelSize, bold, face);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.push_back({font, key, preparing_ ? 0 : ++fontUses_});
  return font;
}

TTF_Font* SdlPainter::OpenScriptFont(int pixelSize, bool bold, Face face) {
  const EmbeddedFace* embedded = EmbeddedFaceFor(face, bold);
  SDL_RWops* memory = embedded ? SDL_RWFromConstMem(embedded->bytes, static_cast<int>(embedded->size)) : nullptr;
  return memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
}

TTF_Font* SdlPainter::OpenLatinFont(int pixelSize, bool bold) {
  std::string& file = files_[bold ? 1 : 0];
  const std::string path = fontDir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  std::string unread;
  if (file.empty()) {
    // Read whole at once: a character at a time took a large share of a debug build's start.
    std::optional<std::string> bytes = ReadBoundedFile(path, kMaxFontFileBytes, unread);
    if (bytes) file = std::move(*bytes);
  }
  SDL_RWops* memory = file.empty() ? nullptr : SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  TTF_Font* font = memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
  if (!font)
    error_ = "cannot open font " + path + ": " + (file.empty() ? (unread.empty() ? "it is empty" : "it " + unread) : TTF_GetError());
  return font;
}

bool SdlPainter::FontOpen(int pixelSize, bool bold) const {
  const int key = FontKey(pixelSize, bold);
  return std::any_of(fonts_.begin(), fonts_.end(), [key](const SizedFont& f) { return f.key == key; });
}

bool SdlPainter::RoomForFont(int pixelSize, bool bold) const {
  return FontOpen(pixelSize, bold) || fonts_.size() < kMostFonts ||
         std::any_of(fonts_.begin(), fonts_.end(), [](const SizedFont& f) { return f.used == 0; });
}

int SdlPainter::LineWidth(const std::string& line, int pixelSize, bool bold) {
  TextKey key{line, pixelSize, bold};
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  int w = 0;
  for (const TextRun& run : Runs(line, pixelSize, bold, false)) {
    int runW = 0, h = 0;
    if (TTF_Font* font = ShapingFont(run, pixelSize, bold); font && TTF_SizeUTF8(font, run.utf8.c_str(), &runW, &h) == 0)
      w += runW;
  }
  if (widths_.size() >= kMostWidths) widths_.clear();
  widths_.emplace(std::move(key), w);
  return w;
}

int SdlPainter::LineSkip(int pixelSize, bool bold) {
  const int key = FontKey(pixelSize, bold);
  if (auto it = lineSkips_.find(key); it != lineSkips_.end()) return it->second;
  TTF_Font* font = Font(pixelSize, bold);
  const int skip = font ? TTF_FontLineSkip(font) : 0;
  lineSkips_.emplace(key, skip);
  return skip;
}

void SdlPainter::ReleaseFonts() {
  for (SizedFont& f : fonts_) TTF_CloseFont(f.font);
  fonts_.clear();
}

// The coverage of the text alone, tinted per draw, so that one rendering serves every colour.
const SdlPainter::CachedText* SdlPainter::Rendered(const std::string& line, int pixelSize, bool bold, bool rightToLeft) {
  TextKey key{line, pixelSize, bold, rightToLeft};
  if (auto it = textIndex_.find(key); it != textIndex_.end()) {
    if (!preparing_) textLru_.splice(textLru_.begin(), textLru_, it->second);
    return &it->second->second;
  }
  std::optional<CachedText> drawn = RenderRuns(Runs(line, pixelSize, bold, rightToLeft), pixelSize, bold);
  if (!drawn) return nullptr;
  CachedText text = std::move(*drawn);
  const auto at = textLru_.emplace(preparing_ ? textLru_.end() : textLru_.begin(), key, std::move(text));
  textIndex_[key] = at;
  if (textLru_.size() > kMaxTexts) {
    assert(!preparing_ && "preparing lets go of no text");
    textIndex_.erase(textLru_.back().first);
    textLru_.pop_back();
  }
  return &at->second;
}

std::vector<TextRun> SdlPainter::Runs(const std::string& line, int pixelSize, bool bold, bool rightToLeft) {
  return VisualRuns(
      line,
      [&](Face face, char32_t c) {
        TTF_Font* font = Font(pixelSize, bold, face);
        return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
      },
      rightToLeft);
}

std::u32string SdlPainter::MissingCharacters(const std::string& utf8, bool bold) {
  constexpr int kAnySize = 32;  // what a face holds does not change with its size
  std::u32string missing;
  for (const std::string& line : SplitLines(utf8))
    for (const TextRun& run : Runs(line, kAnySize, bold, false)) {
      TTF_Font* font = Font(kAnySize, bold, run.face);
      for (char32_t c : Characters(run.utf8))
        if ((!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) && missing.find(c) == std::u32string::npos)
          missing += c;
    }
  return missing;
}

TTF_Font* SdlPainter::ShapingFont(const TextRun& run, int pixelSize, bool bold) {
  TTF_Font* font = Font(pixelSize, bold, run.face);
  if (!font && run.face != Face::kLatin) font = Font(pixelSize, bold);
  if (!font) return nullptr;
  TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  if (const char* script = ScriptName(run.face)) TTF_SetFontScriptName(font, script);
  return font;
}

// The runs side by side on one baseline, as the coverage of the line.
std::optional<SdlPainter::CachedText> SdlPainter::RenderRuns(const std::vector<TextRun>& runs, int pixelSize, bool bold) {
  struct Drawn {
    SDL_Surface* surface;
    int ascent;
  };
  std::vector<Drawn> drawn;
  int width = 0, ascent = 0, descent = 0;
  for (const TextRun& run : runs) {
    TTF_Font* font = ShapingFont(run, pixelSize, bold);
    SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!surface) continue;
    drawn.push_back({surface, TTF_FontAscent(font)});
    width += surface->w;
    ascent = std::max(ascent, drawn.back().ascent);
    descent = std::max(descent, surface->h - drawn.back().ascent);
  }
  if (drawn.empty()) return std::nullopt;
  CachedText text{std::vector<uint8_t>(static_cast<size_t>(width) * (ascent + descent)), width, ascent + descent};
  int left = 0;
  for (const Drawn& d : drawn) {
    SDL_Surface* surface = d.surface;
    // Blended text comes as 32-bit pixels with alpha (ARGB8888): the coverage is read straight
    // from them.
    assert(surface->format->BytesPerPixel == 4 && surface->format->Amask != 0);
    const uint32_t alphaMask = surface->format->Amask;
    const int alphaShift = surface->format->Ashift;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                          static_cast<size_t>(y) * surface->pitch);
      uint8_t* out = &text.coverage[static_cast<size_t>(y + ascent - d.ascent) * width + left];
      for (int x = 0; x < surface->w; ++x) out[x] = static_cast<uint8_t>((row[x] & alphaMask) >> alphaShift);
    }
    left += surface->w;
    SDL_FreeSurface(surface);
  }
  return text;
}

void SdlPainter::Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) {
  float devicePixels = size * box_.scale;
  if (!fontsLoaded_ || utf8.empty() || c.a <= 0 || devicePixels < 1) return;
  const int pixelSize = PixelSizeFor(devicePixels);
  const float k = DrawnScale(devicePixels, pixelSize);
  const std::vector<std::string> lines = SplitLines(utf8);
  const float lineHeight = static_cast<float>(LineSkip(pixelSize, bold)) * k;
  Vec2 a = ToDevice(anchor);
  float top = a.y - lineHeight * static_cast<float>(lines.size()) / 2;
  for (const std::string& line : lines) {
    const CachedText* text = line.empty() ? nullptr : Rendered(line, pixelSize, bold, rightToLeft);
    if (text) {
      float w = static_cast<float>(text->w) * k, h = static_cast<float>(text->h) * k;
      float x = align == 0 ? a.x : align == 1 ? a.x - w / 2 : a.x - w;
      raster::DrawMask(Target(), text->coverage.data(), text->w, text->h, x, top + (lineHeight - h) / 2, k, c);
    }
    top += lineHeight;
  }
}

Vec2 SdlPainter::MeasureText(const std::string& utf8, float size, bool bold) {
  float devicePixels = size * box_.scale;
  if (!fontsLoaded_ || utf8.empty() || devicePixels < 1) return {0, 0};
  const int pixelSize = PixelSizeFor(devicePixels);
  const std::vector<std::string> lines = SplitLines(utf8);
  int widest = 0;
  for (const std::string& line : lines)
    if (!line.empty()) widest = std::max(widest, LineWidth(line, pixelSize, bold));
  const float toLogical = DrawnScale(devicePixels, pixelSize) / box_.scale;
  return {static_cast<float>(widest) * toLogical,
          static_cast<float>(LineSkip(pixelSize, bold)) * static_cast<float>(lines.size()) * toLogical};
}

bool SdlPainter::PrepareText(const std::string& utf8, float size, bool bold, bool rightToLeft) {
  if (TextReady(utf8, size, bold, rightToLeft)) return true;
  const int pixelSize = PixelSizeFor(size * box_.scale);
  if (!RoomForFont(pixelSize, bold)) return true;
  const std::vector<std::string> lines = SplitLines(utf8);
  size_t newLines = 0;
  for (const std::string& line : lines) newLines += line.empty() || textIndex_.count({line, pixelSize, bold, rightToLeft}) ? 0 : 1;
  if (textLru_.size() + newLines > kMaxTexts || widths_.size() + newLines >= kMostWidths) return true;
  const bool opens = !FontOpen(pixelSize, bold);
  if (openedAfter_ == frames_ || (opens && readiedAfter_ == frames_)) return false;
  readiedAfter_ = frames_;
  if (opens) openedAfter_ = frames_;
  preparing_ = true;
  LineSkip(pixelSize, bold);
  for (const std::string& line : lines)
    if (!line.empty()) {
      LineWidth(line, pixelSize, bold);
      Rendered(line, pixelSize, bold, rightToLeft);
    }
  preparing_ = false;
  return true;
}

bool SdlPainter::TextReady(const std::string& utf8, float size, bool bold, bool rightToLeft) const {
  const float devicePixels = size * box_.scale;
  if (!fontsLoaded_ || utf8.empty() || devicePixels < 1) return true;
  const int pixelSize = PixelSizeFor(devicePixels);
  if (!lineSkips_.count(FontKey(pixelSize, bold))) return false;
  for (const std::string& line : SplitLines(utf8)) {
    if (!line.empty() && (!widths_.count({line, pixelSize, bold}) || !textIndex_.count({line, pixelSize, bold, rightToLeft})))
      return false;
  }
  return true;
}

namespace {

float Linear(uint8_t srgb) {
  const float c = static_cast<float>(srgb) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

uint8_t Srgb(float linear) {
  const float c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
  return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
}

// Every pixel of an RGBA32 surface turned to the grey of its relative luminance.
void MakeGrayscale(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    uint8_t* px = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x, px += 4) {
      const uint8_t grey = Srgb(0.2126f * Linear(px[0]) + 0.7152f * Linear(px[1]) + 0.0722f * Linear(px[2]));
      px[0] = px[1] = px[2] = grey;
    }
  }
}

}  // namespace

bool SaveScenePng(const std::function<void(Painter&)>& draw, Vec2 screen, const std::string& path,
                  const std::string& grayscalePath) {
  SoftwareScreen shot(screen);
  if (!shot.painter()) {
    std::cerr << "sumtrail: cannot make a screenshot surface: " << SDL_GetError() << "\n";
    return false;
  }
  draw(*shot.painter());
  shot.painter()->EndFrame();
  if (!shot.SavePng(path)) return false;
  if (grayscalePath.empty()) return true;
  MakeGrayscale(shot.surface());  // SavePng flushed it
  return shot.SavePng(grayscalePath);
}

bool SaveScenePng(Element& root, Color background, const std::string& path) {
  return SaveScenePng([&](Painter& painter) { RenderScene(root, painter, background); }, root.size, path);
}
