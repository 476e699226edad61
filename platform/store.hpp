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
