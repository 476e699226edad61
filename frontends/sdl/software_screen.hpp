#pragma once
// A logical screen (720 × 1280 unless said) on a software surface of its size, with the SDL
// painter drawing on it and keeping its picture from frame to frame: screenshots, benchmarks
// and tests draw here, with no display.
#include <SDL.h>

#include <memory>
#include <string>

#include "frontends/sdl/sdl_painter.hpp"

class SoftwareScreen {
 public:
  explicit SoftwareScreen(Vec2 size = kPortraitScreen);
  ~SoftwareScreen();
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  // Null when the surface or its renderer could not be made (SDL_GetError says why).
  SdlPainter* painter() const { return painter_.get(); }
  // The pixels drawn so far; Flush first.
  SDL_Surface* surface() const { return surface_; }
  // Puts what the painter has drawn on the surface.
  void Flush();
  // Writes the surface as a PNG file; false, with a message on stderr, when it cannot.
  bool SavePng(const std::string& path);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};
