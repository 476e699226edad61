#include "platform/log.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#if !defined(__EMSCRIPTEN__)
#include <pthread.h>
#define SUMTRAIL_LOG_THREAD 1
#endif

namespace {

// Lines waiting for the sink; past this many a line is dropped and counted.
constexpr size_t kQueuedLines = 256;
// How long a fault's line, or the last lines at exit, may take to reach a sink that is slow or
// stuck (a pipe nobody reads) before the process goes on without them.
constexpr auto kFinalWait = std::chrono::seconds(2);

void ToStderr(LogLevel, const std::string& message) { std::fprintf(stderr, "sumtrail: %s\n", message.c_str()); }

struct Line {
  LogLevel level;
  std::string text;
};

class LogQueue {
 public:
  void Push(LogLevel level, std::string text) {
#ifdef SUMTRAIL_LOG_THREAD
    {
      std::lock_guard lock(mutex_);
      if (StartDrain()) {
        ++pushed_;
        if (lines_.size() < kQueuedLines)
          lines_.push_back({level, std::move(text)});
        else
          ++dropped_;
        wake_.notify_one();
        return;
      }
    }
#endif
    std::lock_guard sinkLock(sinkMutex_);  // no thread to hand it on: the caller delivers it
    sink_(level, text);
  }

  // `deadline`: give up then, with lines still queued.
  void WaitUntilDelivered([[maybe_unused]] std::optional<std::chrono::steady_clock::time_point> deadline) {
#ifdef SUMTRAIL_LOG_THREAD
    std::unique_lock lock(mutex_);
    const uint64_t target = pushed_;
    auto done = [&] { return delivered_ >= target; };
    if (deadline)
      delivered_changed_.wait_until(lock, *deadline, done);
    else
      delivered_changed_.wait(lock, done);
#endif
  }

  LogSink Swap(LogSink sink) {
    WaitUntilDelivered(std::nullopt);
    std::lock_guard sinkLock(sinkMutex_);
    return std::exchange(sink_, sink ? std::move(sink) : LogSink(ToStderr));
  }

  // The sink, for a queue that takes over from this one.
  const LogSink& sink() const { return sink_; }
  explicit LogQueue(LogSink sink = ToStderr) : sink_(std::move(sink)) {}

 private:
#ifdef SUMTRAIL_LOG_THREAD
  // The caller holds mutex_. False when no thread can be had.
  bool StartDrain() {
    if (draining_) return true;
    try {
      std::thread([this] { Drain(); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    draining_ = true;
    static const bool exitWaits = std::atexit([] { WaitForFinalLines(); }) == 0;
    (void)exitWaits;
    return true;
  }

  void Drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !lines_.empty() || dropped_ > 0; });
      std::deque<Line> taken = std::exchange(lines_, {});
      const uint64_t dropped = std::exchange(dropped_, 0);
      const uint64_t through = pushed_;
      lock.unlock();
      {
        std::lock_guard sinkLock(sinkMutex_);
        for (const Line& line : taken) sink_(line.level, line.text);
        if (dropped > 0)
          sink_(LogLevel::notice, std::to_string(dropped) + " line(s) of the log were dropped: they came faster than " +
                                      "they could be written");
      }
      lock.lock();
      delivered_ = through;
      delivered_changed_.notify_all();
    }
  }

  static void WaitForFinalLines();

  std::mutex mutex_;  // the queue and its counts; never held while the sink runs
  std::condition_variable wake_;
  std::condition_variable delivered_changed_;
  std::deque<Line> lines_;
  uint64_t pushed_ = 0;     // lines logged, dropped ones included
  uint64_t delivered_ = 0;  // of those, handed to the sink (or counted as dropped)
  uint64_t dropped_ = 0;    // dropped since the last count was logged
  bool draining_ = false;
#endif
  std::mutex sinkMutex_;  // held while the sink runs, so that it is swapped between lines
  LogSink sink_ = ToStderr;
};

// Never destroyed: the drain thread may still be in the sink while the process exits.
LogQueue* queue = nullptr;

LogQueue& Queue() {
  static const bool made = [] {
    queue = new LogQueue;
#ifdef SUMTRAIL_LOG_THREAD
    // A forked child has no drain thread and may have copied a lock that it held: the child
    // starts a queue of its own (the old one is left as it is).
    pthread_atfork(nullptr, nullptr, [] { queue = new LogQueue(queue->sink()); });
#endif
    return true;
  }();
  (void)made;
  return *queue;
}

#ifdef SUMTRAIL_LOG_THREAD
void LogQueue::WaitForFinalLines() { Queue().WaitUntilDelivered(std::chrono::steady_clock::now() + kFinalWait); }
#endif

}  // namespace

LogSink SetLogSink(LogSink sink) { return Queue().Swap(std::move(sink)); }

void LogNotice(const std::string& message) { Queue().Push(LogLevel::notice, message); }

void LogError(const std::string& message) {
  Queue().Push(LogLevel::error, message);
  Queue().WaitUntilDelivered(std::chrono::steady_clock::now() + kFinalWait);
}

void WaitForLog() { Queue().WaitUntilDelivered(std::nullopt); }

void ContractBroken(const char* condition, const char* what, const char* file, int line) {
  LogError(std::string(what) + " (" + condition + " failed at " + file + ":" + std::to_string(line) + ")");
  std::abort();
}
