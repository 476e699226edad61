#include "frontends/headless/script.hpp"

#include <climits>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "content/catalogues.hpp"
#include "rules/limits.hpp"
#include "frontends/headless/driver.hpp"
#include "platform/input.hpp"
#include "platform/json_text.hpp"
#include "platform/quoted_text.hpp"
#include "platform/store.hpp"

namespace {

// No exam has more boards than the exam screen's rows hold.
constexpr int64_t kMaxSolveCount = kBoardRows * kBoardsPerRow;
// A message quotes a step whole only while it stays readable.
constexpr size_t kQuotedStepLength = 200;

// The state is made whole before the file is opened, so that a dump that fails leaves an earlier
// file as it was. A text of the game that is not valid UTF-8 shows U+FFFD where it is broken.
void WriteDump(Driver& driver, const std::string& path) {
  const std::string text = driver.Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::ofstream out(path);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// `what` completes the message, as in "needs a target name". An empty string is refused like a
// wrong type.
std::string RequireString(const nlohmann::json& v, const char* what) {
  if (!v.is_string() || v.get<std::string>().empty()) throw std::invalid_argument(std::string("needs ") + what);
  return v.get<std::string>();
}

// A step whose value is one string, handed to a Driver operation.
std::function<void(Driver&)> WithText(void (Driver::*operation)(const std::string&), std::string text) {
  // The closure owns its text, so it does not depend on the parsed JSON staying alive.
  return [operation, text = std::move(text)](Driver& d) { (d.*operation)(text); };
}

float WaitSeconds(const nlohmann::json& v) {
  // The range is tested on the double, before narrowing to float. The negated form also refuses a
  // NaN.
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxWaitSeconds))
    throw std::invalid_argument("wait needs a number of seconds, 0 to " + std::to_string(int(kMaxWaitSeconds)) +
                                " (a day)");
  return v.get<float>();
}

int SolveCount(const nlohmann::json& v) {
  // The JSON library stores a parsed non-negative integer as unsigned. Comparing it as such keeps
  // a value above the int64_t range from turning negative. A number written 3.0 is a float and is
  // refused.
  bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() >= 1 && v.get<uint64_t>() <= uint64_t(kMaxSolveCount)
                                        : v.is_number_integer() && v.get<int64_t>() >= 1 &&
                                              v.get<int64_t>() <= kMaxSolveCount;
  if (!inRange)
    throw std::invalid_argument("solve needs a board count, 1 to " + std::to_string(kMaxSolveCount) +
                                " (the boards of an exam)");
  return static_cast<int>(v.get<int64_t>());
}

// A screen's size in CSS or window pixels: [width, height], each 1 to kMaxScreenSide.
Vec2 ScreenSize(const nlohmann::json& v) {
  auto side = [](const nlohmann::json& n) { return n.is_number() && n.get<double>() >= 1 && n.get<double>() <= kMaxScreenSide; };
  if (!v.is_array() || v.size() != 2 || !side(v[0]) || !side(v[1]))
    throw std::invalid_argument("screen needs [width, height], each 1 to " + std::to_string(int(kMaxScreenSide)));
  return {v[0].get<float>(), v[1].get<float>()};
}

// A point of the logical screen: [x, y], each within a screen's side of its origin.
Vec2 ScreenPoint(const nlohmann::json& v) {
  auto coordinate = [](const nlohmann::json& n) {
    return n.is_number() && std::fabs(n.get<double>()) <= kMaxScreenSide;
  };
  if (!v.is_array() || v.size() != 2 || !coordinate(v[0]) || !coordinate(v[1]))
    throw std::invalid_argument("needs a target name or a point [x, y], each -" + std::to_string(int(kMaxScreenSide)) +
                                " to " + std::to_string(int(kMaxScreenSide)));
  return {v[0].get<float>(), v[1].get<float>()};
}

// A step that goes to a target by name or to a point of the screen.
std::function<void(Driver&)> ToTargetOrPoint(void (Driver::*toTarget)(const std::string&), void (Driver::*toPoint)(Vec2),
                                             const nlohmann::json& v) {
  if (v.is_string()) return WithText(toTarget, RequireString(v, "a target name"));
  return [toPoint, point = ScreenPoint(v)](Driver& d) { (d.*toPoint)(point); };
}

std::string KeyName(const nlohmann::json& v) {
  std::string key = RequireString(v, "a key name, or a list of them");
  if (!KeyNamed(key)) throw std::invalid_argument("unknown key \"" + key + "\"");
  return key;
}

// Keys to store before a restart: {"KEY": whole number or text, ...}.
KeyValueStore::Batch StoredKeys(const nlohmann::json& v) {
  KeyValueStore::Batch batch;
  for (const auto& [key, value] : v.items()) {
    if (key.empty()) throw std::invalid_argument("restart's stored keys need names");
    if (value.is_string())
      batch.push_back({key, value.get<std::string>()});
    else if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX)
      batch.push_back({key, static_cast<int32_t>(value.get<int64_t>())});
    else
      throw std::invalid_argument("restart's stored key \"" + key + "\" needs a 32-bit whole number or a text");
  }
  return batch;
}

// A language that the game has a catalogue of ("de", "pt-BR", "pt", "xx-pseudo") or English.
std::string LanguageCode(const nlohmann::json& v) {
  const std::string code = RequireString(v, "a language code");
  if (!EmbeddedLanguageFor(code)) throw std::invalid_argument("the game has no words in the language " + Quoted(code));
  return code;
}

std::function<void(Driver&)> ParseAction(const std::string& kind, const nlohmann::json& v) {
  if (kind == "wait") return [seconds = WaitSeconds(v)](Driver& d) { d.Wait(seconds); };
  if (kind == "tap") return WithText(&Driver::Tap, RequireString(v, "a target name"));
  if (kind == "press") return ToTargetOrPoint(&Driver::Press, &Driver::PressAt, v);
  if (kind == "move") return ToTargetOrPoint(&Driver::Move, &Driver::MoveTo, v);
  if (kind == "restart" && v.is_object()) return [stored = StoredKeys(v)](Driver& d) { d.Restart(stored); };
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
    if (!v.is_array()) return WithText(&Driver::Key, KeyName(v));
    if (v.empty() || v.size() > kMaxKeysInAFrame)
      throw std::invalid_argument("key needs a key name or a list of 1 to " + std::to_string(kMaxKeysInAFrame));
    std::vector<std::string> keys;
    for (auto& k : v) keys.push_back(KeyName(k));
    return [keys = std::move(keys)](Driver& d) { d.Keys(keys); };
  }
  if (kind == "solve") return [count = SolveCount(v)](Driver& d) { d.Solve(count); };
  if (kind == "exam") return WithText(&Driver::OpenExamCode, RequireString(v, "an exam code"));
  if (kind == "code") return WithText(&Driver::EnterCode, RequireString(v, "a code"));
  if (kind == "lang") return WithText(&Driver::SetLanguage, LanguageCode(v));
  if (kind == "screen") return [window = ScreenSize(v)](Driver& d) { d.FitScreen(window); };
  if (kind == "shot") return WithText(&Driver::Shot, RequireString(v, "a file name"));
  if (kind == "windowShot") return WithText(&Driver::WindowShot, RequireString(v, "a file name"));
  if (kind == "dump") return [path = RequireString(v, "a file name")](Driver& d) { WriteDump(d, path); };
  throw std::invalid_argument("unknown step \"" + kind + "\"");
}

ScriptStep ParseStep(const nlohmann::json& source) {
  // The library's objects iterate in key order, not as written, so two keys in one step would have
  // no dependable order.
  if (!source.is_object() || source.size() != 1) throw std::invalid_argument("a step is an object with exactly one key");
  return {source, ParseAction(source.begin().key(), source.begin().value())};
}

}  // namespace

std::string DescribeStep(size_t index, const nlohmann::json& source) {
  std::string text = source.dump();
  if (text.size() > kQuotedStepLength) text = std::string(CutAtCharacter(text, kQuotedStepLength)) + "...";
  return "step " + std::to_string(index) + " " + text;
}

// All or nothing: the first bad step throws and no list is returned. An empty "steps" gives an
// empty list.
std::vector<ScriptStep> ParseScript(std::string_view text, const std::string& name) {
  std::string malformed;
  std::optional<nlohmann::json> script = ParseJsonText(text, malformed);
  if (!script) throw std::invalid_argument("the script " + name + " is not valid JSON: " + malformed);
  // On a value that is not an object, find gives end(), so searching before the type test does no
  // harm.
  auto list = script->find("steps");
  if (!script->is_object() || list == script->end() || !list->is_array())
    throw std::invalid_argument("the script " + name + " needs {\"steps\": [...]}");
  std::vector<ScriptStep> steps;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& source = (*list)[i];
    try {
      steps.push_back(ParseStep(source));
    } catch (const std::exception& e) {
      // Whatever exception a check or the JSON library raised, the caller gets an invalid_argument
      // with the step's position, counted from 0.
      throw std::invalid_argument(DescribeStep(i, source) + ": " + e.what());
    }
  }
  return steps;
}
