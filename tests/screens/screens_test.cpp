// Every screen and panel as `make screenshots` draws it (the same scripts, the real binary, the
// PNG files read back): each one has content and none looks like another.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.hpp"

namespace fs = std::filesystem;

namespace {

// What each picture must show, and the logical screen it is drawn on (a phone upright unless
// the script turned it), or for a window's shot the window with the screen letterboxed in it; a
// script that loses its way leaves a file missing or a copy of another screen.
constexpr Vec2 kWide{1558, 720}, kTablet{960, 1280}, kTall{720, 1558};
constexpr Vec2 kWiderWindow{1800, 600}, kNarrowerWindow{400, 1100};
const struct {
  const char* name;
  Vec2 screen;
} kScreens[] = {
    {"splash", kPortraitScreen},         {"menu", kPortraitScreen},           {"store", kPortraitScreen},
    {"rewarded_video", kPortraitScreen}, {"exit_panel", kPortraitScreen},     {"exam_reveal", kPortraitScreen},
    {"exam_start", kPortraitScreen},     {"game_drag", kPortraitScreen},      {"board_solved", kPortraitScreen},
    {"exam_end", kPortraitScreen},       {"graduation", kPortraitScreen},     {"menu_challenge", kPortraitScreen},
    {"exam_two_rows", kPortraitScreen},  {"hint_panel", kPortraitScreen},     {"hint_bought", kPortraitScreen},
    {"hint_on_board", kPortraitScreen},  {"hint_price", kPortraitScreen},     {"solve_full_motion", kPortraitScreen},
    {"solve_reduced_motion", kPortraitScreen}, {"exam_shared", kPortraitScreen}, {"exam_new_best", kPortraitScreen},
    {"records", kPortraitScreen},        {"progress_code", kPortraitScreen},  {"import_progress", kPortraitScreen},
    {"menu_focus", kPortraitScreen},           {"store_focus", kPortraitScreen},
    {"lesson_ghost", kPortraitScreen},   {"lesson_tap", kPortraitScreen},     {"lesson_step_back", kPortraitScreen},
    {"miss_tap", kPortraitScreen},       {"miss", kPortraitScreen},           {"miss_reduced_motion", kPortraitScreen},
    {"wide_splash", kWide},              {"wide_menu", kWide},                {"wide_store", kWide},
    {"wide_rewarded_video", kWide},      {"wide_exit_panel", kWide},          {"wide_exam_start", kWide},
    {"wide_game_drag", kWide},           {"wide_hint_panel", kWide},          {"wide_exam_end", kWide},
    {"wide_graduation", kWide},          {"wide_lesson_tap", kWide},          {"wide_miss", kWide},
    {"wide_records", kWide},             {"wide_progress_code", kWide},       {"wide_import_progress", kWide},
    {"tablet_exam_end", kTablet},        {"tablet_exam_start", kTablet},      {"tablet_menu", kTablet},
    {"tall_exam_end", kTall},            {"tall_menu", kTall},                {"tall_exam_start", kTall},
    {"tall_store", kTall},
    {"window_wide_store", kWiderWindow}, {"window_tall_exam", kNarrowerWindow},
};

// The shots of scripts/screenshots/languages.json, taken once in each language into
// languages/CODE/: colours as in English (no grayscale copies), and alike where a catalogue
// still lacks its translations.
constexpr const char* kLanguages[] = {"en", "tr", "es", "de", "fr", "pt-BR", "ru", "ar", "ja", "xx-pseudo"};
constexpr const char* kLanguageShots[] = {"menu", "store", "records", "exam", "exam_end"};

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> rgba;  // one pixel per entry, bytes R, G, B, A in memory order
  const uint8_t* At(int x, int y) const { return At(static_cast<size_t>(y) * w + x); }
  const uint8_t* At(size_t i) const { return reinterpret_cast<const uint8_t*>(&rgba[i]); }
};

Picture Load(const fs::path& file) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return p;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return p;
  p.w = rgba->w;
  p.h = rgba->h;
  p.rgba.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.rgba[static_cast<size_t>(y) * p.w], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(p.w) * 4);
  SDL_FreeSurface(rgba);
  return p;
}

bool Differ(const uint8_t* a, const uint8_t* b, int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > tolerance) return true;
  return false;
}

// The share of pixels that stand out from the picture's most common colour.
double ShareAwayFromDominant(const Picture& p) {
  std::unordered_map<uint32_t, int> counts;
  for (uint32_t px : p.rgba) ++counts[px];
  uint32_t dominant = 0;
  int best = 0;
  for (auto [px, n] : counts)
    if (n > best) best = n, dominant = px;
  const auto* d = reinterpret_cast<const uint8_t*>(&dominant);
  size_t away = 0;
  for (const uint32_t& px : p.rgba) away += Differ(reinterpret_cast<const uint8_t*>(&px), d, 16);
  return static_cast<double>(away) / static_cast<double>(p.rgba.size());
}

// Light pixels: every screen has light text on the dark theme, so a font that failed to load
// leaves a screen without them.
int LightPixels(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* c = p.At(x, y);
      n += c[0] > 200 && c[1] > 200 && c[2] > 200;
    }
  return n;
}

double ShareDiffering(const Picture& a, const Picture& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i)
    n += Differ(reinterpret_cast<const uint8_t*>(&a.rgba[i]), reinterpret_cast<const uint8_t*>(&b.rgba[i]), 32);
  return static_cast<double>(n) / static_cast<double>(a.rgba.size());
}

using Pictures = std::map<std::string, Picture>;

class Screens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("sumtrail_screens_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    pictures_ = new Pictures;
    keptPictures_ = new Pictures;
    languages_ = new Pictures;
    keptLanguages_ = new Pictures;
    takeStatus_ = Take(*dir_ / "whole", "", *pictures_, *languages_);
    if (takeStatus_ == 0) takeStatus_ = Take(*dir_ / "kept", "--draw-every-frame", *keptPictures_, *keptLanguages_);
  }
  // Runs the shots script into `dir` with runner `options` and reads every picture back.
  static int Take(const fs::path& dir, const std::string& options, Pictures& pictures, Pictures& languages) {
    const std::string command = "'" SUMTRAIL_SOURCE_DIR "/scripts/screenshots/take' '" SUMTRAIL_BIN "' '" +
                                dir.string() + "' " + options + " > '" + dir_->string() + ".log' 2>&1";
    const int status = std::system(command.c_str());
    for (const auto& shot : kScreens) pictures[shot.name] = Load(dir / (std::string(shot.name) + ".png"));
    for (const char* language : kLanguages)
      for (const char* shot : kLanguageShots) {
        const std::string name = std::string("languages/") + language + "/" + shot;
        languages[name] = Load(dir / (name + ".png"));
      }
    return status;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    fs::remove(dir_->string() + ".log");
    delete pictures_;
    delete keptPictures_;
    delete languages_;
    delete keptLanguages_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_EQ(takeStatus_, 0) << "scripts/screenshots/take failed; see " << dir_->string() << ".log";
  }

  static inline fs::path* dir_ = nullptr;
  static inline int takeStatus_ = -1;
  static inline Pictures* pictures_ = nullptr;      // each drawn whole
  static inline Pictures* keptPictures_ = nullptr;  // drawn as the window draws: each frame from the last
  static inline Pictures* languages_ = nullptr;      // kLanguageShots in each of kLanguages, drawn whole
  static inline Pictures* keptLanguages_ = nullptr;  // and from the last frame
};

// What a shot shows is what docs/screenshots shows, to within the rounding of a blend.
void ExpectAsInTheDocs(const std::string& name, const Picture& picture) {
  constexpr int kTolerance = 2;  // per colour channel, out of 255
  const Picture docs = Load(fs::path(SUMTRAIL_SOURCE_DIR) / "docs/screenshots" / (name + ".png"));
  ASSERT_EQ(docs.w, picture.w) << "docs/screenshots/" << name
                               << ".png is missing or of another size: run `make screenshots`, look at it and commit it";
  ASSERT_EQ(docs.h, picture.h);
  int largest = 0;
  size_t differing = 0, firstAt = 0;
  for (size_t i = 0; i < docs.rgba.size(); ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(docs.At(i)[c] - picture.At(i)[c]));
    if (worst > kTolerance && differing++ == 0) firstAt = i;
    largest = std::max(largest, worst);
  }
  EXPECT_EQ(differing, 0u) << "differs by up to " << largest << " in " << differing << " pixels, first at ("
                           << firstAt % docs.w << ", " << firstAt / docs.w << "). If the screen was meant to "
                           << "change: run `make screenshots`, look at every file `git status docs/screenshots` "
                           << "lists, and commit them.";
}

TEST_F(Screens, EveryScreenIsAFullPictureWithContent) {
  for (const auto& shot : kScreens) {
    const std::string name = shot.name;
    const Picture& picture = pictures_->at(name);
    SCOPED_TRACE(name);
    ASSERT_EQ(picture.w, static_cast<int>(shot.screen.x)) << "missing or unreadable " << name << ".png";
    ASSERT_EQ(picture.h, static_cast<int>(shot.screen.y));
    EXPECT_GT(ShareAwayFromDominant(picture), 0.03) << "looks blank";
    EXPECT_GT(LightPixels(picture), 400) << "shows no text";
  }
}

// The smallest real change between two shots is a board's hint button giving way to its
// partial formula, about 0.25% of the screen; a timer that ticked on is far less.
TEST_F(Screens, NoTwoScreensLookAlike) {
  for (auto a = pictures_->begin(); a != pictures_->end(); ++a)
    for (auto b = std::next(a); b != pictures_->end(); ++b) {
      if (a->second.rgba.size() != b->second.rgba.size() || a->second.rgba.empty()) continue;  // reported above
      EXPECT_GT(ShareDiffering(a->second, b->second), 0.0015) << a->first << " and " << b->first << " look the same";
    }
}

// The shots show what docs/screenshots shows, to within the rounding of a blend, however they
// are drawn: whole, or as the window draws them, every frame from the last one. A change to how
// the game draws keeps every picture, and a change to a screen updates its picture there
// (`make screenshots`).
TEST_F(Screens, EveryShotMatchesItsPictureInTheDocsDrawnEitherWay) {
  for (const auto& [way, pictures] : {std::pair{"drawn whole", pictures_}, {"drawn from the last frame", keptPictures_},
                                      {"drawn whole", languages_}, {"drawn from the last frame", keptLanguages_}})
    for (const auto& [name, picture] : *pictures) {
      SCOPED_TRACE(std::string(name) + ", " + way);
      ExpectAsInTheDocs(name, picture);
    }
}

TEST_F(Screens, EveryLanguageShotIsAFullPictureWithContent) {
  for (const auto& [name, picture] : *languages_) {
    SCOPED_TRACE(name);
    ASSERT_EQ(picture.w, static_cast<int>(kPortraitScreen.x)) << "missing or unreadable " << name << ".png";
    EXPECT_GT(LightPixels(picture), 400) << "shows no text";
  }
}

// The shots that the script files name are exactly the screens above, so none goes untested.
TEST_F(Screens, TheScriptsTakeNoOtherShots) {
  std::vector<std::string> extra;
  for (const fs::path& dir : {*dir_ / "whole", *dir_ / "whole" / "grayscale"})
    for (const auto& entry : fs::directory_iterator(dir))
      if (!entry.is_directory() && !pictures_->count(entry.path().stem().string()))
        extra.push_back(entry.path().filename().string());
  EXPECT_TRUE(extra.empty()) << "untested: " << ::testing::PrintToString(extra)
                             << "; add each to kScreens in tests/screens/screens_test.cpp with its screen";
}

// Each screen again in grayscale: every pixel grey, the light text still light.
TEST_F(Screens, EveryScreenHasAGrayscaleCopy) {
  for (const auto& [name, colour] : *pictures_) {
    SCOPED_TRACE(name);
    const Picture grey = Load(*dir_ / "whole" / "grayscale" / (name + ".png"));
    ASSERT_EQ(grey.w, colour.w) << "missing or unreadable grayscale/" << name << ".png";
    ASSERT_EQ(grey.h, colour.h);
    size_t coloured = 0;
    for (int y = 0; y < grey.h; ++y)
      for (int x = 0; x < grey.w; ++x) {
        const uint8_t* g = grey.At(x, y);
        coloured += g[0] != g[1] || g[1] != g[2];
      }
    EXPECT_EQ(coloured, 0u);
    EXPECT_GE(LightPixels(grey), LightPixels(colour)) << "white stays white, and more turns light";
  }
}

}  // namespace
