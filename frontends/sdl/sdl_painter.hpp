#pragma once
// The scene painter for SDL: the frame is drawn on the CPU (anti-aliased shapes, translucent groups
// composited once, cached layers kept as pictures and composed where they are placed, text
// through SDL2_ttf) and handed to the renderer as one texture, the logical
// screen (Painter::screen) letterboxed into whatever it draws on: a window, or a software surface with no
// display at all. Software and GPU renderers thus show the same pixels. On an accelerated
// renderer the cached layers stay textures and are composed on the GPU (LayerCompositor), to the
// same pixels within a rounding of the filtering.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frontends/sdl/layer_compositor.hpp"
#include "frontends/sdl/raster.hpp"
#include "frontends/sdl/text_runs.hpp"
#include "platform/painter.hpp"

typedef struct _TTF_Font TTF_Font;

class SdlPainter : public Painter {
 public:
  enum class Layers { kOnGpuWhereAvailable, kOnCpu };
  // Draws on `renderer` (not owned). The fonts are DejaVu Sans and DejaVu Sans Bold from
  // `fontDir`, and for Arabic and Japanese the Noto faces compiled in (script_faces.hpp); a
  // line is drawn in runs of one face and direction (text_runs.hpp), shaped by HarfBuzz.
  explicit SdlPainter(SDL_Renderer* renderer, std::string fontDir = SUMTRAIL_FONT_DIR,
                      Layers layers = Layers::kOnGpuWhereAvailable);
  // Puts a frame that was drawn but not ended on the output first.
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // False when a font could not be loaded (text is then not drawn); error() says why.
  bool fontsLoaded() const { return fontsLoaded_; }
  const std::string& error() const { return error_; }
  // The fit of the logical screen into the output, as of the last Clear.
  const Letterbox& letterbox() const { return box_; }
  // True when cached layers are composed on the GPU.
  bool composesOnGpu() const { return gpu_ != nullptr; }

  // Starts a frame: the whole output in `c`; later drawing is clipped to the logical screen,
  // or to the output for what ReachSurface lets through. Call it first in every frame, and
  // EndFrame last (RenderScene does both).
  void Clear(Color c) override;
  void ReachSurface(bool whole) override { wholeSurface_ = whole; }
  // The whole output, the bars around the letterboxed screen included.
  Rect Surface() const override;
  void FillRect(Rect r, Color c) override;
  void FillRoundedRect(Rect r, float radius, Color c) override;
  void FillCircle(Vec2 centre, float radius, Color c) override;
  void StrokeArc(Vec2 centre, float radius, float thickness, float startDeg, float sweepDeg, Color c) override;
  void Polyline(const std::vector<Vec2>& points, float width, Color start, Color end) override;
  void FillPolygon(const std::vector<Vec2>& points, Color c) override;
  void Text(const std::string& utf8, Vec2 anchor, float size, Color c, int align, bool bold, bool rightToLeft) override;
  Vec2 MeasureText(const std::string& utf8, float size, bool bold) override;
  // Measures and rasterizes the text into the caches, as the used longest ago, and only where
  // they have room: it opens no font size when all are in use, and lets go of no text. A text
  // at a size not open costs as much as several at open sizes (the font is opened and its
  // glyphs loaded): after a frame, either one such text is readied or a few at open sizes.
  bool PrepareText(const std::string& utf8, float size, bool bold, bool rightToLeft) override;
  // The characters of the text that no face draws (shown as empty boxes), each once, in order.
  std::u32string MissingCharacters(const std::string& utf8, bool bold);
  // True when drawing this text would open no font, measure nothing and rasterize nothing.
  bool TextReady(const std::string& utf8, float size, bool bold, bool rightToLeft) const;
  bool BeginGroup(float alpha, Rect bounds) override;
  void EndGroup() override;
  // A layer's picture is kept in output pixels, for the letterbox it was drawn at; the few
  // used last are kept, and one unused for a while is let go.
  LayerUse BeginLayer(uint64_t id, Rect bounds, uint64_t content) override;
  void EndLayer(const LayerPlacement& placement) override;
  void EndFrame() override;
  // Puts the picture kept from the last frame on the renderer again, for a present after the
  // window's own picture was lost (uncovered, or restored from a minimize).
  void ShowAgain() { Present(); }
  // True once after a frame that put a new picture on the renderer, which then wants
  // presenting; a frame where nothing changed puts nothing there.
  bool TakeNewPicture() { return std::exchange(newPicture_, false); }
  // The frame stays on the CPU between frames, and so does its texture on the renderer: a
  // partial frame redraws and uploads only its areas.
  bool RedrawOnly(Rect area) override;
  // False when a cached layer could not be put in its place on the GPU.
  bool PartialFrameDrawn() override;
  bool ComposesLayersApart() const override { return gpu_ != nullptr; }
  // On the CPU only: a copy of the whole frame.
  bool SaveUnderlay() override;
  bool RestoreUnderlay() override;
  void MoveLayer(uint64_t id, const LayerPlacement& placement) override;

 private:
  struct TextKey {
    std::string text;
    int pixelSize;
    bool bold;
    bool rightToLeft = false;  // its paragraph's direction; a line's width is the same either way
    friend bool operator==(const TextKey&, const TextKey&) = default;
  };
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
  };
  struct CachedText {
    std::vector<uint8_t> coverage;  // w × h
    int w, h;
  };
  using TextLru = std::list<std::pair<TextKey, CachedText>>;
  // A cached layer's picture: what it shows (its content and bounds, at a letterbox), and the
  // frame it was last used in.
  struct Picture {
    uint64_t id = 0, content = 0;
    Rect bounds;
    Letterbox box;
    raster::Canvas canvas;  // the bounds' pixels and a transparent ring of one around them
    uint64_t used = 0;
    bool Shows(uint64_t withContent, Rect at, const Letterbox& in) const;
  };
  // A group or a layer being drawn, innermost last; a layer's calls draw on its picture.
  struct Open {
    raster::Canvas* canvas;
    raster::PixelBox clip;
    float alpha;  // a group's
    bool layer;
  };
  // A font at one pixel size, opened from the font file in memory. Each keeps the glyphs it
  // has rendered, so that a panel's texts of a few sizes render their letters once; past
  // kMostFonts sizes, the one used longest ago is set to the new size.
  struct SizedFont {
    TTF_Font* font = nullptr;
    int key = 0;  // FontKey: its face, weight and pixel size
    uint64_t used = 0;  // 0: only PrepareText has used it since it was set to this size
  };

  Vec2 ToDevice(Vec2 p) const { return box_.LogicalToWindow(p); }
  raster::Placement DevicePlacement(const LayerPlacement& p) const;
  // The canvas that calls outside groups and layers draw on: the frame, or the GPU's segment.
  raster::Canvas& Frame();
  std::vector<Vec2> ToDevice(const std::vector<Vec2>& points) const;
  // The canvas of the innermost open group or layer, or the frame, clipped to what it may
  // hold (Extent) and to the logical screen, unless the calls reach the whole surface.
  raster::Target Target();
  // What the innermost open group or layer holds, or the frame outside them: all of it, or the
  // area being drawn again.
  raster::PixelBox Extent();
  raster::PixelBox PixelsOf(Rect r);  // the output pixels that r touches
  Picture& PictureFor(uint64_t id);
  void SizeFrame(int w, int h);  // the frame's canvases, on the CPU
  void Present();

  // The font of a face at a size, opened when first asked for: the faces of Arabic and Japanese
  // only once a text needs them. Null when it cannot be opened.
  TTF_Font* Font(int pixelSize, bool bold, Face face = Face::kLatin);
  TTF_Font* OpenLatinFont(int pixelSize, bool bold);
  TTF_Font* OpenScriptFont(int pixelSize, bool bold, Face face);
  // A line as the runs it is drawn in, and a run's font set to shape it in its direction.
  std::vector<TextRun> Runs(const std::string& line, int pixelSize, bool bold, bool rightToLeft);
  TTF_Font* ShapingFont(const TextRun& run, int pixelSize, bool bold);
  std::optional<CachedText> RenderRuns(const std::vector<TextRun>& runs, int pixelSize, bool bold);
  bool FontOpen(int pixelSize, bool bold) const;
  // True when this size is open, or can be without closing a font that drawn text has used.
  bool RoomForFont(int pixelSize, bool bold) const;
  const CachedText* Rendered(const std::string& line, int pixelSize, bool bold, bool rightToLeft);
  // A line's width and a size's line height in output pixels, measured once: the scene is
  // measured every frame, and a font changing size throws away its loaded glyphs.
  int LineWidth(const std::string& line, int pixelSize, bool bold);
  int LineSkip(int pixelSize, bool bold);
  void ReleaseFonts();

  SDL_Renderer* renderer_;
  std::string fontDir_;
  bool fontsLoaded_ = false;
  bool ttfStarted_ = false;
  std::string error_;
  Letterbox box_;
  raster::PixelBox screen_;  // the logical screen in output pixels
  bool wholeSurface_ = false;  // ReachSurface
  raster::Canvas frame_;
  raster::Canvas underlay_;  // the frame as it was beneath its first layer (SaveUnderlay)
  Letterbox underlayBox_;     // the letterbox it was drawn at
  bool underlaySaved_ = false;
  std::vector<std::unique_ptr<raster::Canvas>> groups_;  // one per depth of open groups, kept for reuse
  size_t openGroups_ = 0;
  std::vector<Open> open_;
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::vector<Picture*> placing_;  // the layers begun and not yet ended, innermost last
  uint64_t frames_ = 0;
  std::unique_ptr<LayerCompositor> gpu_;  // null: layers are composed on the CPU
  bool framePending_ = false;
  bool layerMoved_ = false;   // MoveLayer in the frame under way
  bool newPicture_ = false;   // TakeNewPicture
  bool pictureKept_ = false;  // a whole frame has been drawn and put on the texture
  bool limited_ = false;      // drawing is limited to area_ until the frame ends
  raster::PixelBox area_;     // in output pixels
  raster::PixelBox changed_;  // what the frame under way has drawn, in output pixels
  SDL_Texture* texture_ = nullptr;  // the frame's copy on the renderer
  int textureW_ = 0, textureH_ = 0;
  std::string files_[2];  // regular, bold: read once, so that a new size reads no file
  std::vector<SizedFont> fonts_;
  uint64_t fontUses_ = 0;
  // While PrepareText runs: what it opens or renders counts as used longest ago, so that drawn
  // text never gives way to it.
  bool preparing_ = false;
  // The frames (frames_) after which PrepareText last readied a text, and opened a size.
  uint64_t readiedAfter_ = UINT64_MAX, openedAfter_ = UINT64_MAX;
  TextLru textLru_;  // most recently used first
  std::unordered_map<TextKey, TextLru::iterator, TextKeyHash> textIndex_;
  std::unordered_map<TextKey, int, TextKeyHash> widths_;
  std::unordered_map<int, int> lineSkips_;  // by pixel size, times two, plus one when bold
};

// Draws with `draw` on a software surface the size of the logical screen `screen` and writes it
// as a PNG file, and, when `grayscalePath` is given, the same picture in grayscale there too
// (each pixel the grey of its relative luminance, as an eye that tells no colours apart sees
// it). Needs no display. Returns false, with a message on stderr, when an image could not be
// made or written.
bool SaveScenePng(const std::function<void(Painter&)>& draw, Vec2 screen, const std::string& path,
                  const std::string& grayscalePath = "");
// The scene under `root` (its size is the screen's), drawn by RenderScene on `background`.
bool SaveScenePng(Element& root, Color background, const std::string& path);
