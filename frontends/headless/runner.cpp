#include "frontends/headless/runner.hpp"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/headless/autoplay.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/headless/script.hpp"
#include "platform/log.hpp"
#include "platform/whole_number.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the game could not start, or the bot did not complete every exam
constexpr int kExitBadInput = 2;  // bad command line, bad script, or a step that cannot be done

constexpr const char* kUsage =
    "usage: sumtrail --headless --script FILE [--data-dir DIR] [--seed N] [--reduced-motion] [--draw-every-frame] [--grayscale DIR]\n"
    "       sumtrail --headless --autoplay N [--data-dir DIR] [--seed N] [--reduced-motion] [--draw-every-frame]\n";

// Where the runner's own messages go: stderr, after the lines the game logged before them.
std::ostream& Errors() {
  WaitForLog();
  return std::cerr;
}

struct Options {
  std::string script;
  std::optional<int> autoplay;
  std::string dataDir;
  uint64_t seed = 1;
  bool reducedMotion = false;
  bool drawEveryFrame = false;
  std::string grayscaleDir;
};

template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
  std::optional<T> value = ParseWholeNumber<T>(text);
  if (!value) throw std::invalid_argument(flag + " needs a whole number, not \"" + text + "\"");
  return *value;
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
    if (i + 1 >= argc) throw std::invalid_argument("unknown or incomplete option " + arg);
    std::string value = argv[++i];
    if (arg == "--script")
      o.script = value;
    else if (arg == "--autoplay")
      o.autoplay = ParseNumber<int>(arg, value);
    else if (arg == "--data-dir")
      o.dataDir = value;
    else if (arg == "--seed")
      o.seed = ParseNumber<uint64_t>(arg, value);
    else if (arg == "--grayscale")
      o.grayscaleDir = value;
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  if (o.script.empty() == !o.autoplay) throw std::invalid_argument("give either --script FILE or --autoplay N");
  if (o.autoplay && *o.autoplay < 1) throw std::invalid_argument("--autoplay needs at least one exam");
  return o;
}

std::vector<ScriptStep> LoadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read the script " + path);
  std::stringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), path);
}

int RunScript(Driver& driver, const std::vector<ScriptStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    try {
      steps[i].run(driver);
    } catch (const std::exception& e) {
      Errors() << "sumtrail: " << DescribeStep(i, steps[i].source) << ": " << e.what() << "\n";
      return kExitBadInput;
    }
    if (driver.app().quitRequested()) {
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

  std::unique_ptr<Driver> driver;
  try {
    DriverOptions d;
    d.dataDir = options.dataDir;
    d.seed = options.seed;
    d.reducedMotion = options.reducedMotion;
    d.drawEveryFrame = options.drawEveryFrame;
    d.grayscaleDir = options.grayscaleDir;
    driver = std::make_unique<Driver>(std::move(d));
  } catch (const std::exception& e) {
    Errors() << "sumtrail: the game could not start: " << e.what() << "\n";
    return kExitFailed;
  }

  if (options.autoplay) return Autoplay(*driver, *options.autoplay, std::cout, Errors()) ? kExitOk : kExitFailed;
  return RunScript(*driver, steps);
}
