#pragma once
// The 720 × 1280 logical screen on a software surface, with the game's SDL painter drawing on it:
// for tests that measure text with the real font or read drawn pixels. No display needed.
#include <SDL.h>

#include <memory>

#include "frontends/sdl/sdl_painter.hpp"

class SoftwareScreen {
 public:
  SoftwareScreen() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) painter_ = std::make_unique<SdlPainter>(renderer_);
  }
  ~SoftwareScreen() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  // Null when the surface or its renderer could not be made.
  SdlPainter* painter() const { return painter_.get(); }
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};
