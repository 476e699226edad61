#pragma once
// The designer content: schools and the advertising settings, loaded and checked.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/records.hpp"

struct AdSettings {
  std::string gameId;  // seven decimal digits
  bool testMode = true;
};

struct GameContent {
  std::vector<std::shared_ptr<SchoolSetup>> schools;
  AdSettings ads;
};

struct ContentResult {
  GameContent content;
  std::vector<std::string> errors;  // each names the file, the school and the field
  bool ok() const { return errors.empty(); }
};

// Parses and checks a schools file; `fileName` is used in the messages only.
ContentResult LoadContent(std::string_view json, const std::string& fileName);
ContentResult LoadContentFile(const std::string& path);
// The content compiled into the game (content/schools.json).
ContentResult LoadEmbeddedContent();
