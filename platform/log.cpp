/*
 * Sends each message to one process-wide sink under one lock; SetLogSink swaps the sink under the
 * same lock, so a swap waits for a line in progress on another thread.
 */
#include "platform/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {
void ToStderr(LogLevel, const std::string& message) { std::fprintf(stderr, "sumtrail: %s\n", message.c_str()); }

LogSink& Sink() {
  static LogSink sink = ToStderr;
  return sink;
}

// The store's writer thread reports through the sink too: one line at a time.
std::recursive_mutex& SinkMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void Write(LogLevel level, const std::string& message) {
  // The mutex is recursive so that a sink which itself logs does not deadlock on its own thread.
  std::lock_guard lock(SinkMutex());
  Sink()(level, message);
}
}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  // An empty sink becomes ToStderr, so Write has a target to call.
  return std::exchange(Sink(), sink ? std::move(sink) : LogSink(ToStderr));
}

void LogNotice(const std::string& message) { Write(LogLevel::notice, message); }

void LogError(const std::string& message) { Write(LogLevel::error, message); }

void ContractBroken(const char* condition, const char* what, const char* file, int line) {
  LogError(std::string(what) + " (" + condition + " failed at " + file + ":" + std::to_string(line) + ")");
  std::abort();
}
