#pragma once
// The headless runner's scripts: {"steps": [...]}, each step checked before anything runs, so
// that a typo late in a script costs nothing (docs/headless.md lists the steps and their limits).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class Driver;

// A wait runs frames, a solve drags formulas, a screen is drawn: beyond these a script is a
// mistake, not a test.
inline constexpr double kMaxWaitSeconds = 24 * 60 * 60;  // a day of game time
inline constexpr double kMaxScreenSide = 16384;  // pixels of a screen's side
inline constexpr size_t kMaxKeysInAFrame = 16;  // keys that go down together

struct ScriptStep {
  nlohmann::json source;
  std::function<void(Driver&)> run;
};

// The steps of the script `text` read from `name`; throws std::invalid_argument naming the
// script, or the step by its index and JSON.
std::vector<ScriptStep> ParseScript(std::string_view text, const std::string& name);

// "step 3 {"tap":"playBtn"}", the step's JSON cut short when it is long.
std::string DescribeStep(size_t index, const nlohmann::json& source);
