/*
 * Builds a chain of surface, renderer and painter, each made only when the one before it exists,
 * so one failure leaves the rest null.
 */
#include "frontends/sdl/software_screen.hpp"

#include <SDL_image.h>

#include <cmath>
#include <iostream>

SoftwareScreen::SoftwareScreen(Vec2 size) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                                            32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_) painter_ = std::make_unique<SdlPainter>(renderer_);
}

SoftwareScreen::~SoftwareScreen() {
  // The painter goes while its renderer still exists, and the renderer before the surface it draws
  // into.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareScreen::Flush() {
  if (renderer_) SDL_RenderFlush(renderer_);
}

bool SoftwareScreen::SavePng(const std::string& path) {
  Flush();
  // A null surface never reaches IMG_SavePNG, hence the choice of error source below.
  if (!surface_ || IMG_SavePNG(surface_, path.c_str()) != 0) {
    std::cerr << "sumtrail: cannot write screenshot " << path << ": " << (surface_ ? IMG_GetError() : SDL_GetError())
              << "\n";
    return false;
  }
  return true;
}
