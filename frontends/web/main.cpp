// The game in a browser: the emscripten main loop drives GameApp once per animation frame,
// with the page's input, the canvas painter, Web Audio and the localStorage store.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/catalogues.hpp"
#include "content/sounds.hpp"
#include "frontends/web/canvas_painter.hpp"
#include "frontends/web/code_box.hpp"
#include "frontends/web/local_storage_store.hpp"
#include "frontends/web/state_hook.hpp"
#include "frontends/web/web_audio.hpp"
#include "frontends/web/web_input.hpp"
#include "frontends/web/web_share.hpp"
#include "progression/progress_transfer.hpp"
#include "rules/progress_keys.hpp"
#include "platform/log.hpp"
#include "game/app.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/components.hpp"
#include "platform/texts.hpp"
#include "platform/world.hpp"

namespace {

// clang-format off
EM_JS(void, js_log, (int error, const char* line), {
  const text = 'sumtrail: ' + UTF8ToString(line);
  if (error) console.error(text); else console.warn(text);
});

EM_JS(void, js_show_storage_notice, (int kind), {
  SumtrailWeb.showStorageNotice(kind);
});
EM_JS(void, js_ask_to_keep_storage, (), {
  SumtrailWeb.askToKeepStorage();
});
EM_JS(void, js_menu_in_front, (int shown), {
  SumtrailWeb.menuInFront(shown !== 0);
});
EM_JS(void, js_first_frame, (), {
  SumtrailWeb.firstFrame();
});
EM_JS(void, js_quit, (), {
  SumtrailWeb.quit();
});
// An exam code after the address's "#", taken once: the address loses it, so that a reload
// does not open the exam again. A hash that does not decode is taken as it stands, for the
// game to refuse. A malloc'd text, or 0 when there is none.
EM_JS(char*, js_take_exam_code, (), {
  const hash = location.hash.replace(/^#/, '');
  let code = hash;
  try {
    code = decodeURIComponent(hash);
  } catch (e) {}
  if (!code) return 0;
  history.replaceState(history.state, '', location.pathname + location.search);  // keeps the back trap's entry
  const bytes = lengthBytesUTF8(code) + 1;
  const text = _malloc(bytes);
  stringToUTF8(code, text, bytes);
  return text;
});
EM_JS(void, js_refuse_linked_code, (const char* code, const char* refusal), {
  SumtrailWeb.refuseLinkedCode(UTF8ToString(code), UTF8ToString(refusal));
});
EM_JS(int, js_store_held, (), {
  return SumtrailWeb.storeHeld() ? 1 : 0;
});
EM_JS(void, js_show_turn_card, (int show), {
  SumtrailWeb.showTurnCard(show !== 0);
});
EM_JS(void, js_announce, (const char* words), {
  SumtrailWeb.announce(UTF8ToString(words));
});
// The seed the address asks for (?seed=N), so that a test meets the exams it expects, as the
// desktop's --seed gives; -1 when it asks for none.
EM_JS(double, js_seed_asked, (), {
  const asked = new URLSearchParams(location.search).get('seed');
  return asked !== null && /^[0-9]{1,15}$/.test(asked) ? Number(asked) : -1;
});
EM_JS(int, js_prefers_reduced_motion, (), {
  return SumtrailWeb.prefersReducedMotion() ? 1 : 0;
});
// The browser's languages (navigator.languages, most wanted first, joined by commas) or, with
// `asked`, the one the address asks for (?lang=CODE, as the desktop's --lang); a malloc'd text,
// or 0 for none.
EM_JS(char*, js_languages, (int asked), {
  const list = asked ? new URLSearchParams(location.search).get('lang') : SumtrailWeb.languages();
  if (!list) return 0;
  const bytes = lengthBytesUTF8(list) + 1;
  const text = _malloc(bytes);
  stringToUTF8(list, text, bytes);
  return text;
});
EM_JS(void, js_show_language, (const char* code), {
  SumtrailWeb.showLanguage(UTF8ToString(code));
});
// clang-format on

// Every control takes the pointer over at least kLeastTouch logical pixels (platform/geometry.hpp),
// so a picture drawn at kLeastScale or larger keeps them all a fingertip wide.
constexpr float kLeastScale = 44 / kLeastTouch;

struct WebGame {
  BrowserStorage storage;
  LocalStorageStore store{storage};
  std::unique_ptr<GameApp> app;
  WebShare* share = nullptr;  // owned by the app
  CanvasPainter painter;
  AudioFeed audioFeed;  // the mixer's copy, rendered ahead of the page's audio clock
  std::vector<float> pcm;
  double lastFrameMs = -1;
  int notice = 0;  // what the storage notice says (UpdateStorageNotice)
  int piAtStart = -1;  // the balance the page started with (AskToKeepStorageOnFirstProgress)
  bool askedToKeepStorage = false;
  bool menuInFront = false;  // what the page was last told (TellMenuInFront)
  bool turnCardShown = false;
  std::string pageLanguage;  // the language the page's own words are in (ShowLanguageOnPage)
  std::string state;  // the last snapshot handed to the page
  std::string takenBoxes;  // the last boxes handed to the page's quiet line
};

WebGame* game = nullptr;  // lives as long as the page

// Of a 60 Hz frame, what the sound synthesis may take after the game's own work.
constexpr double kSynthesisMsPerFrame = 4;
// How far ahead of what the page's audio has played the sound is rendered: a frame late by up to
// this less one frame loses nothing, and an effect is heard this much after its frame.
constexpr int kAudioLeadSamples = kSampleRate / 10;

uint64_t FreshSeed() {
  std::random_device device;  // crypto.getRandomValues underneath
  return (static_cast<uint64_t>(device()) << 32) | device();
}

// While even the layout for the screen's shape would be too small to play (a small phone on its
// side, with the insets of its notch), a card asks for a turn of the phone; the game waits under
// it with its clocks stopped. True while the card is shown.
bool ShowTurnCard(bool show) {
  if (game->turnCardShown != show) {
    game->turnCardShown = show;
    js_show_turn_card(show);
  }
  return show;
}

// What the store has to tell the player: that progress is not being kept (1), or that the
// stored progress could not be read and was kept aside (2); nothing (0).
void UpdateStorageNotice() {
  const int notice = !game->store.kept() ? 1 : game->store.foundUnreadable() ? 2 : 0;
  if (notice != game->notice) {
    game->notice = notice;
    js_show_storage_notice(notice);
  }
}

// Once the page's audio runs, the sound is rendered on its clock, topped up each frame to the
// lead, whether the game plays or waits under a card; until then it moves on silently with the
// game, so that it starts where the game is.
void FeedAudio(float dt, bool played) {
  int samples = 0;
  if (WebAudioRunning())
    samples = WebAudioWanted(kAudioLeadSamples);
  else if (played)
    samples = static_cast<int>(std::min(dt, kMaxFrameSeconds) * kSampleRate);
  if (samples <= 0) return;
  game->pcm.resize(static_cast<size_t>(samples));
  game->audioFeed.Render(game->pcm.data(), samples);
  if (WebAudioRunning()) WebAudioPush(game->pcm);
}

// The first pi the player earns in a visit asks the browser to keep the site's storage; the
// page asks once for good (platform.js).
void AskToKeepStorageOnFirstProgress() {
  if (game->askedToKeepStorage) return;
  const int pi = game->app->controller().Store().GetInt(keys::PiCount);
  if (game->piAtStart < 0) game->piAtStart = pi;
  if (pi <= game->piAtStart) return;
  game->askedToKeepStorage = true;
  js_ask_to_keep_storage();
}

// The page keeps its quiet line for the menu, with nothing over it, so that a line never
// appears during an exam or over a panel.
void TellMenuInFront() {
  const GamePlayManager& c = game->app->controller();
  const std::vector<Element*>& panels = game->app->scene().panels;
  const bool inFront = c.menuUI->activeInHierarchy() && !c.splashUI->activeInHierarchy() &&
                       !c.gameUI->activeInHierarchy() &&
                       std::none_of(panels.begin(), panels.end(), [](const Element* p) { return p->activeInHierarchy(); });
  if (inFront == game->menuInFront) return;
  game->menuInFront = inFront;
  js_menu_in_front(inFront);
}

// The page's own words follow the language the game shows (the menu's control changes it).
void ShowLanguageOnPage() {
  if (texts::Language() == game->pageLanguage) return;
  game->pageLanguage = texts::Language();
  js_show_language(game->pageLanguage.c_str());
}

std::vector<std::string> BrowserLanguages() {
  char* list = js_languages(0);
  if (!list) return {};
  std::vector<std::string> languages = texts::ListOf(list, ',');
  std::free(list);
  return languages;
}

void PlayFrame(float dt, const InputState& input) {
  game->app->Frame(dt, input);
  AskToKeepStorageOnFirstProgress();
  TellMenuInFront();
  ShowLanguageOnPage();
  if (const std::string& words = game->app->announcement(); !words.empty()) js_announce(words.c_str());
  game->app->RenderChanges(game->painter);
  // The sounds are made a little after each frame, and the music as it plays (no threads here).
  sounds::SynthesizeFor(kSynthesisMsPerFrame);
}

void StartGame();

void RunFrame() {
  const double now = emscripten_get_now();
  const bool first = game->lastFrameMs < 0;
  const float dt = first ? 1.0f / 60 : static_cast<float>((now - game->lastFrameMs) / 1000);
  game->lastFrameMs = now;

  game->painter.BeginFrame();
  game->share->DeliverAnswers();
  if (char* code = js_take_exam_code()) {
    const texts::Phrase refusal = game->app->controller().OpenExamCode(code);
    if (!refusal.empty()) {
      LogNotice(refusal.English());
      js_refuse_linked_code(code, texts::Tr(refusal).c_str());
    }
    std::free(code);
  }
  // A phone turned or a window resized to another shape: the scene is laid out for it.
  const Rect stage = game->painter.stage();
  game->app->FitScreen({stage.w, stage.h});
  game->painter.SetScreen(game->app->screen());
  WebCodeBox::TakeTypedCode(*game->app);
  const Letterbox box = game->painter.CssLetterbox();
  const InputState input = TakeFrameInput(box);  // taken even while waiting, so none piles up
  // Another tab that took the store shows its card over this one; the game waits under it.
  const bool play = !ShowTurnCard(box.scale < kLeastScale) && js_store_held();
  if (play) PlayFrame(dt, input);
  if (game->app->progressReplaced()) StartGame();
  FeedAudio(dt, play);

  UpdateStorageNotice();
  if (first) js_first_frame();
  if (game->app->quitRequested()) {
    emscripten_cancel_main_loop();
    game->app->Close();
    js_quit();
  }
}

}  // namespace

namespace {
// Whether a release at (x, y), CSS pixels of the canvas, or Enter or Space (key != 0) with the
// shown key focus on it, is about to press the named control.
bool GestureOn(const char* control, int key, double x, double y) {
  const Element* e = game->app->scene().controls.at(control);
  const Button* button = e->Get<Button>();
  if (!e->activeInHierarchy() || !button || !button->CanPress()) return false;
  const KeyFocus& focus = game->app->world().focus;
  const Vec2 at = game->painter.CssLetterbox().WindowToLogical({static_cast<float>(x), static_cast<float>(y)});
  return key != 0 ? focus.shown() && focus.focused() == button : e->HitTest(at);
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sumtrail_state() {
  game->state = StateJson(*game->app, game->painter.CssLetterbox(), game->store.kept());
  return game->state.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sumtrail_taken_boxes() {
  game->takenBoxes = TakenBoxesJson(*game->app, game->painter.CssLetterbox());
  return game->takenBoxes.c_str();
}

// The page is hidden or going away (platform.js), where the browser may end it without a word.
extern "C" EMSCRIPTEN_KEEPALIVE void sumtrail_leave_foreground() {
  if (game && game->app) game->app->LeaveForeground();
}

// The card that a gesture is about to share: a release at (x, y), CSS pixels of the canvas, on
// the result card's share control, or Enter or Space (key != 0) with the shown key focus on it;
// else "". The page copies the card inside that gesture, where WebKit allows a copy, before the
// game's next frame asks for it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sumtrail_card_shared_by(int key, double x, double y) {
  const GamePlayManager& c = game->app->controller();
  return !c.resultCard.empty() && GestureOn("shareBtn", key, x, y) ? c.resultCard.c_str() : "";
}

// The same for the progress code panel's copy control: the code it copies, or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* sumtrail_code_copied_by(int key, double x, double y) {
  return GestureOn("copyCodeBtn", key, x, y) ? game->app->scene().transfer->code().c_str() : "";
}

namespace {
// The game on the page's store, at the page's start and again once a progress code replaced
// the progress (the old game's memory held what it replaced).
void StartGame() {
  game->app.reset();
  AppOptions options;
  options.store = &game->store;
  const double seedAsked = js_seed_asked();
  options.seed = seedAsked >= 0 ? static_cast<uint64_t>(seedAsked) : FreshSeed();
  options.reducedMotion = js_prefers_reduced_motion() != 0;
  options.systemLanguages = BrowserLanguages();
  if (char* asked = js_languages(1)) {
    if (EmbeddedLanguageFor(asked)) options.language = asked;
    std::free(asked);
  }
  auto share = std::make_unique<WebShare>();
  game->share = share.get();
  options.share = std::move(share);
  options.codeEntry = std::make_unique<WebCodeBox>();
  options.audioFeed = &game->audioFeed;
  game->app = std::make_unique<GameApp>(std::move(options));
  game->menuInFront = false;
  game->state.clear();
}
}  // namespace

int main() {
  SetLogSink([](LogLevel level, const std::string& line) { js_log(level == LogLevel::error, line.c_str()); });
  game = new WebGame;
  StartGame();
  ShowLanguageOnPage();
  emscripten_set_main_loop(RunFrame, 0, false);
  return 0;
}
