#include "frontends/headless/driver.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "frontends/sdl/sdl_painter.hpp"
#include "frontends/sdl/software_screen.hpp"
#include "frontends/common/scene_names.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "platform/recent_log.hpp"
#include "platform/sqlite/sqlite_store.hpp"
#include "platform/sqlite/write_behind_store.hpp"
#include "play/connect_line.hpp"
#include "play/grading.hpp"
#include "progression/progress_transfer.hpp"
#include "progression/school_btn.hpp"
#include "services/file_analytics.hpp"
#include "services/kept_shares.hpp"
#include "services/simulated_ads.hpp"

namespace {

// Frames that the pointer takes from one button to the next in a drag: enough that it is
// seen over the target's hit area like a finger, not teleported.
constexpr int kHopFrames = 4;
// How long Solve waits for the exam-start sequence to reveal the buttons.
constexpr float kButtonsRevealTimeout = 5.0f;

// Hands every hit to the real client (if any) and keeps a copy for dumps and tests.
class RecordingAnalytics : public AnalyticsClient {
 public:
  // The hits are held by reference and belong to Driver::Impl. They outlive this client because
  // impl_ is declared before app_ and is therefore destroyed after it.
  RecordingAnalytics(std::unique_ptr<AnalyticsClient> inner, std::vector<nlohmann::json>& hits)
      : inner_(std::move(inner)), hits_(hits) {}
  void StartTracking() override {
    if (inner_) inner_->StartTracking();
  }
  void SendEventHit(const std::string& category, const std::string& action, const std::string& label, long value,
                    bool trackLevelName) override {
    // Recorded even when there is no inner client, so hits can be read back from a driver without
    // a data dir.
    hits_.push_back({{"category", category},
                     {"action", action},
                     {"label", label},
                     {"value", value},
                     {"trackLevelName", trackLevelName}});
    if (inner_) inner_->SendEventHit(category, action, label, value, trackLevelName);
  }

 private:
  std::unique_ptr<AnalyticsClient> inner_;
  std::vector<nlohmann::json>& hits_;
};

// Rounding can leave t = 1 slightly off b, so Move uses the exact end point for its last frame.
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

bool OverEnabledHitArea(const Element& e, Vec2 p) {
  const HitArea* h = e.Get<HitArea>();
  return h && h->enabled && e.activeInHierarchy() && e.HitTest(p);
}

// {3, 5, 8} gives "3,5,8", and an empty list gives an empty string.
std::string Joined(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

// Null when the ad service is not the simulated one. The control is passed to NamedElements
// separately because it comes from the ad service, not from the controller or the scene.
Element* AdSkipControl(AdService& ads) {
  auto* simulated = dynamic_cast<SimulatedAdService*>(&ads);
  return simulated ? simulated->skipButton() : nullptr;
}

nlohmann::json StoreValueJson(const KeyValueStore::Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  return std::get<std::string>(v);
}

}  // namespace

// Input and recordings that must last from one Frames call to the next. Restart clears the
// pointer's button flags and the announcements but keeps the hits, the pointer position and the
// kept screen.
struct Driver::Impl {
  DriverOptions options;
  std::vector<nlohmann::json> analyticsHits;
  // The pointer as the next frame will see it.
  Vec2 pointer{kLogicalWidth / 2, kLogicalHeight / 2};
  // Set by the first Press or Move and never cleared, so the pointer stays on the screen after a
  // release.
  bool pointerPresent = false;
  bool pointerHeld = false;
  // Edges, true for a single frame, while pointerHeld lasts from Press to Release.
  bool pointerDown = false, pointerUp = false;
  std::string codeRefusal;  // why the last code opened was refused
  std::vector<::Key> keys;  // for the next frame
  RecentLog<nlohmann::json, 256> announcements;  // the latest since the (re)start
  // Null until the first DrawFrame. Shot takes a non-null screen as the sign that there is a kept
  // picture to save.
  std::unique_ptr<SoftwareScreen> screen;  // with drawEveryFrame
};

// The data dir must exist before Restart opens the database inside it.
Driver::Driver(DriverOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (!impl_->options.dataDir.empty()) std::filesystem::create_directories(impl_->options.dataDir);
  Restart();
}

Driver::~Driver() = default;

void Driver::Restart(const KeyValueStore::Batch& stored) {
  app_.reset();
  const DriverOptions& o = impl_->options;
  if (!o.dataDir.empty()) {
    store_.reset();  // the old connection closes before the file is opened again
    auto sqlite = std::make_unique<SqliteStore>((std::filesystem::path(o.dataDir) / "progress.db").string());
    if (!sqlite->persistent())
      throw std::runtime_error("cannot keep progress in " + o.dataDir + ": the store could not be opened");
    store_ = std::make_unique<WriteBehindStore>(std::move(sqlite));
    if (o.wrapStore) store_ = o.wrapStore(std::move(store_));
  } else if (!store_) {
    store_ = std::make_unique<MemoryStore>();
  }
  if (!stored.empty()) store_->Apply(stored);
  AppOptions app;
  app.store = store_.get();
  app.seed = o.seed;
  app.dataDir = o.dataDir;
  app.content = o.content;
  app.reducedMotion = o.reducedMotion;
  app.language = o.language;
  app.window = o.window;
  std::unique_ptr<AnalyticsClient> file;
  if (!o.dataDir.empty()) file = std::make_unique<FileAnalyticsClient>(o.dataDir);
  app.analytics = std::make_unique<RecordingAnalytics>(std::move(file), impl_->analyticsHits);
  app_ = std::make_unique<GameApp>(std::move(app));
  impl_->announcements.clear();
  impl_->pointerHeld = impl_->pointerDown = impl_->pointerUp = false;
}

const std::vector<nlohmann::json>& Driver::analyticsHits() const { return impl_->analyticsHits; }

// ---- frames and input ----

void Driver::Frames(int count) {
  Impl& s = *impl_;
  for (int i = 0; i < count; ++i) {
    InputState input;
    input.pointerDown = s.pointerDown;
    input.pointerUp = s.pointerUp;
    input.pointerHeld = s.pointerHeld;
    input.pointerPresent = s.pointerPresent;
    input.pointer = s.pointer;
    input.keys = std::move(s.keys);
    s.keys.clear();
    s.pointerDown = s.pointerUp = false;
    if (s.options.diskKeepsUp && app_->controller().RewardAwaitsTheDisk()) store_->Flush();
    if (s.options.frame)
      s.options.frame(*app_, input);
    else
      app_->Frame(kFrame, input);
    if (const std::string& words = app_->announcement(); !words.empty())
      s.announcements.push_back({{"frame", app_->world().frameCount()}, {"text", words}});
    if (s.options.drawEveryFrame) DrawFrame();
    if (app_->progressReplaced()) Restart();
  }
}

// The screen is kept between calls because RenderChanges builds on the picture already there. It
// is made anew when it has no surface or when its pixel size differs from the world's, as after
// FitScreen.
void Driver::DrawFrame() {
  std::unique_ptr<SoftwareScreen>& screen = impl_->screen;
  const Vec2 size = app_->world().screenSize();
  if (!screen || !screen->surface() ||
      Vec2{static_cast<float>(screen->surface()->w), static_cast<float>(screen->surface()->h)} != size)
    screen = std::make_unique<SoftwareScreen>(size);
  if (!screen->painter()) throw std::runtime_error(std::string("cannot make a screen to draw on: ") + SDL_GetError());
  app_->RenderChanges(*screen->painter());
}

// Rounds to the nearest frame: 0.5 seconds is 30 frames, 0.02 seconds is 1.2 and so 1 frame. Zero
// and negative times still run one frame.
void Driver::Wait(float seconds) { Frames(std::max(1, static_cast<int>(std::lround(seconds / kFrame)))); }

// The list of names is built afresh on each call, so the answer fits the scene as it is now. The
// first match wins, and the element stays owned by the game.
Element* Driver::Resolve(const std::string& target) {
  for (const NamedElement& n : NamedElements(controller(), app_->scene(), AdSkipControl(app_->ads())))
    if (n.name == target) return n.element;
  throw std::runtime_error("unknown target \"" + target + "\" (see docs/headless.md for the names)");
}

Vec2 Driver::PositionOf(const std::string& target) { return Resolve(target)->WorldPosition().xy(); }

void Driver::Press(const std::string& target) { PressAt(PositionOf(target)); }

void Driver::PressAt(Vec2 p) {
  Impl& s = *impl_;
  s.pointer = p;
  s.pointerPresent = true;
  s.pointerHeld = true;
  s.pointerDown = true;
  Frames(1);
}

void Driver::Move(const std::string& target) {
  Element* to = Resolve(target);
  Impl& s = *impl_;
  // Both ends are fixed before the first frame, so a target that moves during the glide is not
  // followed.
  Vec2 from = s.pointer, end = to->WorldPosition().xy();
  s.pointerPresent = true;
  // The pointer glides in a straight line but skips the points over other buttons' live hit
  // areas, as a finger would go round them: a drag touches only the buttons it names.
  auto startedOver = [&](const Element& e) { return e.HitTest(from); };
  // From x = 0 to x = 100 the points are 25, 50, 75 and then exactly 100.
  for (int k = 1; k <= kHopFrames; ++k) {
    Vec2 p = k == kHopFrames ? end : Lerp(from, end, static_cast<float>(k) / kHopFrames);
    bool foreign = false;
    // The target and whatever lay under the starting point are exempt, otherwise the pointer could
    // not leave one button or arrive at the next.
    ForEachElement(app_->world().root(), [&](Element& e) {
      if (&e != to && !startedOver(e) && OverEnabledHitArea(e, p)) foreign = true;
    });
    // At a skipped point the pointer rests where it was, but the frame still runs, so a hop always
    // takes kHopFrames frames. The end point is tested too: another live hit area over it keeps
    // the pointer from arriving.
    if (!foreign) s.pointer = p;
    Frames(1);
  }
}

void Driver::MoveTo(Vec2 end) {
  Impl& s = *impl_;
  const Vec2 from = s.pointer;
  s.pointerPresent = true;
  for (int k = 1; k <= kHopFrames; ++k) {
    s.pointer = Lerp(from, end, static_cast<float>(k) / kHopFrames);
    Frames(1);
  }
}

// The pointer stays in place, so the release happens wherever the last Press or Move left it.
void Driver::Release() {
  Impl& s = *impl_;
  s.pointerHeld = false;
  s.pointerUp = true;
  Frames(1);
}

void Driver::Tap(const std::string& target) {
  Press(target);
  Release();
}

// One frame to press, kHopFrames for each further target and one to release: three targets take 1
// + 8 + 1 = 10 frames. A single target is the same as a tap.
void Driver::Drag(const std::vector<std::string>& targets) {
  if (targets.empty()) throw std::runtime_error("a drag needs at least one target");
  for (const std::string& t : targets) Resolve(t);  // every name checked before the pointer moves
  Press(targets.front());
  for (size_t i = 1; i < targets.size(); ++i) Move(targets[i]);
  Release();
}

void Driver::Key(const std::string& key) { Keys({key}); }

void Driver::Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    std::optional<::Key> k = KeyNamed(key);
    if (!k) throw std::runtime_error("unknown key \"" + key + "\" (see docs/headless.md for the names)");
    impl_->keys.push_back(*k);
  }
  Frames(1);
}

// ---- solving like a player who knows the answers ----

namespace {

// Used for messages and dumps, so a board found in no row gets a general name instead of an error.
std::string BoardName(GamePlayManager& c, const Tabela* t) {
  for (auto& [name, row] : BoardRows(c))
    for (size_t i = 0; i < row->size(); ++i)
      if ((*row)[i] == t) return std::string(name) + "[" + std::to_string(i) + "]";
  return "a board";
}

// Takes the lowest free button that shows each character. With number buttons 4, 3, 3 and a first
// sign button +, "3+4" gives numberBtns[1], signBtns[0], numberBtns[0]. Buttons with the same face
// are interchangeable, so taking the first free one never blocks a later character.
std::vector<std::string> ButtonsFor(GamePlayManager& c, const Tabela& board) {
  const std::string& f = board.formul;
  auto fail = [&](const std::string& why) {
    return std::runtime_error("board " + BoardName(c, &board) + " (target " + std::to_string(board.score) + ", formula \"" +
                              f + "\"): " + why);
  };
  // The loop below relies on this check: it reads digits at even positions and signs at odd ones,
  // and dereferences IslemFromChar without testing it.
  if (!EvaluateFormula(f)) throw fail("not a formula");
  // Sized by the exam's own numbers and signs, so buttons beyond those counts are not considered.
  std::vector<bool> numberUsed(c.usedNumbers.size()), signUsed(c.usedSigns.size());
  std::vector<std::string> path;
  for (size_t pos = 0; pos < f.size(); ++pos) {
    char ch = f[pos];
    bool found = false;
    if (pos % 2 == 0) {
      int digit = ch - '0';
      for (size_t i = 0; i < numberUsed.size() && !found; ++i)
        if (!numberUsed[i] && c.numberBtns[i]->numberValue == digit) {
          numberUsed[i] = found = true;
          path.push_back("numberBtns[" + std::to_string(i) + "]");
        }
      if (!found) throw fail(std::string("no free number button shows ") + ch + " (the exam's numbers: " + Joined(c.usedNumbers) + ")");
    } else {
      Islem op = *IslemFromChar(ch);
      for (size_t i = 0; i < signUsed.size() && !found; ++i)
        if (!signUsed[i] && c.signBtns[i]->islem == op) {
          signUsed[i] = found = true;
          path.push_back("signBtns[" + std::to_string(i) + "]");
        }
      if (!found) throw fail(std::string("no free sign button shows ") + ch + " (the exam's signs: " + Joined(c.usedSigns) + ")");
    }
  }
  return path;
}

// Looks only at the buttons this exam uses, since waiting for others would end in the timeout.
bool ButtonsRevealed(GamePlayManager& c) {
  for (size_t i = 0; i < c.usedNumbers.size(); ++i)
    if (!c.numberBtns[i]->element->activeInHierarchy()) return false;
  for (size_t i = 0; i < c.usedSigns.size(); ++i)
    if (!c.signBtns[i]->element->activeInHierarchy()) return false;
  return true;
}

// The exam-start sequence reveals the buttons one by one; a player waits for them.
void WaitForButtons(Driver& driver) {
  // Counts game time, not real time: the limit comes after about 300 frames. Buttons already
  // revealed cost no frame.
  for (float waited = 0; !ButtonsRevealed(driver.controller()); waited += Driver::kFrame) {
    if (waited > kButtonsRevealTimeout) throw std::runtime_error("the exam's buttons were not revealed");
    driver.Frames(1);
  }
}

}  // namespace

std::vector<std::string> Driver::FormulaPath(const Tabela& board) { return ButtonsFor(controller(), board); }

// Each round checks again that an exam is running, because solving a board can end it. A count
// larger than the boards left therefore throws, after the earlier ones have been solved.
void Driver::Solve(int count) {
  for (int n = 0; n < count; ++n) {
    GamePlayManager& c = controller();
    if (!c.examStart) throw std::runtime_error("no exam is running (solved " + std::to_string(n) + " of " + std::to_string(count) + ")");
    WaitForButtons(*this);
    auto unsolved = std::find_if(c.tabelas.begin(), c.tabelas.end(), [](Tabela* t) { return !t->solved; });
    if (unsolved == c.tabelas.end()) throw std::runtime_error("no unsolved board left");
    Tabela& board = **unsolved;
    std::vector<std::string> path = FormulaPath(board);
    int before = c.solveCount;
    Drag(path);
    // The count must have risen by exactly one. This shows that a board was solved, not which one.
    if (controller().solveCount != before + 1)
      throw std::runtime_error("dragging the formula \"" + board.formul + "\" of board " + BoardName(c, &board) +
                               " did not solve a board");
  }
}

// ---- screenshots and dumps ----

void Driver::FitScreen(Vec2 window) {
  // Remembered in the options so that Restart builds the next app for the same screen.
  impl_->options.window = window;
  app_->FitScreen(window);
}

void Driver::SetLanguage(const std::string& code) {
  impl_->options.language = code;
  app_->SetLanguage(code);
}

void Driver::Shot(const std::string& pngPath) {
  if (impl_->screen) {
    if (!impl_->screen->SavePng(pngPath)) throw std::runtime_error("cannot write the screenshot " + pngPath);
    return;
  }
  SaveShot(pngPath, app_->world().screenSize());
}

void Driver::WindowShot(const std::string& pngPath) { SaveShot(pngPath, impl_->options.window); }

void Driver::SaveShot(const std::string& pngPath, Vec2 surface) {
  const std::string& grayDir = impl_->options.grayscaleDir;
  const std::string grayPath =
      grayDir.empty() ? "" : (std::filesystem::path(grayDir) / std::filesystem::path(pngPath).filename()).string();
  if (!grayDir.empty()) std::filesystem::create_directories(grayDir);
  if (!SaveScenePng([&](Painter& painter) { app_->Render(painter); }, surface, pngPath, grayPath))
    throw std::runtime_error("cannot write the screenshot " + pngPath);
}

namespace {

// Gives the board's values beside the texts its labels hold, so a dump shows when the two
// disagree.
nlohmann::json BoardJson(GamePlayManager& c, const Tabela& t) {
  return {{"name", BoardName(c, &t)},
          {"score", t.score},
          {"signCount", t.signCount},
          {"piCount", t.piCount},
          {"formul", t.formul},
          {"solved", t.solved},
          {"solveTime", t.solveTime},
          {"ipucuUseCount", t.ipucuUseCount},
          {"scoreText", t.scoreText->text},
          {"formulText", t.formulText->text},
          {"timeText", t.timeText->text},
          {"piCountText", t.piCountText->text},
          {"hintShown", t.formulBtn->activeInHierarchy()}};
}

nlohmann::json SchoolJson(const SchoolSetup& s) {
  return {{"sName", s.sName},
          {"currentExam", s.currentExam},
          {"examCount", s.examCount},
          {"unlocked", s.unlocked},
          {"finised", s.finised},
          {"challengeMode", s.challengeMode},
          {"hasSavedLevel", s.hasSavedLevel}};
}

// Null tells "no value yet" apart from an empty text. The text argument is evaluated even when it
// is not shown, so callers must keep it valid in both cases.
nlohmann::json OptionalText(bool shown, const std::string& text) { return shown ? nlohmann::json(text) : nullptr; }

nlohmann::json ModeJson(const ModeRecords& m) {
  nlohmann::json grades = nlohmann::json::object();
  for (int g = 0; g < kGradeCount; ++g) grades[kGrades[size_t(g)]] = m.grades[size_t(g)];
  return {{"completed", m.completed},
          {"grades", grades},
          {"totalMilliseconds", m.totalMilliseconds},
          {"averageTime", OptionalText(m.completed > 0, FinishTimeText(m.AverageSeconds()))}};
}

nlohmann::json BestJson(const ExamBest& best) {
  // Grades are stored from 1, with 0 for none: grade 1 is kGrades[0]. The inner test keeps a grade
  // of 0 from indexing at -1, as the argument is evaluated either way.
  return {{"grade", OptionalText(best.grade != 0, best.grade ? kGrades[size_t(best.grade - 1)] : "")},
          {"time", OptionalText(best.milliseconds != 0, FinishTimeText(float(best.milliseconds) / 1000.0f))},
          {"milliseconds", best.milliseconds}};
}

nlohmann::json RecordsJson(const GamePlayManager& c) {
  nlohmann::json schools = nlohmann::json::array();
  // Records and school buttons are parallel lists: record i takes its name from button i, so both
  // must keep the same order.
  for (size_t i = 0; i < c.schoolRecords.size(); ++i) {
    const SchoolRecords& r = c.schoolRecords[i];
    nlohmann::json exams = nlohmann::json::array();
    for (const ExamBest& best : r.exams) exams.push_back(BestJson(best));
    schools.push_back({{"sName", c.schoolBtns[i]->school->sName},
                       {"exams", exams},
                       {"ordinary", ModeJson(r.ordinary)},
                       {"challenge", ModeJson(r.challenge)}});
  }
  return {{"schools", schools}, {"dailyQuizzesPlayed", c.dailyQuizzesPlayed}};
}

// The order decides when more than one is active: the game hides the menu, and the menu the
// splash.
std::string ScreenShown(const GamePlayManager& c) {
  if (c.gameUI->activeSelf()) return "game";
  if (c.menuUI->activeSelf()) return "menu";
  if (c.splashUI->activeSelf()) return "splash";
  return "none";
}

}  // namespace

void Driver::OpenExamCode(const std::string& code) { Refused(controller().OpenExamCode(code)); }

void Driver::EnterCode(const std::string& code) { Refused(app_->scene().transfer->Enter(code)); }

void Driver::Refused(const texts::Phrase& refusal) {
  impl_->codeRefusal = refusal.English();
  if (!impl_->codeRefusal.empty()) LogNotice(impl_->codeRefusal);
}

nlohmann::json Driver::Dump() {
  GamePlayManager& c = controller();
  nlohmann::json d;
  d["screen"] = ScreenShown(c);
  d["time"] = app_->world().time();
  d["frame"] = app_->world().frameCount();

  nlohmann::json stored = nlohmann::json::object();
  for (auto& [key, value] : store_->All()) stored[key] = StoreValueJson(value);
  d["store"] = stored;

  std::vector<int> signs = IslemCodes(c.selectedSigns);
  d["controller"] = {{"schoolInd", c.schoolInd},
                     {"dailyQuiz", c.dailyQuiz},
                     {"examStart", c.examStart},
                     {"solveCount", c.solveCount},
                     {"result", c.result},
                     {"selectedInd", c.selectedInd},
                     {"solvedTabelaInd", c.solvedTabelaInd},
                     {"geniusSolveTime", c.geniusSolveTime},
                     {"usedNumbers", c.usedNumbers},
                     {"usedSigns", c.usedSigns},
                     {"signCount", c.signCount},
                     {"touched", c.touched},
                     {"selectedNumberValues", c.selectedNumberValues},
                     {"selectedSigns", signs},
                     {"codedExam", c.codedExam.has_value()},
                     {"examCode", c.examCode},
                     {"bestNews", {{"newBest", c.bestNews.newBest}, {"before", BestJson(c.bestNews.before)}}},
                     {"resultCard", c.resultCard}};
  d["codeRefusal"] = impl_->codeRefusal;
  d["records"] = RecordsJson(c);
  const auto* kept = dynamic_cast<const KeptShares*>(&app_->share());
  d["shared"] = kept ? kept->texts() : std::vector<std::string>{};
  d["copied"] = kept ? kept->copied() : std::vector<std::string>{};

  d["schools"] = nlohmann::json::array();
  for (SchoolBtn* b : c.schoolBtns) d["schools"].push_back(SchoolJson(*b->school));
  d["tabelas"] = nlohmann::json::array();
  for (Tabela* t : c.tabelas) d["tabelas"].push_back(BoardJson(c, *t));

  nlohmann::json labels = nlohmann::json::object(), elements = nlohmann::json::object(),
                 animators = nlohmann::json::object();
  for (const NamedElement& n : NamedElements(c, app_->scene(), AdSkipControl(app_->ads()))) {
    elements[n.name] = {{"activeSelf", n.element->activeSelf()}, {"activeInHierarchy", n.element->activeInHierarchy()}};
    if (auto* l = n.element->Get<Label>()) labels[n.name] = l->text;
    if (auto* a = n.element->Get<Animator>(); a && !a->lastTrigger.empty()) animators[n.name] = a->lastTrigger;
  }
  // The control that keys have focused, by its name, while the focus is shown.
  const KeyFocus& focus = app_->world().focus;
  d["focus"] = nullptr;
  for (const NamedElement& n : NamedElements(c, app_->scene(), AdSkipControl(app_->ads())))
    if (focus.shown() && n.element == focus.focused()->element && d["focus"].is_null()) d["focus"] = n.name;
  d["labels"] = labels;
  d["elements"] = elements;
  d["animators"] = animators;

  d["sounds"] = nlohmann::json::array();
  if (c.makeNoise)
    for (auto& r : c.makeNoise->requests) d["sounds"].push_back({{"name", r.name}, {"variant", r.variant}});
  d["analytics"] = impl_->analyticsHits;
  d["announcements"] = nlohmann::json::array();
  for (const nlohmann::json& a : impl_->announcements) d["announcements"].push_back(a);
  return d;
}
