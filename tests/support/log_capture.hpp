#pragma once
// Collects what the game logs while it lives, in place of stderr. The log hands lines on from a
// thread of its own, so what was logged is read after the log has caught up.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log.hpp"

class LogCapture {
 public:
  LogCapture() : previous_(SetLogSink([this](LogLevel, const std::string& line) { lines_.push_back(line); })) {}
  ~LogCapture() { SetLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line logged so far.
  const std::vector<std::string>& lines() const {
    WaitForLog();
    return lines_;
  }
  bool Has(std::string_view part) const {
    return std::any_of(lines().begin(), lines().end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

// A sink that takes its first line and then stops, as stderr does when it is a pipe nobody
// reads, until released.
class StuckLog {
 public:
  StuckLog()
      : previous_(SetLogSink([this](LogLevel, const std::string& line) {
          std::unique_lock lock(mutex_);
          lines_.push_back(line);
          changed_.notify_all();
          changed_.wait(lock, [this] { return released_; });
        })) {}
  ~StuckLog() {
    Release();
    SetLogSink(std::move(previous_));
  }
  StuckLog(const StuckLog&) = delete;
  StuckLog& operator=(const StuckLog&) = delete;

  // Waits until the sink holds a line and is stuck in it.
  void AwaitStuck() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !lines_.empty(); });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // What reached the sink, once released and caught up.
  std::vector<std::string> lines() {
    Release();
    WaitForLog();
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool released_ = false;
  LogSink previous_;
};

// What went to stderr since CaptureStderr, with the log caught up first.
inline std::string CapturedStderr() {
  WaitForLog();
  return testing::internal::GetCapturedStderr();
}
