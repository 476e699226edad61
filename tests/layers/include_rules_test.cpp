// Every #include "..." of the source tree against the layer table in layers.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string name;
  std::vector<std::string> folders;
  std::set<std::string> mayInclude;  // "*" for any layer
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Splits each line at the bar. For example, "store platform/sqlite | engine" becomes the layer
// store with the folder platform/sqlite and leave to include engine.
std::vector<Layer> ReadLayers(const fs::path& table) {
  std::ifstream in(table);
  std::vector<Layer> layers;
  for (std::string line; std::getline(in, line);) {
    // With no # in the line, find returns npos and substr keeps the whole line; the same holds for
    // the bar below.
    line = line.substr(0, line.find('#'));
    const size_t bar = line.find('|');
    const std::vector<std::string> left = Words(line.substr(0, bar));
    if (left.empty()) continue;
    Layer layer{left[0], {left.begin() + 1, left.end()}, {}};
    // Needed because npos + 1 wraps to 0, which would read the whole line again as allowed layers.
    if (bar != std::string::npos)
      for (const std::string& w : Words(line.substr(bar + 1))) layer.mayInclude.insert(w);
    layers.push_back(layer);
  }
  return layers;
}

class IncludeRules {
 public:
  IncludeRules(fs::path root, std::vector<Layer> layers) : root_(std::move(root)), layers_(std::move(layers)) {}

  // One message per folder of the table that does not exist, file in no layer and forbidden include.
  std::vector<std::string> Violations() const {
    // Messages about the table come first, then those about files by sorted path, a fixed order
    // that lets the tests compare the full list.
    std::vector<std::string> out;
    for (const Layer& l : layers_)
      for (const std::string& f : l.folders)
        if (!fs::is_directory(root_ / f)) out.push_back("layers.txt: " + l.name + " names no folder " + f);
    for (const std::string& file : SourceFiles()) Check(file, out);
    return out;
  }

 private:
  // The layer of a file by its longest matching folder, or null.
  const Layer* LayerOf(const std::string& file) const {
    // platform/sqlite/store.cpp matches both platform (8 characters) and platform/sqlite (15), so
    // the longer one wins. The added slash keeps a folder rules from claiming rules_old/a.cpp.
    const Layer* best = nullptr;
    size_t bestLength = 0;
    for (const Layer& l : layers_)
      for (const std::string& f : l.folders)
        if (file.rfind(f + "/", 0) == 0 && f.size() > bestLength) {
          best = &l;
          bestLength = f.size();
        }
    return best;
  }

  // Source files relative to the root, build trees and hidden folders left out.
  std::vector<std::string> SourceFiles() const {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path& p = it->path();
      if (it->is_directory()) {
        const std::string name = p.filename().string();
        // Has to be called while the iterator stands on the folder, before it steps inside. A
        // CMakeCache.txt marks a build tree whatever its name.
        if (name[0] == '.' || name == "node_modules" || fs::exists(p / "CMakeCache.txt")) it.disable_recursion_pending();
        continue;
      }
      const std::string ext = p.extension().string();
      // The generic form has forward slashes on each platform, to match the table's folders.
      if (ext == ".cpp" || ext == ".hpp" || ext == ".h") files.push_back(fs::relative(p, root_).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // Where a quoted include is found, as the compiler looks: beside the file, then the include
  // folders that the CMake lists set (the root; tests/ for the tests). Empty when it is not a
  // file of the tree (a generated header).
  std::string Resolve(const std::string& file, const std::string& include) const {
    for (const fs::path& dir : {fs::path(file).parent_path(), fs::path(), fs::path("tests")}) {
      // Folds away .. steps, so game/../rules/a.hpp turns into rules/a.hpp and LayerOf can match
      // it by prefix.
      const fs::path candidate = (dir / include).lexically_normal();
      if (fs::is_regular_file(root_ / candidate)) return candidate.generic_string();
    }
    return "";
  }

  void Check(const std::string& file, std::vector<std::string>& out) const {
    const Layer* from = LayerOf(file);
    // Without a layer there are no rules to apply, so the includes of such a file are not read.
    if (!from) {
      out.push_back(file + " is in no layer of layers.txt");
      return;
    }
    // Allows blanks around the # and captures the text between the quotes; includes in angle
    // brackets do not match.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(root_ / file);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      // Counted before the skip below, so the number reported is the real line, from 1.
      ++lineNumber;
      std::smatch m;
      if (!std::regex_search(line, m, includeLine)) continue;
      const std::string target = Resolve(file, m[1]);
      const Layer* to = target.empty() ? nullptr : LayerOf(target);
      // An include passes when its target is not found in the tree or is in no layer, when it
      // stays within its own layer, or when the table allows it by * or by name.
      if (!to || to == from || from->mayInclude.count("*") || from->mayInclude.count(to->name)) continue;
      out.push_back(file + ":" + std::to_string(lineNumber) + " includes " + target + ": " + from->name +
                    " may not include " + to->name);
    }
  }

  fs::path root_;
  std::vector<Layer> layers_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(IncludeRules, SourceTreeKeepsItsLayers) {
  const fs::path root = SUMTRAIL_SOURCE_DIR;
  const std::vector<Layer> layers = ReadLayers(root / "layers.txt");
  // A table that can't be opened yields no layers; stopping here avoids one stray-file message for
  // each source.
  ASSERT_FALSE(layers.empty());
  const std::vector<std::string> violations = IncludeRules(root, layers).Violations();
  EXPECT_TRUE(violations.empty()) << Joined(violations);
}

class IncludeRulesFixture : public TempDirTest {
 protected:
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((dir_ / file).parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the rules read it.
    std::ofstream(dir_ / file) << text;
  }
  std::vector<std::string> Violations() { return IncludeRules(dir_, ReadLayers(dir_ / "layers.txt")).Violations(); }
};

TEST_F(IncludeRulesFixture, ReportsEachForbiddenIncludeAndStrayFile) {
  Write("layers.txt",
        "# layer folders | may include\n"
        "engine platform |\n"
        "store platform/sqlite | engine\n"
        "rules rules | engine\n"
        "game game | engine rules  # a comment\n");
  Write("platform/world.hpp", "#pragma once\n");
  Write("platform/sqlite/store.cpp", "#include \"platform/world.hpp\"\n");
  // The generated header resolves to no file and <vector> is not quoted, so neither is reported.
  Write("rules/islem.hpp", "#include \"platform/world.hpp\"\n#include \"generated.hpp\"\n#include <vector>\n");
  // islem.hpp is found beside the including file and so stays in rules; the blank line and odd
  // spacing test the line count and the pattern.
  Write("rules/enumeration.cpp", "#include \"islem.hpp\"\n\n  #  include \"game/manager.hpp\"\n");
  Write("game/manager.hpp", "#include \"rules/islem.hpp\"\n#include \"platform/sqlite/store.cpp\"\n");
  Write("platform/renderer.cpp", "#include \"platform/sqlite/store.cpp\"\n");
  Write("tools/tool.cpp", "\n");
  // Marks build as a build tree; without it id.cpp would be listed as a stray file.
  Write("build/CMakeCache.txt", "");
  Write("build/CMakeFiles/id.cpp", "#include \"game/manager.hpp\"\n");
  EXPECT_EQ(Violations(), (std::vector<std::string>{
                              "game/manager.hpp:2 includes platform/sqlite/store.cpp: game may not include store",
                              "platform/renderer.cpp:1 includes platform/sqlite/store.cpp: engine may not include store",
                              "rules/enumeration.cpp:3 includes game/manager.hpp: rules may not include game",
                              "tools/tool.cpp is in no layer of layers.txt",
                          }));
}

TEST_F(IncludeRulesFixture, ReportsFoldersTheTableNamesButTheTreeLacks) {
  Write("layers.txt", "engine platform |\nrules rules ruels | engine\n");
  Write("platform/world.hpp", "\n");
  Write("rules/islem.hpp", "#include \"platform/world.hpp\"\n");
  // The missing folder is reported while rules itself is still checked, and its include of engine
  // passes.
  EXPECT_EQ(Violations(), (std::vector<std::string>{"layers.txt: rules names no folder ruels"}));
}

}  // namespace
