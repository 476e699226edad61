// Frames drawn by the SDL painter over the underlay it keeps show what a whole drawing shows,
// pixel for pixel: the copy stands for the calls beneath only while they stay as they are.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "frontends/sdl/sdl_painter.hpp"
#include "platform/components.hpp"
#include "platform/retained_frame.hpp"
#include "platform/world.hpp"

// A namespace of its own: the unity build compiles this file with the other tests of the engine.
namespace sdl_underlay_test {

// The SDL painter on a 720 × 1280 software surface; counts the areas it took from its underlay.
class Screen {
 public:
  class Painter : public SdlPainter {
   public:
    using SdlPainter::SdlPainter;
    bool RestoreUnderlay() override {
      const bool restored = SdlPainter::RestoreUnderlay();
      restores += restored;
      return restored;
    }
    int restores = 0;
  };

  Screen() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kLogicalWidth), static_cast<int>(kLogicalHeight), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter = std::make_unique<Painter>(renderer_, SUMTRAIL_FONT_DIR, SdlPainter::Layers::kOnCpu);
  }
  ~Screen() {
    painter.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // The largest difference of a colour channel from another screen's picture.
  int LargestDifference(Screen& other) {
    const uint8_t *a = Pixels(), *b = other.Pixels();
    int largest = 0;
    for (int y = 0; y < surface_->h; ++y)
      for (int i = 0; i < surface_->w * 4; ++i)
        largest = std::max(largest, std::abs(a[y * surface_->pitch + i] - b[y * surface_->pitch + i]));
    return largest;
  }
  std::unique_ptr<Painter> painter;

 private:
  const uint8_t* Pixels() {
    SDL_RenderFlush(renderer_);
    return static_cast<const uint8_t*>(surface_->pixels);
  }
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// The root sits at the screen's centre; `at` is a screen point.
Vec3 At(Vec2 at) { return {at.x - kLogicalWidth / 2, at.y - kLogicalHeight / 2, 0}; }

Element* Box(World& world, const std::string& name, Vec2 at, Vec2 size, Color face, const std::string& text) {
  Element* e = world.Create(name);
  e->localPosition = At(at);
  e->size = size;
  Image& image = e->Add<Image>();
  image.shape = Shape::RoundedRect;
  image.color = face;
  Element* label = e->AddChild(name + "Text");
  label->size = size;
  Label& words = label->Add<Label>();
  words.text = text;
  words.fontSize = 40;
  return e;
}

// A screen of boxes; a translucent backdrop appears over it, and a card pops in over that. On
// the way, a box beneath changes its number, one moves, and the backdrop darkens: each frame
// drawn from the last must show what the same frame drawn whole shows.
TEST(SdlUnderlay, FramesDrawnOverItShowWhatAWholeDrawingShows) {
  World world;
  Element* score = Box(world, "Score", {200, 200}, {240, 120}, {0.9f, 0.6f, 0.2f, 1}, "12");
  Element* moving = Box(world, "Moving", {520, 1100}, {200, 100}, {0.2f, 0.7f, 0.9f, 1}, "go");
  Box(world, "Wide", {360, 700}, {680, 300}, {0.4f, 0.3f, 0.8f, 1}, "beneath");
  Element* backdrop = world.Create("Backdrop");
  backdrop->localPosition = At({360, 640});
  backdrop->size = {kLogicalWidth, kLogicalHeight};
  Image& shade = backdrop->Add<Image>();
  shade.color = {0, 0, 0, 0.5f};
  Element* card = Box(world, "Card", {360, 640}, {520, 560}, {0.85f, 0.9f, 1, 1}, "STORE");
  card->Add<CachedLayer>();
  card->SetActive(false);

  Screen kept;
  RetainedFrame frame;
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    backdrop->SetActive(k > 0);
    card->SetActive(k > 1);
    card->fx.scale = std::min(1.0f, 0.3f + 0.05f * static_cast<float>(k));
    if (k == 8) score->child(0)->Get<Label>()->text = "13";
    if (k == 10) moving->localPosition = At({480, 1080});
    if (k == 12) shade.color.a = 0.6f;
    frame.Render(world.root(), *kept.painter, {0.1f, 0.1f, 0.15f, 1});
    Screen whole;
    RetainedFrame fresh;
    fresh.Render(world.root(), *whole.painter, {0.1f, 0.1f, 0.15f, 1});
    EXPECT_LE(kept.LargestDifference(whole), 1);
  }
  EXPECT_GE(kept.painter->restores, 5) << "the card's frames are drawn over the underlay";
}

// A window presents only frames that put a new picture on the renderer: none where nothing
// changed, one where a part changed or the picture was lost with the window's size.
TEST(SdlUnderlay, OnlyAFrameThatDrewSomethingPutsANewPictureOnTheRenderer) {
  World world;
  Element* score = Box(world, "Score", {200, 200}, {240, 120}, {0.9f, 0.6f, 0.2f, 1}, "12");
  Screen kept;
  RetainedFrame frame;
  auto drawn = [&] {
    frame.Render(world.root(), *kept.painter, {0.1f, 0.1f, 0.15f, 1});
    return kept.painter->TakeNewPicture();
  };
  EXPECT_TRUE(drawn()) << "the first frame";
  EXPECT_FALSE(drawn()) << "nothing changed";
  score->child(0)->Get<Label>()->text = "13";
  EXPECT_TRUE(drawn()) << "the score changed";
  EXPECT_FALSE(drawn());
  EXPECT_FALSE(kept.painter->TakeNewPicture()) << "taken once";
}

}  // namespace sdl_underlay_test
