// Every screen's frames in one run: the game is played through each screen as a player would
// (the headless driver's taps, drags and waits), and every frame is timed in two parts, the
// game's logic (GameApp::Frame) and its drawing (GameApp::Render through the SDL painter on a
// 720 × 1280 software surface, flushed), as processor time of the frame's thread. Printed per
// screen: the median and the worst frame of each part and of the two together, the worst as a
// share of a 60 Hz (16.7 ms) and a 120 Hz (8.3 ms) frame. Then the time from process start to
// the first frame drawn (wall-clock), the median of 20 fresh processes.
//   bench_screens                the whole report
//   bench_screens --whole-frames the same with every frame drawn whole, not from the last one
//   bench_screens --startup      only the start-up figure
//   bench_screens --window       the screens drawn as the desktop window draws them, on an
//                                accelerated renderer (SDL's offscreen video driver; Mesa's
//                                llvmpipe where there is no graphics card) and presented, twice:
//                                cached layers composed on the CPU, then on the GPU
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/sounds.hpp"
#include "exams/tabela.hpp"
#include "bench/drawing.hpp"
#include "frontends/headless/autoplay.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_state.hpp"
#include "platform/sqlite/sqlite_store.hpp"
#include "support/gpu_window.hpp"

extern char** environ;

namespace {

// The processor time this thread has had, in milliseconds: on a machine shared with other
// work, the turns other processes take on the core do not count against the frame.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameTime {
  double logic, drawing;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

struct ScreenFigures {
  std::string name;
  std::vector<FrameTime> frames;
};

// Where the frames are drawn: a software surface, or a window's accelerated renderer with the
// cached layers composed on the CPU or on the GPU.
enum class Output { kSoftware, kWindowCpuLayers, kWindowGpuLayers };

// The desktop window's renderer and painter, presenting each frame as the window does.
struct WindowOutput {
  explicit WindowOutput(SdlPainter::Layers layers) : window(720, 1280) {
    if (!window.renderer()) throw std::runtime_error(window.why());
    painter = std::make_unique<SdlPainter>(window.renderer(), SUMTRAIL_FONT_DIR, layers);
    if (layers == SdlPainter::Layers::kOnGpuWhereAvailable && !painter->composesOnGpu())
      throw std::runtime_error(window.name() + " refuses the premultiplied blend");
  }
  GpuWindow window;
  std::unique_ptr<SdlPainter> painter;
};

// Plays the game and keeps the frames of each named phase; frames between phases (getting
// from one screen to the next) are drawn too but not kept.
class ScreenRecorder {
 public:
  ScreenRecorder(bool wholeFrames, Output output) : wholeFrames_(wholeFrames) {
    if (output != Output::kSoftware)
      window_ = std::make_unique<WindowOutput>(output == Output::kWindowGpuLayers ? SdlPainter::Layers::kOnGpuWhereAvailable
                                                                                  : SdlPainter::Layers::kOnCpu);
  }
  DriverOptions Options() {
    DriverOptions o;
    o.frame = [this](GameApp& app, const InputState& input) { Frame(app, input); };
    return o;
  }
  void Record(const std::string& screen, const std::function<void()>& play) {
    screens_.push_back({screen, {}});
    current_ = &screens_.back().frames;
    play();
    current_ = nullptr;
  }
  // Logic only, for the long way to a later school: nothing of it is kept.
  void Undrawn(const std::function<void()>& play) {
    drawing_ = false;
    play();
    drawing_ = true;
  }
  const std::vector<ScreenFigures>& screens() const { return screens_; }

 private:
  void Frame(GameApp& app, const InputState& input) {
    const double start = ThreadMs();
    app.Frame(Driver::kFrame, input);
    const double logic = ThreadMs() - start;
    if (!drawing_) return;
    const double drawStart = ThreadMs();
    if (window_) {
      if (wholeFrames_)
        app.Render(*window_->painter);
      else
        app.RenderChanges(*window_->painter);
      SDL_RenderPresent(window_->window.renderer());
    } else if (wholeFrames_) {
      DrawWhole(screen_, app);
    } else {
      DrawChanges(screen_, app);
    }
    if (current_) current_->push_back({logic, ThreadMs() - drawStart});
  }

  SoftwareScreen screen_;
  std::unique_ptr<WindowOutput> window_;
  std::vector<ScreenFigures> screens_;
  std::vector<FrameTime>* current_ = nullptr;
  bool drawing_ = true;
  bool wholeFrames_;
};

void WaitUntil(Driver& d, const std::function<bool()>& done, float timeout, const std::string& what) {
  for (float waited = 0; !done(); waited += Driver::kFrame) {
    if (waited > timeout) throw std::runtime_error("timed out waiting for " + what);
    d.Frames(1);
  }
}

Tabela* FirstUnsolved(GameState& c) {
  for (Tabela* t : c.tabelas)
    if (!t->solved) return t;
  return nullptr;
}

int UnsolvedCount(GameState& c) {
  return static_cast<int>(std::count_if(c.tabelas.begin(), c.tabelas.end(), [](Tabela* t) { return !t->solved; }));
}

std::string FirstHintButton(Driver& d) {
  GameState& c = d.state();
  for (size_t i = 0; i < c.firstRowTabelas.size(); ++i)
    if (!c.firstRowTabelas[i]->solved && c.firstRowTabelas[i]->formulBtn->activeInHierarchy())
      return "firstRowTabelas[" + std::to_string(i) + "].formulBtn";
  throw std::runtime_error("no board offers a hint");
}

void StartExam(Driver& d) {
  d.Tap("menuPlayBtn");
  WaitUntil(d, [&] { return d.state().examStart; }, 5, "the exam to start");
}

// A fresh player: splash, menu, store, rewarded video, an exam with its drag, solve and end.
void PlayFirstRun(ScreenRecorder& rec) {
  Driver d(rec.Options());
  GameState& c = d.state();
  rec.Record("splash", [&] { WaitUntil(d, [&] { return c.menuUI->activeInHierarchy(); }, 8, "the menu"); });
  rec.Record("menu", [&] { d.Wait(2); });
  rec.Record("store panel", [&] {
    d.Tap("storeOpenBtn");
    d.Wait(1);
  });
  rec.Record("video overlay", [&] {
    d.Tap("storeVideoRewardBtn");
    d.Wait(5);
  });
  d.Wait(1);
  rec.Record("exam start", [&] {
    StartExam(d);
    d.Wait(1.8f);
  });
  const std::vector<std::string> path = d.FormulaPath(*FirstUnsolved(c));
  rec.Record("mid-drag", [&] {
    d.Press(path.front());
    for (size_t i = 1; i < path.size(); ++i) d.Move(path[i]);
    d.Wait(1);
  });
  rec.Record("board solved, particles", [&] {
    d.Release();
    d.Wait(1.2f);
  });
  if (c.solveCount != 1) throw std::runtime_error("the drag solved no board");
  d.Solve(UnsolvedCount(c) - 1);
  rec.Record("exam end", [&] {
    d.Solve(1);
    d.Wait(3);
  });
}

// A player on the last exam of the first school: its last solve graduates. Then the second
// school, whose boards offer hints.
void PlayGraduation(ScreenRecorder& rec) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sumtrail-bench-" + std::to_string(getpid()));
  DriverOptions options = rec.Options();
  options.dataDir = dir.string();
  {
    Driver d(options);
    rec.Undrawn([&] {
      std::ostringstream quiet;
      if (!Autoplay(d, 7, quiet, quiet)) throw std::runtime_error("the bot could not reach the last exam");
      d.Restart();
      d.Wait(4);
      StartExam(d);
      d.Solve(UnsolvedCount(d.state()) - 1);
    });
    rec.Record("graduation", [&] {
      d.Solve(1);
      d.Wait(3);
    });
    d.Tap("graduateBtn");
    d.Wait(1);
    d.Restart();
    d.Wait(4);
    d.Tap("schoolBtns[1]");
    d.Wait(0.5f);
    StartExam(d);
    d.Wait(1.8f);
    rec.Record("hint panel", [&] {
      d.Tap(FirstHintButton(d));
      d.Wait(1);
    });
  }
  std::filesystem::remove_all(dir);
}

void PrintScreens(const std::vector<ScreenFigures>& screens) {
  std::printf("| screen | frames | logic median / worst | drawing median / worst | frame median / worst | worst of 16.7 ms | worst of 8.3 ms |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (const ScreenFigures& s : screens) {
    std::vector<double> logic, drawing, total;
    for (const FrameTime& f : s.frames) {
      logic.push_back(f.logic);
      drawing.push_back(f.drawing);
      total.push_back(f.logic + f.drawing);
    }
    const double worst = Worst(total);
    std::printf("| %s | %zu | %.2f / %.2f ms | %.2f / %.2f ms | %.2f / %.2f ms | %.0f %% | %.0f %% |\n", s.name.c_str(),
                s.frames.size(), Median(logic), Worst(logic), Median(drawing), Worst(drawing), Median(total), worst,
                100 * worst / (1000.0 / 60), 100 * worst / (1000.0 / 120));
  }
}

// ---- start-up ----

// What the desktop does up to its first frame, in this fresh process: the store on disk, the
// game, the painter with its fonts, one frame run and drawn. Prints the monotonic clock then.
int FirstFrameChild() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sumtrail-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    sounds::SynthesisThread synthesis;
    SqliteStore store((dir / "progress.db").string());
    AppOptions options;
    options.store = &store;
    GameApp app(std::move(options));
    SoftwareScreen screen;
    app.Frame(Driver::kFrame, InputState{});
    DrawChanges(screen, app);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One fresh process from its spawn to the first frame drawn, in milliseconds.
double StartUpOnce(const std::string& self) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char arg0[] = "bench_screens", arg1[] = "--first-frame-child";
  char* argv[] = {arg0, arg1, nullptr};
  const long long spawned = MonotonicNs();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed) throw std::runtime_error("cannot start " + self);
  std::string text;
  char buf[64];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) throw std::runtime_error("the start-up run failed");
  return static_cast<double>(std::stoll(text) - spawned) / 1e6;
}

void PrintStartUp() {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<double> runs;
  for (int i = 0; i < 20; ++i) runs.push_back(StartUpOnce(self));
  std::printf("\nstart-up to the first frame drawn: median %.0f ms, worst %.0f ms of %zu runs\n", Median(runs),
              Worst(runs), runs.size());
}

}  // namespace

int main(int argc, char** argv) {
  const bool startupOnly = argc > 1 && std::strcmp(argv[1], "--startup") == 0;
  const bool wholeFrames = argc > 1 && std::strcmp(argv[1], "--whole-frames") == 0;
  const bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
  try {
    if (argc > 1 && std::strcmp(argv[1], "--first-frame-child") == 0) return FirstFrameChild();
    if (window) {
      for (Output output : {Output::kWindowCpuLayers, Output::kWindowGpuLayers}) {
        ScreenRecorder rec(false, output);
        PlayFirstRun(rec);
        PlayGraduation(rec);
        std::printf("%sthe window, cached layers composed on the %s:\n\n", output == Output::kWindowCpuLayers ? "" : "\n",
                    output == Output::kWindowCpuLayers ? "CPU" : "GPU");
        PrintScreens(rec.screens());
      }
      return 0;
    }
    if (!startupOnly) {
      ScreenRecorder rec(wholeFrames, Output::kSoftware);
      PlayFirstRun(rec);
      PlayGraduation(rec);
      PrintScreens(rec.screens());
    }
    PrintStartUp();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_screens: %s\n", e.what());
    return 1;
  }
  return 0;
}
