#pragma once
// Stored progress written behind the game, so that a frame never waits for a disk. Writes land
// in memory at once and are read back from there; the writes between two Commit calls (the
// frame loop commits once a frame) form one transaction; a writer thread hands the
// transactions, in order, to the store on disk. When it falls behind it stores several
// transactions as one, so what is on disk is always a prefix of the transactions in order.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/store.hpp"

class WriteBehindStore : public KeyValueStore {
 public:
  // Reads every value of `disk` once; from then on only the writer thread uses it.
  explicit WriteBehindStore(std::unique_ptr<KeyValueStore> disk);
  // Stores what is pending (reporting what could not be) and stops the writer.
  ~WriteBehindStore() override;
  WriteBehindStore(const WriteBehindStore&) = delete;
  WriteBehindStore& operator=(const WriteBehindStore&) = delete;

  std::optional<Value> Read(const std::string& key) const override;
  // Lands in memory and in the open transaction; always true. A transaction that the disk
  // refuses is kept and tried again, together with the next one, and reported each time.
  bool Apply(const Batch& batch) override;
  std::map<std::string, Value> All() const override { return values_; }
  void Commit() override;
  bool Flush() override;
  int64_t OpenTransaction() const override;
  bool Stored(int64_t transaction) const override;
  bool Failing() const override;

  struct Stats {
    int64_t transactions = 0;    // committed by the game (only those with writes)
    int64_t stored = 0;          // of those, known to be on disk
    int64_t diskBatches = 0;     // batches handed to the disk (one per transaction, or fewer)
    int64_t failedBatches = 0;   // of those, refused by the disk
    double frameWaitSeconds = 0;  // the time Commit spent waiting for the writer
    double longestDelaySeconds = 0;  // from a commit to its transaction being on disk, at most
  };
  Stats stats() const;

 private:
  void WriterLoop();
  // Moves the open writes into the pending transaction; the caller holds mutex_.
  void CommitLocked(std::chrono::steady_clock::time_point now);
  bool Settled() const;

  std::unique_ptr<KeyValueStore> disk_;
  const bool diskUnusable_;  // the disk keeps nothing past the run (read once, before the writer starts)
  // The frame thread's: every value as the game last wrote it, and the open transaction.
  std::map<std::string, Value> values_;
  std::map<std::string, Value> open_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer: something to store, or stop
  std::condition_variable settled_;  // Flush: the writer has nothing left it may try now
  std::map<std::string, Value> pending_;  // committed transactions merged, not yet stored
  int64_t pendingTransactions_ = 0;
  std::chrono::steady_clock::time_point pendingSince_;  // the commit of the oldest pending transaction
  bool writing_ = false;  // the writer holds a batch
  bool held_ = false;     // the disk refused the pending writes; wait for news before trying again
  bool refused_ = false;  // the disk refused the last batch it was given
  bool stop_ = false;
  Stats stats_;
  std::thread writer_;
};
