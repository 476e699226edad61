#include "frontends/desktop/desktop_app.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "content/catalogues.hpp"
#include "content/sounds.hpp"
#include "controller/game_play_manager.hpp"
#include "frontends/desktop/clipboard_share.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "game/app.hpp"
#include "platform/audio.hpp"
#include "platform/input.hpp"
#include "platform/quoted_text.hpp"
#include "platform/sqlite/sqlite_store.hpp"
#include "platform/sqlite/write_behind_store.hpp"
#include "platform/store.hpp"
#include "platform/texts.hpp"
#include "platform/whole_number.hpp"

using texts::Tr;
using texts::TrN;

namespace {

// The languages the desktop's environment asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
std::vector<std::string> EnvironmentLanguages() {
  return texts::SystemLanguages([](const char* name) -> const char* { return std::getenv(name); });
}

constexpr int kInitialWidth = 450, kInitialHeight = 800;
constexpr int kMinimumWidth = 180, kMinimumHeight = 320;
// The device asks for this many samples at a time (11.6 ms): an effect is heard that soon
// after the frame that plays it.
constexpr Uint16 kAudioBlockSamples = 512;
// While nothing is due the loop sleeps in the event wait, but wakes this often for what the
// game cannot foresee (a note from the store's writer).
constexpr double kLongestRest = 0.5;
#ifdef __GLIBC__
constexpr int kOwnMappingBytes = 256 * 1024;  // a buffer this large or larger is mapped on its own
#endif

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
  // A release held back for the next frame (it came in the frame of its press).
  bool releaseWaiting() const { return releasePending_; }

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

// A Linux desktop with no graphics card nor its driver's device, where the renderer was not
// chosen through SDL_RENDER_DRIVER: nothing would draw on a GPU.
bool NoGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  // Mesa's and most drivers' devices, NVIDIA's own, and WSL's window onto the host's GPU.
  for (const char* device : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"})
    if (std::filesystem::exists(device, ec)) return false;
  return true;
#else
  return false;
#endif
}

// Progress with no place to go: kept for the run, and the window's storage notice says so.
class RunOnlyStore : public MemoryStore {
 public:
  bool Failing() const override { return true; }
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
  int Import(std::istream& in, std::ostream& out);

 private:
  bool OpenWindow();
  void OpenAudio();
  std::unique_ptr<KeyValueStore> OpenStore(std::string& dataDir);
  void HandleEvent(const SDL_Event& event);
  Vec2 WindowToLogical(float x, float y) const;
  Vec2 OutputSize() const;  // the window's drawn size in pixels
  // Seconds after the frame's start at which the next frame is due when no input comes.
  double NextFrameDue(GameApp& app) const;
  // Takes events until the next frame is due: `due` after the frame's start, or half a frame
  // after it once an event has come. Returns how long it waited.
  double WaitForNextFrame(Uint64 frameStart, double due);
  double SecondsSince(Uint64 start) const;
  // Presents the frame's picture when it changed, or the last one again for a lost picture.
  void Present(SdlPainter& painter);

  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Rendered in the device's callback, on its thread: the sound never waits for a frame.
  AudioFeed audioFeed_;
  SDL_AudioDeviceID audio_ = 0;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool quit_ = false;
  OneFinger pointer_;
  InputState keys_;        // the keys pressed since the last frame
  bool exposed_ = false;   // the window's picture was lost or uncovered: present it again
  int frameRate_ = 60;
  double ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
  std::FILE* presentLog_ = nullptr;  // SUMTRAIL_PRESENT_LOG
  GameApp* app_ = nullptr;  // the game the window plays, while it plays
  Vec2 screen_ = kPortraitScreen;  // the game's logical screen, as of the last frame
};

DesktopApp::~DesktopApp() {
  if (presentLog_) std::fclose(presentLog_);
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
  if (NoGraphicsDevice()) {
    // OpenGL would run on the CPU too (Mesa's llvmpipe): 120 ms to start, 60 MB, and a copy of
    // the whole window drawn through it at every present. The window's own surface takes the
    // picture directly.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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
  want.samples = kAudioBlockSamples;
  want.callback = [](void* feed, Uint8* stream, int bytes) {
    static_cast<AudioFeed*>(feed)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
  };
  want.userdata = &audioFeed_;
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
      return std::make_unique<RunOnlyStore>();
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

void DesktopApp::HandleEvent(const SDL_Event& event) {
  // Progress goes to disk here, outside any frame, before the next event is taken.
  if (LeavesForeground(event)) app_->LeaveForeground();
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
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
        keys_.keys.push_back(*k);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.Leave();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
      // A button released while another window had the focus never reaches us.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointer_.held() && !fingerDown_)
        pointer_.Up(pointer_.position());
      break;
    default:
      break;
  }
}

double DesktopApp::SecondsSince(Uint64 start) const {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond_;
}

// At the frame rate while anything moves or waits for the next frame (a held-back release); else
// when the game says something is due, at the latest after kLongestRest. Sound needs no frames:
// the device's callback mixes it.
double DesktopApp::NextFrameDue(GameApp& app) const {
  const double frame = 1.0 / frameRate_;
  if (pointer_.releaseWaiting()) return frame;
  return std::clamp(app.NextFrameIn(), frame, kLongestRest);
}

double DesktopApp::WaitForNextFrame(Uint64 frameStart, double due) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double soonest = 0.5 / frameRate_;
  bool woken = false;
  for (;;) {
    const double until = woken ? soonest : due;
    const double left = until - SecondsSince(frameStart);
    if (left <= 0 || quit_) break;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(left * 1000)))) {
      HandleEvent(event);
      woken = true;
    }
  }
  return SecondsSince(start);
}

void DesktopApp::Present(SdlPainter& painter) {
  const bool changed = painter.TakeNewPicture();
  if (!changed && !exposed_) return;
  if (!changed) painter.ShowAgain();
  exposed_ = false;
  SDL_RenderPresent(renderer_);
  if (presentLog_) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(presentLog_, "present %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fflush(presentLog_);
  }
}

std::string Described(const ProgressSummary& progress) {
  // TRANSLATORS: what a progress holds, in the terminal's question of `sumtrail --import`.
  return texts::Fill(TrN("{0} pi, {1} school passed", "{0} pi, {1} schools passed", progress.schoolsPassed),
                     {std::to_string(progress.pi), std::to_string(progress.schoolsPassed)});
}

int DesktopApp::Import(std::istream& in, std::ostream& out) {
  std::string dataDir;
  std::unique_ptr<KeyValueStore> store = OpenStore(dataDir);
  if (!store) return 1;
  const StoredValues here = store->All();
  // TRANSLATORS: asked on the terminal; the answer that says yes is "y" in every language,
  // so keep "[y/N]" as it is.
  out << texts::Fill(Tr("This replaces the progress here ({0}) with the code's ({1}). Import it? [y/N] "),
                     {Described(SummarizeProgress(here)), Described(SummarizeProgress(*options_.import))})
      << std::flush;
  std::string answer;
  std::getline(in, answer);
  if (answer != "y" && answer != "Y" && answer != "yes") {
    out << Tr("Nothing was imported.") << "\n";
    return 1;
  }
  if (!store->Apply(ImportBatch(here, *options_.import)) || !store->Flush()) {
    std::cerr << "sumtrail: " << Tr("the progress could not be written; the progress here is as it was") << "\n";
    return 1;
  }
  out << Tr("Imported.") << "\n";
  return 0;
}

int DesktopApp::Run() {
  if (const char* path = std::getenv("SUMTRAIL_PRESENT_LOG")) presentLog_ = std::fopen(path, "w");
  sounds::SynthesisThread synthesis;  // the window opens while the sounds are made
  std::string dataDir;
  std::unique_ptr<KeyValueStore> store = OpenStore(dataDir);
  if (!store) return 1;
  if (!OpenWindow()) return 1;
  OpenAudio();

  AppOptions appOptions;
  appOptions.store = store.get();
  appOptions.seed = options_.seed ? *options_.seed
                                  : std::random_device{}() ^ static_cast<uint64_t>(
                                                                 std::chrono::steady_clock::now().time_since_epoch().count());
  appOptions.dataDir = dataDir;
  appOptions.audioFeed = audio_ ? &audioFeed_ : nullptr;  // no device: nothing renders the feed
  appOptions.window = OutputSize();
  appOptions.share = std::make_unique<ClipboardShare>();
  appOptions.systemLanguages = EnvironmentLanguages();
  appOptions.language = options_.language;
  GameApp app(std::move(appOptions));
  app_ = &app;
  if (!options_.examCode.empty()) app.controller().OpenExamCode(options_.examCode);
  SdlPainter painter(renderer_);
  frameRate_ = std::max(1, app.world().targetFrameRate);

  Uint64 last = SDL_GetPerformanceCounter();
  float dt = 1.0f / static_cast<float>(frameRate_);
  while (!quit_ && !app.quitRequested()) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (quit_) break;
    InputState input = pointer_.TakeFrame();
    input.keys = std::move(keys_.keys);
    keys_.keys.clear();
    // A window resized to another shape gets the layout of that shape.
    app.FitScreen(OutputSize());
    screen_ = app.screen();

    app.Frame(dt, input);
    app.RenderChanges(painter);
    Present(painter);
    const double due = NextFrameDue(app);
    const double waited = WaitForNextFrame(frameStart, due);
    // Time waited on the game's word, past a frame's length, is game time in full (the exam's
    // timer counts it); a slow frame is not.
    app.world().RestedUpTo(due > 1.0 / frameRate_ ? waited : 0);

    Uint64 now = SDL_GetPerformanceCounter();
    dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond_);
    last = now;
  }
  return 0;
}

}  // namespace

bool LeavesForeground(const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      return true;
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED;
    default:
      return false;
  }
}

void UseTerminalLanguage(int argc, char** argv) {
  texts::Install(EmbeddedCatalogues());
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--lang")
      if (std::optional<std::string> asked = EmbeddedLanguageFor(argv[i + 1])) return texts::SetLanguage(*asked);
  texts::SetLanguage(texts::ClosestLanguage(EnvironmentLanguages()));
}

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
        error = "--seed takes a whole number 0 or more, not " + Quoted(argv[i]);
        return std::nullopt;
      }
      options.seed = *seed;
    } else if (arg == "--exam" && hasValue) {
      options.examCode = argv[++i];
      ExamCodeResult decoded = DecodeExamCode(options.examCode, LoadEmbeddedContent().content.schools);
      if (!decoded.exam) {
        error = "--exam: " + Tr(decoded.error);
        return std::nullopt;
      }
    } else if (arg == "--import" && hasValue) {
      ProgressCodeResult decoded = DecodeProgressCode(argv[++i]);
      if (!decoded.values) {
        error = "--import: " + Tr(decoded.error);
        return std::nullopt;
      }
      options.import = std::move(decoded.values);
    } else if (arg == "--lang" && hasValue) {
      options.language = argv[++i];
      if (!EmbeddedLanguageFor(options.language)) {
        error = "--lang: the game has no words in " + Quoted(options.language);
        return std::nullopt;
      }
    } else if (arg == "--data-dir" || arg == "--seed" || arg == "--exam" || arg == "--import" || arg == "--lang") {
      error = std::string(arg) + " needs a value";
      return std::nullopt;
    } else {
      error = "unknown argument " + Quoted(arg);
      return std::nullopt;
    }
  }
  return options;
}

int RunDesktop(const DesktopOptions& options) {
#ifdef __GLIBC__
  // The window's buffers (canvases, textures, the renderer's copies) are made anew at each size
  // it is resized to. glibc would raise its threshold for memory taken straight from the system
  // to the largest buffer freed, and keep every freed buffer after: 320 MB more over 1,000
  // resizes. At a fixed threshold each goes back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
  if (options.import) return DesktopApp(options).Import(std::cin, std::cout);
  SdlSession sdl;
  if (!sdl.videoStarted) {
    std::cerr << "sumtrail: SDL could not start: " << SDL_GetError() << "\n";
    return 1;
  }
  DesktopApp app(options);
  return app.Run();
}
