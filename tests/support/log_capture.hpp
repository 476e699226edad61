/*
 * The constructor swaps in a sink that stores each line whatever its level, and the destructor
 * puts the earlier sink back, so nested captures must end in reverse order.
 */
#pragma once
// Collects what the game logs while it lives, in place of stderr.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log.hpp"

class LogCapture {
 public:
  LogCapture() : previous_(SetLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); })) {}
  ~LogCapture() { SetLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Has(std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }

  // Declared before previous_, so it exists before the installed sink can append.
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};
