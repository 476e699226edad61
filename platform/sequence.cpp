#include "platform/sequence.hpp"

#include <algorithm>
#include <limits>

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.resumeAt = p.scheduler->now() + seconds;
  p.resumeAfterFrame = p.scheduler->frame();
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.resumeAt = p.scheduler->now();
  p.resumeAfterFrame = p.scheduler->frame();
}

Scheduler::~Scheduler() {
  for (auto& e : entries_) e.handle.destroy();
}

SequenceId Scheduler::Start(Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return 0;
  SequenceId id = nextId_++;
  h.promise().scheduler = this;
  entries_.push_back({id, h});
  // Resume by handle: the first step may start further sequences and grow entries_.
  h.resume();
  return id;
}

// Only marks the entry: a step may stop its own sequence, and destroying a coroutine while it runs
// is undefined behavior. The next Tick frees it.
void Scheduler::Stop(SequenceId id) {
  for (auto& e : entries_)
    if (e.id == id) e.stopped = true;
}

bool Scheduler::IsRunning(SequenceId id) const {
  for (auto& e : entries_)
    if (e.id == id) return !e.stopped && !e.handle.done();
  return false;
}

size_t Scheduler::RunningCount() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return !e.stopped && !e.handle.done(); });
}

double Scheduler::NextStepIn() const {
  double next = std::numeric_limits<double>::infinity();
  for (const Entry& e : entries_)
    if (!e.stopped && !e.handle.done()) next = std::min(next, std::max(0.0, e.handle.promise().resumeAt - now_));
  return next;
}

void Scheduler::Tick() {
  // Entries started during this tick run their first step in Start and wait for a later frame.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry e = entries_[i];
    if (e.stopped || e.handle.done()) continue;
    auto& p = e.handle.promise();
    // The frame test makes even Wait{0} sit out the current frame; 1e-9 forgives rounding, so a
    // wait due at 1.3 runs at 1.2999999999.
    if (frame_ <= p.resumeAfterFrame || now_ + 1e-9 < p.resumeAt) continue;
    e.handle.resume();
  }
  std::vector<Entry> kept;
  for (auto& e : entries_) {
    if (e.stopped || e.handle.done())
      e.handle.destroy();
    else
      kept.push_back(e);
  }
  entries_ = std::move(kept);
}
