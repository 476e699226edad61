#include "platform/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
void ToStderr(LogLevel, const std::string& message) { std::fprintf(stderr, "sumtrail: %s\n", message.c_str()); }

LogSink& Sink() {
  static LogSink sink = ToStderr;
  return sink;
}
}  // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), sink ? std::move(sink) : LogSink(ToStderr)); }

void LogNotice(const std::string& message) { Sink()(LogLevel::notice, message); }

void LogError(const std::string& message) { Sink()(LogLevel::error, message); }

void ContractBroken(const char* condition, const char* what, const char* file, int line) {
  LogError(std::string(what) + " (" + condition + " failed at " + file + ":" + std::to_string(line) + ")");
  std::abort();
}
