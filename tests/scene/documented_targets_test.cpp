// Every target that docs/headless.md names resolves in a running game, and every part it names
// after a dot belongs to some target.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controller/game_play_manager.hpp"
#include "frontends/headless/driver.hpp"

namespace {

std::string Section(const std::string& text, const std::string& heading) {
  const size_t start = text.find("\n## " + heading + "\n");
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n## ", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The names in backticks that look like targets ("playBtn", "numberBtns[i]", ".formulBtn").
// A table row's other cells describe its first, so only the first cell counts.
std::set<std::string> NamesIn(const std::string& section) {
  static const std::regex quoted("`([^`]+)`");
  static const std::regex nameLike(R"(\.?[A-Za-z][A-Za-z0-9]*(\[(i|\d+)\])?(\.[A-Za-z]+)?)");
  std::set<std::string> names;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("|", 0) == 0) line = line.substr(0, line.find('|', 1));
    for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) {
      const std::string name = (*m)[1];
      if (std::regex_match(name, nameLike)) names.insert(name);
    }
  }
  return names;
}

TEST(DocumentedTargets, EveryTargetThatTheDocumentNamesResolves) {
  std::ifstream in(SUMTRAIL_SOURCE_DIR "/docs/headless.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::set<std::string> names = NamesIn(Section(text.str(), "Targets"));
  // The section speaks of the dump's keys too; those are not targets.
  const std::set<std::string> dumpKeys = NamesIn(Section(text.str(), "State dump"));
  ASSERT_GT(names.size(), 40u);

  // An exam under way with the hint panel open: the boards of the exam and the board the
  // panel sells a hint for exist only then.
  Driver driver(DriverOptions{});
  driver.Wait(4);
  driver.Tap("menuPlayBtn");
  driver.Wait(2);
  ASSERT_FALSE(driver.controller().tabelas.empty());
  driver.controller().CheatBtnClicked(driver.controller().tabelas[0]);
  driver.Frames(1);

  const nlohmann::json dump = driver.Dump();
  std::vector<std::string> resolved;
  for (const auto& element : dump["elements"].items()) resolved.push_back(element.key());
  for (std::string name : names) {
    if (dumpKeys.count(name)) continue;
    if (name[0] == '.') {
      const bool some = std::any_of(resolved.begin(), resolved.end(), [&](const std::string& r) {
        return r.size() > name.size() && r.compare(r.size() - name.size(), name.size(), name) == 0;
      });
      EXPECT_TRUE(some) << "no target has the part " << name;
      continue;
    }
    if (const size_t i = name.find("[i]"); i != std::string::npos) name.replace(i, 3, "[0]");
    EXPECT_NO_THROW(driver.Resolve(name)) << name;
  }
}

}  // namespace
