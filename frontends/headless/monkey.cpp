#include "frontends/headless/monkey.hpp"

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "controller/game_state.hpp"
#include "frontends/common/scene_names.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/headless/invariants.hpp"
#include "frontends/headless/script.hpp"
#include "platform/random.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"
#include "rules/progress_keys.hpp"
#include "services/simulated_ads.hpp"

namespace {

using Json = nlohmann::json;

constexpr size_t kStepsShown = 24;  // the last steps printed with a fault
constexpr uint64_t kMonkeySalt = 0x6d6f6e6b6579;  // the monkey's draws apart from the game's

// Random's streams of seeds N and N + 1 are one draw apart: the monkey's own seed is drawn from
// its seed's stream, so that every seed makes other choices.
uint64_t MonkeySeed(uint64_t seed) { return Random(seed ^ kMonkeySalt).NextU64(); }

// Screens a player shows the game on: phones both ways, tablets, windows.
constexpr Vec2 kScreens[] = {{720, 1280}, {390, 844}, {844, 390}, {360, 640}, {412, 915}, {768, 1024},
                             {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}};

// The script, always whole on disk: each step goes in before the closing "]}", which is
// written again after it.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the monkey's script " + path);
    out_ << "{\"steps\": [";
    tail_ = out_.tellp();
    out_ << "\n]}\n" << std::flush;
  }
  void Add(const Json& step) {
    out_.seekp(tail_);
    out_ << (first_ ? "\n  " : ",\n  ") << step.dump();
    first_ = false;
    tail_ = out_.tellp();
    out_ << "\n]}\n" << std::flush;
  }
  void Remove() {
    out_.close();
    std::remove(path_.c_str());
  }

 private:
  std::string path_;
  std::ofstream out_;
  std::streampos tail_;
  bool first_ = true;
};

class Monkey {
 public:
  explicit Monkey(const MonkeyOptions& options)
      : options_(options), random_(MonkeySeed(options.seed)), script_(options.scriptPath) {
    DriverOptions d;
    d.seed = options.seed;
    d.reducedMotion = options.reducedMotion;
    d.frame = [this](GameApp& app, const InputState& input) {
      invariants_.Before(app);
      app.Frame(Driver::kFrame, input);
      ++frames_;
      Tally(app);
      if (fault_.empty())
        for (const std::string& f : invariants_.After(app)) fault_ += (fault_.empty() ? "" : "; ") + f;
    };
    driver_ = std::make_unique<Driver>(std::move(d));
  }

  bool Run(std::ostream& out, std::ostream& err) {
    const auto last = static_cast<int64_t>(std::llround(options_.seconds / Driver::kFrame));
    while (frames_ < last && fault_.empty()) {
      for (const Json& step : NextSteps()) {
        Take(step);
        if (!fault_.empty()) break;
      }
      if (fault_.empty() && driver_->app().quitRequested()) Take({{"restart", true}});  // the player starts it again
    }
    if (!fault_.empty()) return Report(err), false;
    script_.Remove();
    out << "monkey: seed " << options_.seed << ": " << frames_ << " frames (" << taken_
        << " steps), every invariant held; frames on each screen and panel:";
    for (const auto& [what, frames] : seen_) out << " " << what << " " << frames;
    out << "\n";
    return true;
  }

 private:
  void Take(const Json& step) {
    script_.Add(step);
    recent_.push_back(step);
    if (recent_.size() > kStepsShown) recent_.pop_front();
    ++taken_;
    faultFrame_ = frames_;
    try {
      ParseScript(Json{{"steps", {step}}}.dump(), "the monkey's step")[0].run(*driver_);
    } catch (const std::exception& e) {
      fault_ = std::string("the step could not be taken: ") + e.what();
    }
    if (step.contains("release") || step.contains("tap") || step.contains("drag") || step.contains("solve") ||
        step.contains("restart"))
      held_ = false;
    if (step.contains("press")) held_ = true;
  }

  void Report(std::ostream& err) {
    err << "monkey: seed " << options_.seed << ": a fault in step " << taken_ - 1 << " (from frame " << faultFrame_
        << "): " << fault_ << "\n"
        << "monkey: the whole run is the script " << options_.scriptPath << "; replay it with\n"
        << "  sumtrail --headless --script " << options_.scriptPath << " --seed " << options_.seed
        << (options_.reducedMotion ? " --reduced-motion" : "") << " --check\n"
        << "monkey: its last " << recent_.size() << " steps:\n{\"steps\": [";
    for (size_t i = 0; i < recent_.size(); ++i) err << (i ? ",\n  " : "\n  ") << recent_[i].dump();
    err << "\n]}\n";
  }

  // How many frames showed each screen and panel, to tell where the run went.
  void Tally(GameApp& app) {
    const GameState& g = app.state();
    auto* ads = dynamic_cast<SimulatedAdService*>(&app.ads());
    const std::pair<const char*, bool> parts[] = {
        {"splash", g.splashUI->activeSelf()},
        {"menu", g.menuUI->activeSelf()},
        {"exam", g.gameUI->activeSelf() && g.examStart},
        {"exam-end", g.gameUI->activeInHierarchy() && g.temenni->activeSelf()},
        {"graduation", g.graduateText->activeInHierarchy()},
        {"store", g.store->activeInHierarchy()},
        {"hint", g.cheatPanel->activeInHierarchy()},
        {"records", g.recordsPanel->activeInHierarchy()},
        {"exit", app.scene().controls.at("exitPanel")->activeInHierarchy()},
        {"video", ads && ads->showing()},
        {"wide", app.screen().x > app.screen().y},
        {"reduced-motion", app.world().reducedMotion},
    };
    for (const auto& [what, shown] : parts) seen_[what] += shown ? 1 : 0;
  }

  // ---- what the monkey does next ----

  GameState& c() { return driver_->state(); }
  int Below(int n) { return random_.Range(0, n); }
  bool Chance(int percent) { return Below(100) < percent; }

  std::vector<std::string> ShownControls() {
    std::vector<std::string> names;
    auto* ads = dynamic_cast<SimulatedAdService*>(&driver_->app().ads());
    for (const NamedElement& n : NamedElements(c(), driver_->app().scene(), ads ? ads->skipButton() : nullptr))
      if (n.element->activeInHierarchy() && (n.element->Get<Button>() || n.element->Get<HitArea>())) names.push_back(n.name);
    return names;
  }

  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(Below(static_cast<int>(from.size())))];
  }

  Json Point() {
    const Vec2 screen = driver_->app().screen();
    return Json::array({Below(static_cast<int>(screen.x)), Below(static_cast<int>(screen.y))});
  }

  // A control most times, anywhere on the screen otherwise.
  Json Somewhere() {
    const std::vector<std::string> controls = ShownControls();
    if (controls.empty() || Chance(35)) return Point();
    return Pick(controls);
  }

  static Json Wait(int frames) { return {{"wait", frames * double(Driver::kFrame)}}; }

  Json AnyWait() {
    if (Chance(70)) return Wait(1 + Below(10));
    if (Chance(85)) return Wait(10 + Below(50));
    return Wait(60 + Below(180));
  }

  std::vector<std::string> ShownSlots(const std::vector<ConnectLine*>& buttons) {
    std::vector<std::string> names;
    const char* field = buttons == c().numberBtns ? "numberBtns" : "signBtns";
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->element->activeInHierarchy()) names.push_back(std::string(field) + "[" + std::to_string(i) + "]");
    return names;
  }

  // Through the exam's buttons, numbers and signs in turn more often than not; through any
  // controls where there are none.
  Json Drag() {
    const std::vector<std::string> numbers = ShownSlots(c().numberBtns), signs = ShownSlots(c().signBtns);
    const std::vector<std::string> controls = ShownControls();
    if (controls.empty()) return AnyWait();
    Json targets = Json::array();
    const int hops = 2 + Below(6);
    for (int i = 0; i < hops; ++i) {
      const bool number = Chance(80) ? i % 2 == 0 : Chance(50);
      const auto& slots = number ? numbers : signs;
      targets.push_back(Pick(slots.empty() || Chance(10) ? controls : slots));
    }
    return {{"drag", targets}};
  }

  // Back pressed 2 to 5 times, 0 to 40 ms apart: presses in the same frame go down together.
  std::vector<Json> BackBurst() {
    std::vector<Json> steps;
    Json together = Json::array({"back"});
    const int presses = 2 + Below(4);
    for (int i = 1; i < presses; ++i) {
      const int gap = Below(3);  // frames: 0, 16.7 or 33.3 ms
      if (gap == 0) {
        together.push_back("back");
        continue;
      }
      steps.push_back({{"key", together}});
      if (gap > 1) steps.push_back(Wait(gap - 1));
      together = Json::array({"back"});
    }
    steps.push_back({{"key", together}});
    return steps;
  }

  Json Screen() {
    if (Chance(70)) {
      const Vec2 s = kScreens[Below(static_cast<int>(std::size(kScreens)))];
      return {{"screen", {s.x, s.y}}};
    }
    return {{"screen", {100 + Below(3900), 100 + Below(3900)}}};
  }

  bool PanelOpen() {
    auto* ads = dynamic_cast<SimulatedAdService*>(&driver_->app().ads());
    const Element* exit = driver_->app().scene().controls.at("exitPanel");
    return c().store->activeSelf() || c().cheatPanel->activeSelf() || c().recordsPanel->activeSelf() ||
           exit->activeSelf() || (ads && ads->showing());
  }

  // A solve drags a board's formula from a free hand: an exam under way, its buttons all shown,
  // nothing chained and nothing over it.
  bool CanSolve() {
    if (held_ || !c().examStart || !c().gameUI->activeSelf() || c().block->activeSelf() || PanelOpen() ||
        !c().selectedConnectLines.empty())
      return false;
    for (size_t i = 0; i < c().usedNumbers.size(); ++i)
      if (!c().numberBtns[i]->element->activeInHierarchy()) return false;
    for (size_t i = 0; i < c().usedSigns.size(); ++i)
      if (!c().signBtns[i]->element->activeInHierarchy()) return false;
    return true;
  }

  // A plain restart, or one with a school's progress set up: its exam, graduation and challenge
  // mode, and the school chosen, so that every school's screens come up.
  Json Restart() {
    if (Chance(40)) return {{"restart", true}};
    const int index = Below(static_cast<int>(c().schoolBtns.size()));
    const SchoolSetup& school = *c().schoolBtns[static_cast<size_t>(index)]->school;
    const bool finished = Chance(30);
    return {{"restart",
             {{keys::CurExam(school.sName), finished ? school.examCount : 1 + Below(std::max(1, school.examCount))},
              {keys::Finished(school.sName), finished ? 1 : 0},
              {keys::Challenge(school.sName), finished && Chance(50) ? 1 : 0},
              {keys::SchoolIndex, index}}}};
  }

  std::vector<Json> NextSteps() {
    static const std::vector<std::string_view> keys = KeyNames();
    // Exams go on to their ends, and the menu to an exam, more often than chance would have it.
    if (Chance(20) && CanSolve()) return {{{"solve", 1}}};
    if (Chance(6) && c().menuUI->activeSelf() && !PanelOpen()) return {{{"tap", "menuPlayBtn"}}};
    const int roll = Below(100);
    if (roll < 24) {
      const std::vector<std::string> controls = ShownControls();
      if (!controls.empty()) return {{{"tap", Pick(controls)}}};
      return {AnyWait()};
    }
    if (roll < 29) return {{{"press", Point()}}, {{"release", true}}};
    if (roll < 38) return {{{"press", Somewhere()}}};
    if (roll < 50) return {{{"move", Somewhere()}}};
    if (roll < 56) return {held_ ? Json{{"release", true}} : AnyWait()};
    if (roll < 65) return {Drag()};
    if (roll < 73) return {{{"key", std::string(Pick(keys))}}};
    if (roll < 76) return BackBurst();
    if (roll < 78) return {Screen()};
    if (roll < 84) return {CanSolve() ? Json{{"solve", 1}} : AnyWait()};
    if (roll < 85) return {Restart()};
    return {AnyWait()};
  }

  MonkeyOptions options_;
  Random random_;
  ScriptFile script_;
  std::unique_ptr<Driver> driver_;
  Invariants invariants_;
  int64_t frames_ = 0;
  int64_t faultFrame_ = 0;
  size_t taken_ = 0;
  bool held_ = false;
  std::string fault_;
  std::deque<Json> recent_;
  std::map<std::string, int64_t> seen_;
};

}  // namespace

bool RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
  return Monkey(options).Run(out, err);
}
