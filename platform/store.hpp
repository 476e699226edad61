#pragma once
// The key-value store of stored progress: int32 values, string values, and atomic batches.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class KeyValueStore {
 public:
  using Value = std::variant<int32_t, std::string>;
  struct Write {
    std::string key;
    Value value;
  };
  // Several writes that land together or not at all.
  using Batch = std::vector<Write>;

  virtual ~KeyValueStore() = default;
  int32_t GetInt(const std::string& key) const;  // 0 when absent or not an int
  void SetInt(const std::string& key, int32_t value) { Apply({{key, value}}); }
  bool HasKey(const std::string& key) const { return Read(key).has_value(); }
  std::optional<std::string> GetString(const std::string& key) const;
  void SetString(const std::string& key, std::string value) { Apply({{key, std::move(value)}}); }

  virtual std::optional<Value> Read(const std::string& key) const = 0;
  // Returns false (and changes nothing) when the batch could not be stored.
  virtual bool Apply(const Batch& batch) = 0;
  // Every key with its value, in key order (state dumps and tests).
  virtual std::map<std::string, Value> All() const = 0;
  // Closes a group of writes (the frame loop calls it once a frame): a store that writes
  // behind the game stores the group as one transaction. Stores that write each batch as it
  // comes have nothing to do.
  virtual void Commit() {}
  // Commits, then waits until everything committed is on disk (a clean quit, the app sent to
  // the background). False when some of it could not be stored.
  virtual bool Flush() { return true; }

  // For a store that writes behind the game: the number of the transaction that the writes
  // since the last Commit belong to (from 1 on), and whether a transaction and every one before
  // it are on disk. A store that writes at once has them on disk as they are made.
  virtual int64_t OpenTransaction() const { return 0; }
  virtual bool Stored(int64_t transaction) const { return transaction <= 0; }
  // True while progress is not reaching the disk: from a refused write (a full disk) until one
  // is stored again, or for the whole run when no file could be used (a read-only folder).
  // What the game writes meanwhile is kept for the run only; the game shows its storage notice.
  virtual bool Failing() const { return false; }
};

class MemoryStore : public KeyValueStore {
 public:
  std::optional<Value> Read(const std::string& key) const override;
  bool Apply(const Batch& batch) override;
  std::map<std::string, Value> All() const override { return values_; }
  // Makes the next Apply fail after `writes` of its writes, as a failing disk would (tests).
  void FailNextBatchAfter(int writes) { failAfter_ = writes; }

 private:
  std::map<std::string, Value> values_;
  int failAfter_ = -1;
};
