#include "frontends/headless/runner.hpp"

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/catalogues.hpp"
#include "frontends/headless/autoplay.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/headless/invariants.hpp"
#include "frontends/headless/monkey.hpp"
#include "frontends/headless/script.hpp"
#include "platform/bounded_file.hpp"
#include "platform/log.hpp"
#include "platform/quoted_text.hpp"
#include "rules/limits.hpp"
#include "platform/whole_number.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the game could not start, the bot did not complete every exam, or an invariant broke
constexpr int kExitBadInput = 2;  // bad command line, bad script, or a step that cannot be done

constexpr const char* kUsage =
    "usage: sumtrail --headless --script FILE [--data-dir DIR] [--seed N] [--reduced-motion] [--lang CODE] [--draw-every-frame] [--grayscale DIR] [--check]\n"
    "       sumtrail --headless --autoplay N [--data-dir DIR] [--seed N] [--reduced-motion] [--lang CODE] [--draw-every-frame]\n"
    "       sumtrail --headless --monkey SECONDS [--seed N] [--reduced-motion]\n";

// Where the runner's own messages go: stderr, after the lines the game logged before them.
std::ostream& Errors() {
  WaitForLog();
  return std::cerr;
}

struct Options {
  std::string script;
  std::optional<int> autoplay;
  std::optional<int> monkey;  // seconds of game time
  bool check = false;
  std::string dataDir;
  uint64_t seed = 1;
  bool reducedMotion = false;
  std::string language;
  bool drawEveryFrame = false;
  std::string grayscaleDir;
};

template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
  std::optional<T> value = ParseWholeNumber<T>(text);
  if (!value) throw std::invalid_argument(flag + " needs a whole number, not " + Quoted(text));
  return *value;
}

std::string LanguageOption(const std::string& code) {
  if (!EmbeddedLanguageFor(code)) throw std::invalid_argument("--lang: the game has no words in " + Quoted(code));
  return code;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--headless") continue;
    if (arg == "--reduced-motion") {
      o.reducedMotion = true;
      continue;
    }
    if (arg == "--draw-every-frame") {
      o.drawEveryFrame = true;
      continue;
    }
    if (arg == "--check") {
      o.check = true;
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument("unknown or incomplete option " + arg);
    std::string value = argv[++i];
    if (arg == "--script")
      o.script = value;
    else if (arg == "--autoplay")
      o.autoplay = ParseNumber<int>(arg, value);
    else if (arg == "--monkey")
      o.monkey = ParseNumber<int>(arg, value);
    else if (arg == "--data-dir")
      o.dataDir = value;
    else if (arg == "--seed")
      o.seed = ParseNumber<uint64_t>(arg, value);
    else if (arg == "--grayscale")
      o.grayscaleDir = value;
    else if (arg == "--lang")
      o.language = LanguageOption(value);
    else
      throw std::invalid_argument("unknown option " + Quoted(arg));
  }
  if (int(!o.script.empty()) + int(o.autoplay.has_value()) + int(o.monkey.has_value()) != 1)
    throw std::invalid_argument("give one of --script FILE, --autoplay N and --monkey SECONDS");
  if (o.autoplay && *o.autoplay < 1) throw std::invalid_argument("--autoplay needs at least one exam");
  if (o.monkey && *o.monkey < 1) throw std::invalid_argument("--monkey needs at least one second");
  if (o.check && o.script.empty()) throw std::invalid_argument("--check goes with --script");
  if (o.monkey && (!o.dataDir.empty() || o.drawEveryFrame || !o.grayscaleDir.empty() || !o.language.empty()))
    throw std::invalid_argument("--monkey takes only --seed and --reduced-motion");
  return o;
}

std::vector<ScriptStep> LoadScript(const std::string& path) {
  std::string error;
  std::optional<std::string> text = ReadBoundedFile(path, kMaxScriptFileBytes, error);
  if (!text) throw std::invalid_argument("the script " + path + " " + error);
  return ParseScript(*text, path);
}

bool RestartsNext(const std::vector<ScriptStep>& steps, size_t i) {
  return i + 1 < steps.size() && steps[i + 1].source.contains("restart");
}

// `faults`: what the invariants found in the frames run so far, when they are checked (--check).
int RunScript(Driver& driver, const std::vector<ScriptStep>& steps, const std::vector<std::string>& faults) {
  for (size_t i = 0; i < steps.size(); ++i) {
    try {
      steps[i].run(driver);
    } catch (const std::exception& e) {
      Errors() << "sumtrail: " << DescribeStep(i, steps[i].source) << ": " << e.what() << "\n";
      return kExitBadInput;
    }
    if (!faults.empty()) {
      for (const std::string& fault : faults) Errors() << "sumtrail: " << DescribeStep(i, steps[i].source) << ": " << fault << "\n";
      return kExitFailed;
    }
    // A player who quit and starts the game again goes on.
    if (driver.app().quitRequested() && !RestartsNext(steps, i)) {
      // The player quit through the exit panel: the game is over, as it would be on a phone.
      if (i + 1 < steps.size())
        Errors() << "sumtrail: the game quit at " << DescribeStep(i, steps[i].source) << "; the later steps did not run\n";
      return kExitOk;
    }
  }
  return kExitOk;
}

}  // namespace

int RunHeadless(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help") {
      std::cout << kUsage;
      return kExitOk;
    }
  Options options;
  std::vector<ScriptStep> steps;
  try {
    options = ParseOptions(argc, argv);
    if (!options.script.empty()) steps = LoadScript(options.script);
  } catch (const std::exception& e) {
    Errors() << "sumtrail: " << e.what() << "\n" << kUsage;
    return kExitBadInput;
  }

  if (options.monkey) {
    MonkeyOptions m;
    m.seconds = *options.monkey;
    m.seed = options.seed;
    m.reducedMotion = options.reducedMotion;
    m.scriptPath = "monkey-" + std::to_string(options.seed) + ".json";
    try {
      return RunMonkey(m, std::cout, Errors()) ? kExitOk : kExitFailed;
    } catch (const std::exception& e) {
      Errors() << "sumtrail: the monkey could not run: " << e.what() << "\n";
      return kExitFailed;
    }
  }

  Invariants invariants;
  std::vector<std::string> faults;
  std::unique_ptr<Driver> driver;
  try {
    DriverOptions d;
    if (options.check)
      d.frame = [&](GameApp& app, const InputState& input) {
        invariants.Before(app);
        app.Frame(Driver::kFrame, input);
        if (faults.empty()) faults = invariants.After(app);
      };
    d.dataDir = options.dataDir;
    d.seed = options.seed;
    d.reducedMotion = options.reducedMotion;
    d.language = options.language;
    d.drawEveryFrame = options.drawEveryFrame;
    d.grayscaleDir = options.grayscaleDir;
    driver = std::make_unique<Driver>(std::move(d));
  } catch (const std::exception& e) {
    Errors() << "sumtrail: the game could not start: " << e.what() << "\n";
    return kExitFailed;
  }

  if (options.autoplay) return Autoplay(*driver, *options.autoplay, std::cout, Errors()) ? kExitOk : kExitFailed;
  return RunScript(*driver, steps, faults);
}
