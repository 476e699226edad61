#pragma once
// The game's frame drawn on a software screen with no display and flushed: as the window draws
// it (only what changed since the last frame), or whole.
#include <stdexcept>
#include <string>

#include "frontends/sdl/software_screen.hpp"
#include "game/app.hpp"

inline SdlPainter& PainterOf(SoftwareScreen& screen) {
  if (!screen.painter()) throw std::runtime_error(std::string("no software screen: ") + SDL_GetError());
  return *screen.painter();
}

inline void DrawChanges(SoftwareScreen& screen, GameApp& app) {
  app.RenderChanges(PainterOf(screen));
  screen.Flush();
}

inline void DrawWhole(SoftwareScreen& screen, GameApp& app) {
  app.Render(PainterOf(screen));
  screen.Flush();
}
