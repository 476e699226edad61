#pragma once
// A 720 × 1280 software surface with the SDL painter on it: the benchmarks draw the game's
// frames here, with no display.
#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "frontends/sdl/sdl_painter.hpp"
#include "game/app.hpp"

class SoftwareScreen {
 public:
  SoftwareScreen() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kLogicalWidth), static_cast<int>(kLogicalHeight), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
    painter_ = std::make_unique<SdlPainter>(renderer_);
  }
  ~SoftwareScreen() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  // The game's frame drawn and flushed onto the surface as the window draws it: only what
  // changed since the last frame.
  void Draw(GameApp& app) {
    app.RenderChanges(*painter_);
    SDL_RenderFlush(renderer_);
  }
  // The whole frame drawn, as on the first frame or when all of the screen changes.
  void DrawWhole(GameApp& app) {
    app.Render(*painter_);
    SDL_RenderFlush(renderer_);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};
