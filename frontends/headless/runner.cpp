#include "frontends/headless/runner.hpp"

#include <charconv>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/headless/autoplay.hpp"
#include "frontends/headless/driver.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the game could not start, or the bot did not complete every exam
constexpr int kExitBadInput = 2;  // bad command line, bad script, or a step that cannot be done

constexpr const char* kUsage =
    "usage: sumtrail --headless --script FILE [--data-dir DIR] [--seed N]\n"
    "       sumtrail --headless --autoplay N [--data-dir DIR] [--seed N]\n";

struct Options {
  std::string script;
  std::optional<int> autoplay;
  std::string dataDir;
  uint64_t seed = 1;
};

template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument(flag + " needs a whole number, not \"" + text + "\"");
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--headless") continue;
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
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  if (o.script.empty() == !o.autoplay) throw std::invalid_argument("give either --script FILE or --autoplay N");
  if (o.autoplay && *o.autoplay < 1) throw std::invalid_argument("--autoplay needs at least one exam");
  return o;
}

void WriteDump(Driver& driver, const std::string& path) {
  std::ofstream out(path);
  out << driver.Dump().dump(2) << "\n";
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// One script step, checked before anything runs so that a typo late in a script costs nothing.
struct Step {
  nlohmann::json source;
  std::function<void(Driver&)> run;
};

std::string Describe(size_t index, const nlohmann::json& source) {
  return "step " + std::to_string(index) + " " + source.dump();
}

std::string RequireString(const nlohmann::json& v, const char* what) {
  if (!v.is_string() || v.get<std::string>().empty()) throw std::invalid_argument(std::string("needs ") + what);
  return v.get<std::string>();
}

// A step whose value is one string, handed to a Driver operation.
std::function<void(Driver&)> WithText(void (Driver::*operation)(const std::string&), std::string text) {
  return [operation, text = std::move(text)](Driver& d) { (d.*operation)(text); };
}

std::function<void(Driver&)> ParseAction(const std::string& kind, const nlohmann::json& v) {
  if (kind == "wait") {
    if (!v.is_number() || v.get<double>() < 0) throw std::invalid_argument("wait needs a number of seconds, 0 or more");
    return [seconds = v.get<float>()](Driver& d) { d.Wait(seconds); };
  }
  if (kind == "tap") return WithText(&Driver::Tap, RequireString(v, "a target name"));
  if (kind == "press") return WithText(&Driver::Press, RequireString(v, "a target name"));
  if (kind == "move") return WithText(&Driver::Move, RequireString(v, "a target name"));
  if (kind == "release" || kind == "restart") {
    if (v != true) throw std::invalid_argument(kind + " needs the value true");
    if (kind == "release") return [](Driver& d) { d.Release(); };
    return [](Driver& d) { d.Restart(); };
  }
  if (kind == "drag") {
    if (!v.is_array() || v.empty()) throw std::invalid_argument("drag needs a list of target names");
    std::vector<std::string> targets;
    for (auto& t : v) targets.push_back(RequireString(t, "target names"));
    return [targets = std::move(targets)](Driver& d) { d.Drag(targets); };
  }
  if (kind == "key") {
    std::string key = RequireString(v, "\"back\" or \"a\"");
    if (key != "back" && key != "a") throw std::invalid_argument("key needs \"back\" or \"a\"");
    return WithText(&Driver::Key, std::move(key));
  }
  if (kind == "solve") {
    if (!v.is_number_integer() || v.get<int>() < 1) throw std::invalid_argument("solve needs a board count, 1 or more");
    return [count = v.get<int>()](Driver& d) { d.Solve(count); };
  }
  if (kind == "shot") return WithText(&Driver::Shot, RequireString(v, "a file name"));
  if (kind == "dump") return [path = RequireString(v, "a file name")](Driver& d) { WriteDump(d, path); };
  throw std::invalid_argument("unknown step \"" + kind + "\"");
}

Step ParseStep(const nlohmann::json& source) {
  if (!source.is_object() || source.size() != 1) throw std::invalid_argument("a step is an object with exactly one key");
  return {source, ParseAction(source.begin().key(), source.begin().value())};
}

std::vector<Step> LoadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::invalid_argument("cannot read the script " + path);
  nlohmann::json script = nlohmann::json::parse(in, nullptr, false);
  if (script.is_discarded()) throw std::invalid_argument("the script " + path + " is not valid JSON");
  if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array())
    throw std::invalid_argument("the script " + path + " needs {\"steps\": [...]}");
  std::vector<Step> steps;
  for (size_t i = 0; i < script["steps"].size(); ++i) {
    const nlohmann::json& source = script["steps"][i];
    try {
      steps.push_back(ParseStep(source));
    } catch (const std::exception& e) {
      throw std::invalid_argument(Describe(i, source) + ": " + e.what());
    }
  }
  return steps;
}

int RunScript(Driver& driver, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    try {
      steps[i].run(driver);
    } catch (const std::exception& e) {
      std::cerr << "sumtrail: " << Describe(i, steps[i].source) << ": " << e.what() << "\n";
      return kExitBadInput;
    }
    if (driver.app().quitRequested()) {
      // The player quit through the exit panel: the game is over, as it would be on a phone.
      if (i + 1 < steps.size())
        std::cerr << "sumtrail: the game quit at " << Describe(i, steps[i].source) << "; the later steps did not run\n";
      return kExitOk;
    }
  }
  return kExitOk;
}

}  // namespace

int RunHeadless(int argc, char** argv) {
  Options options;
  std::vector<Step> steps;
  try {
    options = ParseOptions(argc, argv);
    if (!options.script.empty()) steps = LoadScript(options.script);
  } catch (const std::exception& e) {
    std::cerr << "sumtrail: " << e.what() << "\n" << kUsage;
    return kExitBadInput;
  }

  std::unique_ptr<Driver> driver;
  try {
    DriverOptions d;
    d.dataDir = options.dataDir;
    d.seed = options.seed;
    driver = std::make_unique<Driver>(std::move(d));
  } catch (const std::exception& e) {
    std::cerr << "sumtrail: the game could not start: " << e.what() << "\n";
    return kExitFailed;
  }

  if (options.autoplay) return Autoplay(*driver, *options.autoplay, std::cout, std::cerr) ? kExitOk : kExitFailed;
  return RunScript(*driver, steps);
}
