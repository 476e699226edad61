#pragma once
// Where the game and the engine report what the player should hear of (a write that failed, a
// record that could not be read) and the faults of our own code that must stop the game. The
// front end installs where the lines go: stderr on the desktop and headless, the console in the
// browser. Until one is installed, lines go to stderr.
#include <functional>
#include <string>

enum class LogLevel { notice, error };
using LogSink = std::function<void(LogLevel, const std::string& message)>;

// Installs `sink` for the whole process and returns the one it replaces.
LogSink SetLogSink(LogSink sink);

// Something went wrong and the game goes on (progress kept in memory, a fresh exam instead).
void LogNotice(const std::string& message);
// A fault that ends the game; the caller stops after it.
void LogError(const std::string& message);

// A contract of our own code that a fault elsewhere could break (the scene a builder made, the
// content compiled in): checked in every build, because going on would corrupt play or progress.
[[noreturn]] void ContractBroken(const char* condition, const char* what, const char* file, int line);
#define SUMTRAIL_CHECK(condition, what) \
  ((condition) ? static_cast<void>(0) : ContractBroken(#condition, what, __FILE__, __LINE__))
