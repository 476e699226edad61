/*
 * Typed reads over the virtual Read, which turn an absent or wrongly typed value into 0 or
 * nullopt, and a store that keeps its values in memory.
 */
#include "platform/store.hpp"

int32_t KeyValueStore::GetInt(const std::string& key) const {
  auto v = Read(key);
  if (!v) return 0;
  if (auto* i = std::get_if<int32_t>(&*v)) return *i;
  return 0;
}

std::optional<std::string> KeyValueStore::GetString(const std::string& key) const {
  auto v = Read(key);
  if (!v) return std::nullopt;
  if (auto* s = std::get_if<std::string>(&*v)) return *s;
  return std::nullopt;
}

std::optional<KeyValueStore::Value> MemoryStore::Read(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Apply(const Batch& batch) {
  const int failAfter = failAfter_;
  failAfter_ = -1;  // armed for the next batch only, however long it is
  auto staged = values_;
  int written = 0;
  for (auto& w : batch) {
    // Tested before each write, so 2 armed lets a batch of two through and refuses one of three;
    // -1 never matches.
    if (written == failAfter) return false;  // nothing of the batch lands
    staged[w.key] = w.value;
    ++written;
  }
  values_ = std::move(staged);
  return true;
}
