#include "frontends/desktop/desktop_app.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "content/sounds.hpp"
#include "frontends/desktop/clipboard_share.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "game/app.hpp"
#include "game/game_play_manager.hpp"
#include "platform/audio.hpp"
#include "platform/input.hpp"
#include "platform/sqlite/sqlite_store.hpp"
#include "platform/sqlite/write_behind_store.hpp"
#include "platform/store.hpp"
#include "platform/whole_number.hpp"

namespace {

constexpr int kInitialWidth = 450, kInitialHeight = 800;
constexpr int kMinimumWidth = 180, kMinimumHeight = 320;
// The audio queue is kept between these two, so sound follows the picture closely and a
// hitch never lets the queue grow without bound.
constexpr Uint32 kAudioCushionSamples = kSampleRate * 3 / 100;  // 30 ms
constexpr Uint32 kAudioMaxQueuedSamples = kSampleRate / 10;      // 100 ms

// The game's key for an SDL key. The shifted signs of a US keyboard (Shift+= for "+", Shift+8
// for "*") count as the signs they print.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  if (k.scancode == SDL_SCANCODE_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK) return Key::Back;
  if (shift && k.sym == SDLK_EQUALS) return Key::Plus;
  if (shift && k.sym == SDLK_8) return Key::Multiply;
  if (k.sym >= SDLK_1 && k.sym <= SDLK_9) return DigitKey(1 + (k.sym - SDLK_1));
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9) return DigitKey(1 + (k.sym - SDLK_KP_1));
  switch (k.sym) {
    case SDLK_a: return Key::A;
    case SDLK_PLUS: case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_ASTERISK: case SDLK_KP_MULTIPLY: case SDLK_x: return Key::Multiply;
    case SDLK_SLASH: case SDLK_KP_DIVIDE: return Key::Divide;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return shift ? Key::BackTab : Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
  }
}

// The mouse or one real finger, turned into the engine's one pointer. A press and a release
// that arrive within one frame are delivered in two frames, so the game sees the press held.
class OneFinger {
 public:
  void Down(Vec2 p, bool touch) {
    if (held_) return;
    held_ = present_ = pressedThisFrame_ = true;
    touch_ = touch;
    position_ = p;
  }
  void Move(Vec2 p) {
    position_ = p;
    present_ = true;
  }
  void Up(Vec2 p) {
    if (!held_ || releasePending_) return;
    position_ = p;
    releasePending_ = true;
  }
  // The mouse left the window: its position is no longer known unless a button holds it.
  void Leave() {
    if (!held_) present_ = false;
  }
  bool held() const { return held_; }
  Vec2 position() const { return position_; }

  InputState TakeFrame() {
    InputState s;
    s.pointerDown = pressedThisFrame_;
    if (releasePending_ && !pressedThisFrame_) {
      s.pointerUp = true;
      held_ = releasePending_ = false;
    }
    s.pointerHeld = held_;
    s.pointerPresent = present_;
    s.pointer = position_;
    pressedThisFrame_ = false;
    // A lifted finger leaves no position behind; a mouse stays over the window.
    if (s.pointerUp && touch_) present_ = false;
    return s;
  }

 private:
  bool held_ = false, present_ = false, pressedThisFrame_ = false, releasePending_ = false, touch_ = false;
  Vec2 position_;
};

struct SdlSession {
  bool videoStarted = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  ~SdlSession() { SDL_Quit(); }
};

class DesktopApp {
 public:
  explicit DesktopApp(const DesktopOptions& options) : options_(options) {}
  ~DesktopApp();
  int Run();

 private:
  bool OpenWindow();
  void OpenAudio();
  std::unique_ptr<KeyValueStore> OpenStore(std::string& dataDir);
  void HandleEvent(const SDL_Event& event, InputState& keys);
  Vec2 WindowToLogical(float x, float y) const;
  Vec2 OutputSize() const;  // the window's drawn size in pixels
  void QueueAudio(const std::vector<float>& pcm);
  void WaitForNextFrame(Uint64 frameStart, bool vsync) const;

  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool quit_ = false;
  OneFinger pointer_;
  int frameRate_ = 60;
  KeyValueStore* store_ = nullptr;
  Vec2 screen_ = kPortraitScreen;  // the game's logical screen, as of the last frame
};

DesktopApp::~DesktopApp() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool DesktopApp::OpenWindow() {
  window_ = SDL_CreateWindow("Sumtrail", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialWidth, kInitialHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::cerr << "sumtrail: cannot open a window: " << SDL_GetError() << "\n";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::cerr << "sumtrail: cannot draw in the window: " << SDL_GetError() << "\n";
    return false;
  }
  return true;
}

void DesktopApp::OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "sumtrail: no sound: " << SDL_GetError() << "\n";
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (!audio_) {
    std::cerr << "sumtrail: no sound: " << SDL_GetError() << "\n";
    return;
  }
  SDL_PauseAudioDevice(audio_, 0);
}

std::unique_ptr<KeyValueStore> DesktopApp::OpenStore(std::string& dataDir) {
  if (options_.dataDir.empty()) {
    char* pref = SDL_GetPrefPath("Sumtrail", "Sumtrail");
    if (!pref) {
      std::cerr << "sumtrail: no place to keep progress (" << SDL_GetError() << "); this run's progress will not be kept\n";
      return std::make_unique<MemoryStore>();
    }
    dataDir = pref;
    SDL_free(pref);
  } else {
    dataDir = options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
      std::cerr << "sumtrail: cannot use data directory " << dataDir << ": " << ec.message() << "\n";
      return nullptr;
    }
  }
  return std::make_unique<WriteBehindStore>(
      std::make_unique<SqliteStore>((std::filesystem::path(dataDir) / "progress.db").string()));
}

// Window coordinates (as events give them) to the logical screen: window points become output
// pixels (they differ on high-density displays), then the letterbox applies.
Vec2 DesktopApp::OutputSize() const {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 DesktopApp::WindowToLogical(float x, float y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  Letterbox box = Letterbox::Fit(static_cast<float>(ow), static_cast<float>(oh), screen_);
  return box.WindowToLogical({x * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1)),
                              y * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1))});
}

void DesktopApp::HandleEvent(const SDL_Event& event, InputState& keys) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    // A phone may stop the app without a word once it is in the background: progress goes to
    // disk first (the writer is waited for here, outside any frame).
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      store_->Flush();
      break;
    // SDL also reports touches as mouse events; those carry SDL_TOUCH_MOUSEID and are left out
    // so that a finger counts once.
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
        pointer_.Move(WindowToLogical(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || fingerDown_) break;
      Vec2 p = WindowToLogical(static_cast<float>(b.x), static_cast<float>(b.y));
      if (event.type == SDL_MOUSEBUTTONDOWN)
        pointer_.Down(p, false);
      else
        pointer_.Up(p);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse reported as touch (Android): seen as mouse already
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      Vec2 p = WindowToLogical(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
      if (event.type == SDL_FINGERDOWN && !fingerDown_ && !pointer_.held()) {
        fingerDown_ = true;
        finger_ = f.fingerId;
        pointer_.Down(p, true);
      } else if (fingerDown_ && f.fingerId == finger_) {
        if (event.type == SDL_FINGERMOTION) {
          pointer_.Move(p);
        } else if (event.type == SDL_FINGERUP) {
          fingerDown_ = false;
          pointer_.Up(p);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
      // A held key repeats for the focus (arrows and Tab) but never for the chain or a press.
      if (std::optional<Key> k = KeyOf(event.key.keysym);
          k && (!event.key.repeat || *k == Key::Left || *k == Key::Right || *k == Key::Up || *k == Key::Down ||
                *k == Key::Tab || *k == Key::BackTab))
        keys.keys.push_back(*k);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.Leave();
      // A button released while another window had the focus never reaches us.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointer_.held() && !fingerDown_)
        pointer_.Up(pointer_.position());
      break;
    default:
      break;
  }
}

void DesktopApp::QueueAudio(const std::vector<float>& pcm) {
  if (!audio_ || pcm.empty()) return;
  Uint32 queued = SDL_GetQueuedAudioSize(audio_) / sizeof(float);
  if (queued == 0) {
    // Started, or starved by a slow frame: a short cushion of silence absorbs frame jitter.
    std::vector<float> cushion(kAudioCushionSamples, 0.0f);
    SDL_QueueAudio(audio_, cushion.data(), static_cast<Uint32>(cushion.size() * sizeof(float)));
  } else if (queued > kAudioMaxQueuedSamples) {
    return;  // the device is behind; dropping this frame keeps the delay short
  }
  SDL_QueueAudio(audio_, pcm.data(), static_cast<Uint32>(pcm.size() * sizeof(float)));
}

// Without vsync (software rendering, some virtual displays) the loop would spin; hold it to the
// game's frame rate instead.
void DesktopApp::WaitForNextFrame(Uint64 frameStart, bool vsync) const {
  if (vsync) return;
  const double budget = 1.0 / frameRate_;
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
  if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
}

int DesktopApp::Run() {
  sounds::SynthesisThread synthesis;  // the window opens while the sounds are made
  std::string dataDir;
  std::unique_ptr<KeyValueStore> store = OpenStore(dataDir);
  if (!store) return 1;
  store_ = store.get();
  if (!OpenWindow()) return 1;
  OpenAudio();

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

  AppOptions appOptions;
  appOptions.store = store.get();
  appOptions.seed = options_.seed ? *options_.seed
                                  : std::random_device{}() ^ static_cast<uint64_t>(
                                                                 std::chrono::steady_clock::now().time_since_epoch().count());
  appOptions.dataDir = dataDir;
  appOptions.soundsInBackground = true;
  appOptions.window = OutputSize();
  appOptions.share = std::make_unique<ClipboardShare>();
  GameApp app(std::move(appOptions));
  if (!options_.examCode.empty()) app.controller().OpenExamCode(options_.examCode);
  SdlPainter painter(renderer_);
  frameRate_ = std::max(1, app.world().targetFrameRate);

  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  float dt = 1.0f / static_cast<float>(frameRate_);
  std::vector<float> pcm;
  while (!quit_ && !app.quitRequested()) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    InputState keys;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, keys);
    if (quit_) break;
    InputState input = pointer_.TakeFrame();
    input.keys = std::move(keys.keys);
    // A window resized to another shape gets the layout of that shape.
    app.FitScreen(OutputSize());
    screen_ = app.screen();

    app.Frame(dt, input, &pcm);
    QueueAudio(pcm);
    app.RenderChanges(painter);
    SDL_RenderPresent(renderer_);
    WaitForNextFrame(frameStart, vsync);

    Uint64 now = SDL_GetPerformanceCounter();
    dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
    last = now;
  }
  return 0;
}

}  // namespace

std::optional<DesktopOptions> ParseDesktopArgs(int argc, char** argv, std::string& error) {
  DesktopOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      std::optional<uint64_t> seed = ParseWholeNumber<uint64_t>(argv[++i]);
      if (!seed) {
        error = std::string("--seed takes a whole number 0 or more, not \"") + argv[i] + "\"";
        return std::nullopt;
      }
      options.seed = *seed;
    } else if (arg == "--exam" && hasValue) {
      options.examCode = argv[++i];
      ExamCodeResult decoded = DecodeExamCode(options.examCode, LoadEmbeddedContent().content.schools);
      if (!decoded.exam) {
        error = "--exam: " + decoded.error;
        return std::nullopt;
      }
    } else if (arg == "--data-dir" || arg == "--seed" || arg == "--exam") {
      error = std::string(arg) + " needs a value";
      return std::nullopt;
    } else {
      error = "unknown argument \"" + std::string(arg) + "\"";
      return std::nullopt;
    }
  }
  return options;
}

int RunDesktop(const DesktopOptions& options) {
  SdlSession sdl;
  if (!sdl.videoStarted) {
    std::cerr << "sumtrail: SDL could not start: " << SDL_GetError() << "\n";
    return 1;
  }
  DesktopApp app(options);
  return app.Run();
}
