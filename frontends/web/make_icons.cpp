// sumtrail-icons: draws the web app's icons with the game's own painter, at build time.
//   sumtrail-icons OUTPUT_DIR   writes OUTPUT_DIR/icon-192.png and OUTPUT_DIR/icon-512.png
// The icon is the game in one picture: a finger's trail through 3, + and 5 reaching the board 8.
// It fills the whole square and keeps its picture inside the central circle that launchers
// may cut out (maskable icons).
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "frontends/sdl/sdl_painter.hpp"

namespace {

// The square of the logical screen that becomes the icon: all of its width, centred.
constexpr float kTop = (kLogicalHeight - kLogicalWidth) / 2;

Vec2 At(float x, float y) { return {x, kTop + y}; }

void DrawIcon(Painter& p) {
  const Color background{0.10f, 0.11f, 0.22f, 1};
  const Color amber{1.00f, 0.70f, 0.22f, 1}, coral{0.96f, 0.38f, 0.42f, 1}, teal{0.20f, 0.80f, 0.72f, 1};
  const Color white{1, 1, 1, 1}, ink{0.10f, 0.11f, 0.22f, 1};
  p.Clear(background);
  p.FillRect({0, kTop, kLogicalWidth, kLogicalWidth}, background);

  const Vec2 three = At(205, 385), plus = At(360, 215), five = At(515, 385);
  p.Polyline({three, plus, five}, 34, amber, teal);
  p.FillCircle(three, 68, amber);
  p.FillCircle(plus, 60, coral);
  p.FillCircle(five, 68, teal);
  p.Text("3", three, 84, white, 1, true, false);
  p.Text("+", plus, 84, white, 1, true, false);
  p.Text("5", five, 84, white, 1, true, false);

  const Vec2 board = At(360, 530);
  p.FillRoundedRect({board.x - 95, board.y - 58, 190, 116}, 26, white);
  p.Text("8", board, 86, ink, 1, true, false);
}

// Draws at `size` pixels square: a portrait surface of the logical screen's shape at that width,
// whose middle square is the icon.
bool WriteIcon(int size, const std::string& path) {
  const int tall = static_cast<int>(size * kLogicalHeight / kLogicalWidth + 0.5f);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, size, tall, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
  bool ok = renderer && icon;
  if (ok) {
    {
      SdlPainter painter(renderer);
      ok = painter.fontsLoaded();
      if (!ok) std::cerr << "sumtrail-icons: " << painter.error() << "\n";
      DrawIcon(painter);
      SDL_RenderFlush(renderer);
    }
    SDL_Rect middle{0, (tall - size) / 2, size, size};
    SDL_SetSurfaceBlendMode(screen, SDL_BLENDMODE_NONE);
    ok = ok && SDL_BlitSurface(screen, &middle, icon, nullptr) == 0;
    ok = ok && IMG_SavePNG(icon, path.c_str()) == 0;
  }
  if (!ok) std::cerr << "sumtrail-icons: cannot write " << path << ": " << SDL_GetError() << "\n";
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(icon);
  SDL_FreeSurface(screen);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sumtrail-icons OUTPUT_DIR\n";
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (error) {
    std::cerr << "sumtrail-icons: cannot make " << argv[1] << ": " << error.message() << "\n";
    return 1;
  }
  for (int size : {192, 512})
    if (!WriteIcon(size, std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png")) return 1;
  return 0;
}
