#pragma once
// Timed sequences: coroutines whose steps are separated by waits of game time or of one frame.
//
//   Sequence Blink(Element* e) { e->SetActive(false); co_await Wait{0.3f}; e->SetActive(true); }
//   world.sequences.Start(Blink(e));   // the first step runs inside Start
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "platform/coro.hpp"

class Scheduler;

class Sequence {
 public:
  struct promise_type {
    double resumeAt = 0;       // game time at which the next step may run
    int64_t resumeAfterFrame = 0;  // the next step runs on a later frame than this one
    const Scheduler* scheduler = nullptr;  // the one that runs it, whose clock its waits read
    Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { Destroy(); }
  Handle handle() const { return handle_; }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_ = nullptr;
};

// Waits until at least `seconds` of game time have passed (and at least one frame).
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Identifies a started sequence so that its owner can stop it.
using SequenceId = uint64_t;

class Scheduler {
 public:
  ~Scheduler();
  // Runs the first step at once, then keeps the sequence until it ends or is stopped.
  SequenceId Start(Sequence sequence);
  // A stopped sequence runs no further step. Stopping an ended or unknown id does nothing.
  void Stop(SequenceId id);
  bool IsRunning(SequenceId id) const;
  // The frame loop sets the clock at the start of each frame; waits begun in that frame count from it.
  void SetClock(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  // Runs, in start order, every sequence whose wait is over at the clock's time and frame.
  void Tick();
  size_t RunningCount() const;
  // The game time after the clock's at which the next step of a running sequence is due: 0
  // for one that waits a frame, infinity when none runs.
  double NextStepIn() const;

  // The clock that waits read while a step runs.
  double now() const { return now_; }
  int64_t frame() const { return frame_; }

 private:
  struct Entry {
    SequenceId id;
    Sequence::Handle handle;
    bool stopped = false;
  };
  std::vector<Entry> entries_;
  SequenceId nextId_ = 1;
  double now_ = 0;
  int64_t frame_ = 0;
};
