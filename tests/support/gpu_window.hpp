#pragma once
// A hidden window on SDL's offscreen video driver with an accelerated renderer: on a machine
// with no display, Mesa's llvmpipe gives OpenGL through EGL, so the GPU path of the painter
// runs and is read back (SDL_RenderReadPixels) as on a graphics card.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class GpuWindow {
 public:
  GpuWindow(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why_ = std::string("no video: ") + SDL_GetError();
      return;
    }
    video_ = true;
    window_ = SDL_CreateWindow("gpu", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) why_ = std::string("no accelerated renderer: ") + SDL_GetError();
  }
  ~GpuWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GpuWindow(const GpuWindow&) = delete;
  GpuWindow& operator=(const GpuWindow&) = delete;

  // Null, with why() saying why, where none can be had.
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& why() const { return why_; }
  std::string name() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name;
  }

  // The drawn output, RGBA, row after row.
  std::vector<uint8_t> Read() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    return pixels;
  }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string why_;
};
