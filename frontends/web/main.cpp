// The game in a browser: the emscripten main loop drives GameApp once per animation frame,
// with the page's input, the canvas painter, Web Audio and the localStorage store.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/sounds.hpp"
#include "frontends/web/canvas_painter.hpp"
#include "frontends/web/local_storage_store.hpp"
#include "frontends/web/state_hook.hpp"
#include "frontends/web/web_audio.hpp"
#include "frontends/web/web_input.hpp"
#include "platform/log.hpp"
#include "game/app.hpp"
#include "game/game_play_manager.hpp"

namespace {

// clang-format off
EM_JS(void, js_log, (int error, const char* line), {
  const text = 'sumtrail: ' + UTF8ToString(line);
  if (error) console.error(text); else console.warn(text);
});

EM_JS(void, js_show_storage_notice, (int show), {
  SumtrailWeb.showStorageNotice(show !== 0);
});
EM_JS(void, js_first_frame, (), {
  SumtrailWeb.firstFrame();
});
EM_JS(void, js_quit, (), {
  SumtrailWeb.quit();
});
// An exam code after the address's "#", taken once: the address loses it, so that a reload
// does not open the exam again. A malloc'd text, or 0 when there is none.
EM_JS(char*, js_take_exam_code, (), {
  const code = decodeURIComponent(location.hash.replace(/^#/, ''));
  if (!code) return 0;
  history.replaceState(null, '', location.pathname + location.search);
  const bytes = lengthBytesUTF8(code) + 1;
  const text = _malloc(bytes);
  stringToUTF8(code, text, bytes);
  return text;
});
// clang-format on

struct WebGame {
  BrowserStorage storage;
  LocalStorageStore store{storage};
  std::unique_ptr<GameApp> app;
  CanvasPainter painter;
  std::vector<float> pcm;
  double lastFrameMs = -1;
  bool noticeShown = false;
  bool soundsReady = false;
  std::string state;  // the last snapshot handed to the page
};

WebGame* game = nullptr;  // lives as long as the page

// Of a 60 Hz frame, what the sound synthesis may take after the game's own work.
constexpr double kSynthesisMsPerFrame = 4;

uint64_t FreshSeed() {
  std::random_device device;  // crypto.getRandomValues underneath
  return (static_cast<uint64_t>(device()) << 32) | device();
}

void RunFrame() {
  const double now = emscripten_get_now();
  const bool first = game->lastFrameMs < 0;
  const float dt = first ? 1.0f / 60 : static_cast<float>((now - game->lastFrameMs) / 1000);
  game->lastFrameMs = now;

  game->painter.BeginFrame();
  if (char* code = js_take_exam_code()) {
    std::string refusal = game->app->controller().OpenExamCode(code);
    std::free(code);
    if (!refusal.empty()) LogNotice(refusal);
  }
  InputState input = TakeFrameInput(game->painter.CssLetterbox());
  const bool audio = WebAudioRunning();  // until then the mixer's clocks run silently
  game->app->Frame(dt, input, audio ? &game->pcm : nullptr);
  if (audio) WebAudioPush(game->pcm);
  game->app->RenderChanges(game->painter);
  // The sounds are made a little after each frame until all are there (no threads here).
  if (!game->soundsReady) game->soundsReady = sounds::SynthesizeFor(kSynthesisMsPerFrame);

  if (game->noticeShown == game->store.kept()) {
    game->noticeShown = !game->store.kept();
    js_show_storage_notice(game->noticeShown);
  }
  if (first) js_first_frame();
  if (game->app->quitRequested()) {
    emscripten_cancel_main_loop();
    game->app->Close();
    js_quit();
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sumtrail_state() {
  game->state = StateJson(*game->app, game->painter.CssLetterbox(), game->store.kept());
  return game->state.c_str();
}

int main() {
  SetLogSink([](LogLevel level, const std::string& line) { js_log(level == LogLevel::error, line.c_str()); });
  game = new WebGame;
  AppOptions options;
  options.store = &game->store;
  options.seed = FreshSeed();
  options.soundsInBackground = true;
  game->app = std::make_unique<GameApp>(std::move(options));
  emscripten_set_main_loop(RunFrame, 0, false);
  return 0;
}
