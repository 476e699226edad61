#pragma once
// Where the game and the engine report what the player should hear of (a write that failed, a
// record that could not be read) and the faults of our own code that must stop the game. The
// front end installs where the lines go: stderr on the desktop and headless, the console in the
// browser. Until one is installed, lines go to stderr.
//
// Logging never waits for the sink: a line is queued and a thread of the log hands it on, so
// that a stderr nobody reads (a full pipe) stops neither the frame nor the store's writer. When
// the queue is full a line is dropped and counted, and the count is logged once there is room.
// Where there are no threads (the browser) the sink is called at once.
#include <functional>
#include <string>

enum class LogLevel { notice, error };
using LogSink = std::function<void(LogLevel, const std::string& message)>;

// Installs `sink` for the whole process and returns the one it replaces; the lines logged
// before go to the old one.
LogSink SetLogSink(LogSink sink);

// Something went wrong and the game goes on (progress kept in memory, a fresh exam instead).
void LogNotice(const std::string& message);
// A fault that ends the game; the caller stops after it. Waits a little for the line to be out.
void LogError(const std::string& message);

// Waits until every line logged so far has reached the sink (tests, before they read it).
void WaitForLog();

// A contract of our own code that a fault elsewhere could break (the scene a builder made, the
// content compiled in): checked in every build, because going on would corrupt play or progress.
[[noreturn]] void ContractBroken(const char* condition, const char* what, const char* file, int line);
#define SUMTRAIL_CHECK(condition, what) \
  ((condition) ? static_cast<void>(0) : ContractBroken(#condition, what, __FILE__, __LINE__))
