#include "platform/sqlite/write_behind_store.hpp"

#include <algorithm>
#include <chrono>

#include "platform/log.hpp"

namespace {
constexpr int kFlushAttempts = 3;
}  // namespace

WriteBehindStore::WriteBehindStore(std::unique_ptr<KeyValueStore> disk)
    : disk_(std::move(disk)), diskUnusable_(disk_->Failing()), values_(disk_->All()), writer_([this] { WriterLoop(); }) {}

WriteBehindStore::~WriteBehindStore() {
  const bool stored = Flush();
  size_t lost = 0;
  {
    std::lock_guard lock(mutex_);
    lost = pending_.size();
    stop_ = true;
  }
  if (!stored) LogNotice(std::to_string(lost) + " stored value(s) of this run's progress could not be written and are lost");
  wake_.notify_one();
  writer_.join();
}

std::optional<KeyValueStore::Value> WriteBehindStore::Read(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool WriteBehindStore::Apply(const Batch& batch) {
  for (const Write& w : batch) {
    values_[w.key] = w.value;
    open_[w.key] = w.value;
  }
  return true;
}

void WriteBehindStore::Commit() {
  if (open_.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    stats_.frameWaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CommitLocked(start);
  }
  wake_.notify_one();
}

void WriteBehindStore::CommitLocked(std::chrono::steady_clock::time_point now) {
  for (auto& [key, value] : open_) pending_[key] = std::move(value);
  open_.clear();
  if (pendingTransactions_++ == 0) pendingSince_ = now;
  ++stats_.transactions;
  held_ = false;  // a refused batch is tried again with this one
}

bool WriteBehindStore::Settled() const { return !writing_ && (pending_.empty() || held_); }

// What is pending gets a few tries in all, counting the batch in flight (if any), so that a
// passing fault of the disk costs nothing even at the very end of a run. The refusals are
// counted from the commit on, under one lock, so that a try the writer makes before the flush
// waits is one of them.
bool WriteBehindStore::Flush() {
  std::unique_lock lock(mutex_);
  if (!open_.empty()) CommitLocked(std::chrono::steady_clock::now());
  const int64_t refusedBefore = stats_.failedBatches;
  for (;;) {
    wake_.notify_one();
    settled_.wait(lock, [this] { return Settled(); });
    if (pending_.empty() || stats_.failedBatches - refusedBefore >= kFlushAttempts) break;
    held_ = false;
  }
  return pending_.empty();
}

int64_t WriteBehindStore::OpenTransaction() const {
  std::lock_guard lock(mutex_);
  return stats_.transactions + 1;
}

bool WriteBehindStore::Stored(int64_t transaction) const {
  std::lock_guard lock(mutex_);
  return stats_.stored >= transaction;
}

bool WriteBehindStore::Failing() const {
  std::lock_guard lock(mutex_);
  return diskUnusable_ || refused_;
}

WriteBehindStore::Stats WriteBehindStore::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

void WriteBehindStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (!pending_.empty() && !held_); });
    if (pending_.empty() || held_) return;  // stopping with nothing it may try
    std::map<std::string, Value> taken = std::move(pending_);
    pending_.clear();
    const int64_t transactions = pendingTransactions_;
    const auto since = pendingSince_;
    pendingTransactions_ = 0;
    writing_ = true;
    ++stats_.diskBatches;
    lock.unlock();

    Batch batch;
    batch.reserve(taken.size());
    for (auto& [key, value] : taken) batch.push_back({key, value});
    const bool stored = disk_->Apply(batch);

    lock.lock();
    writing_ = false;
    refused_ = !stored;
    if (stored) {
      stats_.stored += transactions;
      const double delay = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
      stats_.longestDelaySeconds = std::max(stats_.longestDelaySeconds, delay);
    } else {
      // Put back under what came since, which is newer; tried again at the next commit.
      for (auto& [key, value] : taken) pending_.try_emplace(key, std::move(value));
      pendingSince_ = since;  // older than anything committed since
      pendingTransactions_ += transactions;
      held_ = true;
      ++stats_.failedBatches;
    }
    const size_t unstored = pending_.size();
    settled_.notify_all();
    if (!stored) {
      // Reported outside the lock, so that the frame's commit never waits for the log.
      lock.unlock();
      LogNotice("progress not stored yet (" + std::to_string(unstored) + " value(s)); it is written again with the next change");
      lock.lock();
    }
  }
}
