/*
 * Draws shapes and text in logical coordinates through an SDL renderer, and can render one scene
 * off screen into a PNG. A frame starts with Clear, which fits the letterbox that the later calls
 * use to turn logical positions and sizes into device pixels. Filled shapes become outlines that
 * FillConvex triangulates with a soft edge, while arcs and lines build their own feathered strips;
 * both leave through Submit. Text goes through two caches, open fonts and rendered lines, and is
 * drawn as tinted textures. The renderer is borrowed and must outlive the painter, whose textures
 * belong to it.
 */
#include "frontends/desktop/sdl_painter.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/element.hpp"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFeather = 1.0f;  // device pixels over which an edge fades out
constexpr float kMaxChordError = 0.2f;  // device pixels between a true circle and its polygon
// At this many open fonts the whole cache is closed, whereas the text cache below drops one least
// recently used entry at a time.
constexpr size_t kMaxFonts = 32;
constexpr size_t kMaxTexts = 512;
constexpr int kMaxFontPixels = 400;  // larger text is drawn scaled up
const Color kBarColor{0.04f, 0.04f, 0.06f, 1};

SDL_Color ToSdl(Color c) {
  // Clamping comes before the cast because 1.2 would give 306, which wraps to 50 in a byte; 0.5
  // becomes 128.
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Keeps the RGB part so that a feathered edge fades in alpha only and does not darken on the way
// out.
SDL_Color Transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

SDL_FPoint Add(SDL_FPoint p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

// Segments for an arc of `sweepDeg` degrees whose polygon stays within kMaxChordError of the circle.
int SegmentsFor(float radius, float sweepDeg) {
  // A chord of an n-gon strays r * (1 - cos(pi / n)) from its circle; solved for n, radius 100
  // gives 49.7, so 50 segments for a full turn and 13 for a quarter. Tiny radii take the fixed 12,
  // since the formula would divide by zero or leave the domain of acos.
  float full = radius <= kMaxChordError ? 12 : kPi / std::acos(1 - kMaxChordError / radius);
  int n = static_cast<int>(std::ceil(std::clamp(full, 12.0f, 256.0f) * std::fabs(sweepDeg) / 360));
  return std::max(n, 2);
}

// Text sizes snap to 3 % steps, so that a tween scaling a label does not open a font per frame;
// the texture is then drawn at the exact size.
int QuantizedPixelSize(float devicePixels) {
  // Small sizes use whole pixels, because a 3 % step there is less than one pixel.
  if (devicePixels <= 20) return std::max(1, static_cast<int>(std::lround(devicePixels)));
  // Rounds in log space: 100 and 102 both land on step 156, which is 100.6, and so share the
  // 101-pixel font.
  const float step = std::log(1.03f);
  float snapped = std::exp(std::round(std::log(devicePixels) / step) * step);
  return std::min(kMaxFontPixels, static_cast<int>(std::lround(snapped)));
}

// Always returns at least one line and keeps empty ones: "a\n\nb" gives "a", "" and "b", and a
// trailing newline adds an empty last line.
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
  return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.pixelSize) << 1) ^ (k.bold ? 0x9e3779b9u : 0);
}

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string fontDir) : renderer_(renderer), fontDir_(std::move(fontDir)) {
  // The feathered edges rely on alpha blending; without it their transparent vertices would paint
  // solid colour.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) {
    error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
  } else {
    // Opening both weights once shows early whether text can be drawn. If not, Text and
    // MeasureText return at once and shapes still work.
    fontsLoaded_ = Font(32, false) && Font(32, true);
  }
  if (!fontsLoaded_) std::cerr << "sumtrail: text will not be drawn: " << error_ << "\n";
}

// Runs while the renderer still exists, because the textures are destroyed here. Fonts have to be
// closed before TTF_Quit, which is called only to balance a successful TTF_Init.
SdlPainter::~SdlPainter() {
  for (auto& [key, text] : textLru_) SDL_DestroyTexture(text.texture);
  ReleaseFonts();
  if (ttfStarted_) TTF_Quit();
}

SDL_FPoint SdlPainter::ToDevice(Vec2 p) const {
  Vec2 d = box_.LogicalToWindow(p);
  return {d.x, d.y};
}

// Begins a frame and must precede the other drawing calls, which read the box_ fitted here.
// Refitting each time follows a resized window.
void SdlPainter::Clear(Color c) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  box_ = Letterbox::Fit(static_cast<float>(w), static_cast<float>(h));
  // Drops the clip of the previous frame, which would cut off the fill below after the window has
  // grown.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color bar = ToSdl(kBarColor);
  SDL_SetRenderDrawColor(renderer_, bar.r, bar.g, bar.b, 255);
  SDL_RenderClear(renderer_);

  SDL_FPoint topLeft = ToDevice({0, 0}), bottomRight = ToDevice({kLogicalWidth, kLogicalHeight});
  SDL_Rect screen{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                  static_cast<int>(std::lround(bottomRight.x - topLeft.x)),
                  static_cast<int>(std::lround(bottomRight.y - topLeft.y))};
  SDL_Color fill = ToSdl(c);
  SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, 255);
  SDL_RenderFillRect(renderer_, &screen);
  // Keeps shapes that reach past the logical screen from painting over the bars.
  SDL_RenderSetClipRect(renderer_, &screen);
}

// Sends the collected triangles and empties the buffers. Every shape submits itself before
// returning, so geometry and text, which is copied directly, keep the order in which they were
// called.
void SdlPainter::Submit() {
  if (!indices_.empty())
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

// A convex outline filled from its centre, with a band outside it that fades to transparent.
// The outline is moved in by half the band so that shapes keep their size.
void SdlPainter::FillConvex(const std::vector<SDL_FPoint>& outline, SDL_Color c) {
  const size_t n = outline.size();
  if (n < 3 || c.a == 0) return;
  // Twice the signed area, used only for its sign: positive means clockwise on screen, with y
  // down. Edge normals can then point outward for either winding.
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint &a = outline[i], &b = outline[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  const float outward = area >= 0 ? 1.0f : -1.0f;
  auto edgeNormal = [&](size_t i) {
    const SDL_FPoint &a = outline[i], &b = outline[(i + 1) % n];
    float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // A repeated point yields a zero normal, so the neighbouring edge alone sets the direction
    // there.
    return len < 1e-6f ? SDL_FPoint{0, 0} : SDL_FPoint{outward * dy / len, -outward * dx / len};
  };

  const int base = static_cast<int>(vertices_.size());
  SDL_FPoint centre{0, 0};
  for (auto& p : outline) centre = Add(centre, p.x / n, p.y / n);
  vertices_.push_back({centre, c, {0, 0}});
  for (size_t i = 0; i < n; ++i) {
    SDL_FPoint before = edgeNormal((i + n - 1) % n), after = edgeNormal(i);
    float nx = before.x + after.x, ny = before.y + after.y, len = std::hypot(nx, ny);
    // The two normals cancel out or are both zero, so there is no bisector to normalise; the
    // following edge's normal stands in.
    if (len < 1e-6f) {
      nx = after.x;
      ny = after.y;
      len = 1;
    }
    nx /= len;
    ny /= len;
    // Moving along the bisector by half the feather over the cosine shifts both edges by exactly
    // half the feather: at a right angle 0.5 / 0.707 = 0.707 pixels diagonally. The 0.3 floor caps
    // the shift at 1.67 pixels on sharp corners.
    float miter = (kFeather / 2) / std::max(0.3f, nx * after.x + ny * after.y);
    vertices_.push_back({Add(outline[i], -nx * miter, -ny * miter), c, {0, 0}});
    vertices_.push_back({Add(outline[i], nx * miter, ny * miter), Transparent(c), {0, 0}});
  }
  for (size_t i = 0; i < n; ++i) {
    // Vertices are the centre at base, then an inner and outer pair per point. Each edge adds one
    // fan triangle and two for the fading band, and the modulo closes the ring; a rectangle uses 9
    // vertices and 36 indices.
    int inner = base + 1 + static_cast<int>(2 * i), outer = inner + 1;
    int nextInner = base + 1 + static_cast<int>(2 * ((i + 1) % n)), nextOuter = nextInner + 1;
    indices_.insert(indices_.end(), {base, inner, nextInner, inner, outer, nextOuter, inner, nextOuter, nextInner});
  }
  Submit();
}

// Takes device pixels, so callers scale first. The start point is not repeated at the end, as
// FillConvex closes the outline itself.
void SdlPainter::FillDeviceCircle(SDL_FPoint centre, float radius, SDL_Color c) {
  if (radius <= 0) return;
  int n = SegmentsFor(radius, 360);
  std::vector<SDL_FPoint> outline;
  outline.reserve(n);
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    outline.push_back(Add(centre, std::cos(a) * radius, std::sin(a) * radius));
  }
  FillConvex(outline, c);
}

void SdlPainter::FillRect(Rect r, Color c) {
  SDL_FPoint a = ToDevice({r.x, r.y}), b = ToDevice({r.x + r.w, r.y + r.h});
  FillConvex({a, {b.x, a.y}, b, {a.x, b.y}}, ToSdl(c));
}

void SdlPainter::FillRoundedRect(Rect r, float radius, Color c) {
  // Limiting the radius to half the shorter side keeps the corner arcs from overlapping: a 100 by
  // 40 rectangle asked for 30 gets 20 and becomes a pill.
  float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2) * box_.scale;
  if (rad < 0.5f) return FillRect(r, c);
  SDL_FPoint a = ToDevice({r.x, r.y}), b = ToDevice({r.x + r.w, r.y + r.h});
  // Corner centres clockwise from the top right, each sweeping a quarter turn.
  const SDL_FPoint corners[4] = {{b.x - rad, a.y + rad}, {b.x - rad, b.y - rad}, {a.x + rad, b.y - rad}, {a.x + rad, a.y + rad}};
  const int steps = SegmentsFor(rad, 90);
  std::vector<SDL_FPoint> outline;
  // Each quarter includes both of its ends, hence steps + 1 points; the straight sides are the
  // edges from one corner's last point to the next corner's first.
  outline.reserve(4 * (steps + 1));
  for (int k = 0; k < 4; ++k) {
    float from = -kPi / 2 + static_cast<float>(k) * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float t = from + (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
      outline.push_back(Add(corners[k], std::cos(t) * rad, std::sin(t) * rad));
    }
  }
  FillConvex(outline, ToSdl(c));
}

void SdlPainter::FillCircle(Vec2 centre, float radius, Color c) {
  FillDeviceCircle(ToDevice(centre), radius * box_.scale, ToSdl(c));
}

// Builds spokes of four vertices across the stroke and joins neighbouring spokes. With r 50 and
// half 4 the rings lie at 45.5, 46.5, 53.5 and 54.5. For strokes thinner than the feather, the min
// and max against r stop the solid rings from crossing. The two ends are cut straight, without a
// feather.
void SdlPainter::StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) {
  SDL_Color solid = ToSdl(c);
  if (solid.a == 0 || thickness <= 0 || sweepDeg == 0) return;
  SDL_FPoint m = ToDevice(centre);
  float r = radius * box_.scale, half = thickness * box_.scale / 2;
  // Four rings from the inside out: clear, solid, solid, clear.
  const float radii[4] = {std::max(0.0f, r - half - kFeather / 2), std::min(r, r - half + kFeather / 2),
                          std::max(r, r + half - kFeather / 2), r + half + kFeather / 2};
  const SDL_Color colours[4] = {Transparent(solid), solid, solid, Transparent(solid)};
  // Counts segments for the outer edge, where the chord error is largest.
  const int n = SegmentsFor(r + half, sweepDeg);
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i <= n; ++i) {
    // 0 degrees is straight up and angles grow clockwise (y points down).
    float deg = startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(n);
    float s = std::sin(deg * kPi / 180), co = -std::cos(deg * kPi / 180);
    for (int k = 0; k < 4; ++k) vertices_.push_back({Add(m, s * radii[k], co * radii[k]), colours[k], {0, 0}});
  }
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      // Vertices a and a + 4 sit on the same ring in adjacent spokes; each of the three bands
      // between rings gets two triangles.
      int a = base + 4 * i + k, b = a + 4;
      indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  Submit();
}

void SdlPainter::Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) {
  std::vector<SDL_FPoint> pts;
  for (Vec2 p : points) {
    SDL_FPoint d = ToDevice(p);
    // Skipping points that barely move keeps every segment length above zero, which the division
    // by len below needs. If one point remains, only a round dot is drawn.
    if (pts.empty() || std::hypot(d.x - pts.back().x, d.y - pts.back().y) > 0.01f) pts.push_back(d);
  }
  if (pts.empty() || width <= 0) return;
  // Distance travelled up to each point, so the gradient follows length and not point count:
  // distances 0, 30 and 100 put the middle point at 0.3 of the way from start to end.
  std::vector<float> along(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
  const float total = along.back();
  auto colourAt = [&](size_t i) { return ToSdl(total > 0 ? Mix(start, end, along[i] / total) : start); };

  const float half = width * box_.scale / 2;
  // The fade straddles the true edge: a half width of 5 is solid to 4.5 and clear at 5.5.
  const float solid = std::max(0.0f, half - kFeather / 2), outer = solid + kFeather;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    SDL_FPoint a = pts[i], b = pts[i + 1];
    float len = along[i + 1] - along[i];
    float nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    SDL_Color ca = colourAt(i), cb = colourAt(i + 1);
    const float offsets[4] = {-outer, -solid, solid, outer};
    const int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) {
      bool edge = k == 0 || k == 3;
      vertices_.push_back({Add(a, nx * offsets[k], ny * offsets[k]), edge ? Transparent(ca) : ca, {0, 0}});
      vertices_.push_back({Add(b, nx * offsets[k], ny * offsets[k]), edge ? Transparent(cb) : cb, {0, 0}});
    }
    for (int k = 0; k < 3; ++k) {
      // Vertices alternate between the a end and the b end, so p and p + 1 share one offset, and p
      // + 2 and p + 3 the next.
      int p = base + 2 * k;
      indices_.insert(indices_.end(), {p, p + 1, p + 3, p, p + 3, p + 2});
    }
    Submit();
  }
  // Round joins and ends.
  for (size_t i = 0; i < pts.size(); ++i) FillDeviceCircle(pts[i], half, colourAt(i));
}

// Returns a font owned by the cache, or null with error_ set; failures are not cached, so the next
// call tries again. A later call for another size may close every font, so the pointer must not be
// kept.
TTF_Font* SdlPainter::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxFonts) ReleaseFonts();  // rendered texts stay cached
  std::string file = fontDir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    error_ = "cannot open font " + file + ": " + TTF_GetError();
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = font;
  return font;
}

void SdlPainter::ReleaseFonts() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
}

// White text, tinted per draw by colour and alpha modulation, so one texture serves every colour.
const SdlPainter::CachedText* SdlPainter::Rendered(const std::string& line, int pixelSize, bool bold) {
  TextKey key{line, pixelSize, bold};
  if (auto it = textIndex_.find(key); it != textIndex_.end()) {
    // Marks the line as most recently used. Splicing moves the list node without invalidating the
    // iterator held in textIndex_.
    textLru_.splice(textLru_.begin(), textLru_, it->second);
    return &it->second->second;
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  CachedText text{texture, surface->w, surface->h};
  SDL_FreeSurface(surface);
  // A failed texture is not cached, so a later draw can try again.
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textLru_.emplace_front(key, text);
  textIndex_[key] = textLru_.begin();
  // The index entry goes before the list node because its key is read from that node. The new line
  // is at the front and cannot be the one evicted, so the returned pointer holds until later calls
  // push it out.
  if (textLru_.size() > kMaxTexts) {
    SDL_DestroyTexture(textLru_.back().second.texture);
    textIndex_.erase(textLru_.back().first);
    textLru_.pop_back();
  }
  return &textLru_.front().second;
}

// Centres the block of lines vertically on the anchor; align 0 starts each line there, 1 centres
// it and other values end it there.
void SdlPainter::Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold) {
  SDL_Color tint = ToSdl(c);
  float devicePixels = size * box_.scale;
  if (!fontsLoaded_ || utf8.empty() || tint.a == 0 || devicePixels < 1) return;
  const int pixelSize = QuantizedPixelSize(devicePixels);
  // Corrects the snapped font size to the exact one: 100 / 101 shrinks slightly, and 600 pixels
  // with the 400 cap gives 1.5.
  const float k = devicePixels / static_cast<float>(pixelSize);
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return;
  const std::vector<std::string> lines = SplitLines(utf8);
  const float lineHeight = static_cast<float>(TTF_FontLineSkip(font)) * k;
  SDL_FPoint a = ToDevice(anchor);
  float top = a.y - lineHeight * static_cast<float>(lines.size()) / 2;
  for (const std::string& line : lines) {
    // An empty line draws nothing but still moves top down by a full line height.
    const CachedText* text = line.empty() ? nullptr : Rendered(line, pixelSize, bold);
    if (text) {
      float w = static_cast<float>(text->w) * k, h = static_cast<float>(text->h) * k;
      float x = align == 0 ? a.x : align == 1 ? a.x - w / 2 : a.x - w;
      SDL_FRect dst{x, top + (lineHeight - h) / 2, w, h};
      // Colour and alpha stay set on the shared texture, so both are set again before every copy.
      SDL_SetTextureColorMod(text->texture, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(text->texture, tint.a);
      SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
    }
    top += lineHeight;
  }
}

// Uses the same snapped size and line height as Text, so the result matches what is drawn at the
// current scale. At size 50 and scale 2, a 202-pixel line in the 101-pixel font measures 202 * 100
// / 101 / 2 = 100 logical units.
Vec2 SdlPainter::MeasureText(const std::string& utf8, float size, bool bold) {
  float devicePixels = size * box_.scale;
  if (!fontsLoaded_ || utf8.empty() || devicePixels < 1) return {0, 0};
  const int pixelSize = QuantizedPixelSize(devicePixels);
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return {0, 0};
  const std::vector<std::string> lines = SplitLines(utf8);
  int widest = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  }
  const float toLogical = devicePixels / static_cast<float>(pixelSize) / box_.scale;
  return {static_cast<float>(widest) * toLogical,
          static_cast<float>(TTF_FontLineSkip(font)) * static_cast<float>(lines.size()) * toLogical};
}

bool SaveScenePng(const std::function<void(Painter&)>& draw, const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kLogicalWidth),
                                                        static_cast<int>(kLogicalHeight), 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  bool ok = renderer != nullptr;
  if (!ok) {
    std::cerr << "sumtrail: cannot make a screenshot surface: " << SDL_GetError() << "\n";
  } else {
    {
      // The inner scope ends the painter before the renderer is destroyed. The flush makes SDL
      // carry out its queued draws, so the surface holds the finished picture when it is saved.
      SdlPainter painter(renderer);
      draw(painter);
      SDL_RenderFlush(renderer);  // before the painter's textures go
    }
    ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::cerr << "sumtrail: cannot write screenshot " << path << ": " << IMG_GetError() << "\n";
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer);
  }
  SDL_FreeSurface(surface);
  return ok;
}

bool SaveScenePng(Element& root, Color background, const std::string& path) {
  return SaveScenePng([&](Painter& painter) { RenderScene(root, painter, background); }, path);
}
