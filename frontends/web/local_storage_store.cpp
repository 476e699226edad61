#include "frontends/web/local_storage_store.hpp"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/json_text.hpp"

namespace {

constexpr int kFormat = 1;

std::optional<KeyValueStore::Value> DecodeValue(const nlohmann::json& j) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (j.is_string()) return j.get<std::string>();
  // Unsigned numbers are tested first because is_number_integer accepts them too:
  // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(kMax)) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < kMin || v > kMax) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  // Fractions, booleans, null, arrays and objects are refused, which makes DecodeProgress refuse
  // the whole document.
  return std::nullopt;
}

}  // namespace

std::string EncodeProgress(const std::map<std::string, KeyValueStore::Value>& values) {
  nlohmann::json doc = {{"format", kFormat}, {"values", nlohmann::json::object()}};
  for (auto& [key, value] : values)
    std::visit([&, &key = key](auto& v) { doc["values"][key] = v; }, value);
  return doc.dump();
}

std::optional<std::map<std::string, KeyValueStore::Value>> DecodeProgress(const std::string& text) {
  std::string malformed;
  std::optional<nlohmann::json> parsed = ParseJsonText(text, malformed);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& doc = *parsed;
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat) return std::nullopt;
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return std::nullopt;
  std::map<std::string, KeyValueStore::Value> out;
  for (auto& [key, j] : values->items()) {
    auto v = DecodeValue(j);
    if (!v) return std::nullopt;  // a document with a damaged value is not trusted at all
    out.emplace(key, std::move(*v));
  }
  return out;
}

LocalStorageStore::LocalStorageStore(StorageArea& area) : area_(area) {
  std::optional<std::string> main, previous;
  readable_ = area_.Get(kKey, main) && area_.Get(kPreviousKey, previous);
  kept_ = readable_;
  if (!readable_) return;
  // The braces copy both texts, so main and previous are still whole for the moves below.
  for (const auto& copy : {main, previous}) {
    if (!copy) continue;
    if (auto values = DecodeProgress(*copy)) {
      values_ = std::move(*values);
      // When only the previous copy decodes, it becomes the backup again, so the damaged main copy
      // never replaces it.
      good_ = copy;
      return;
    }
  }
  foundUnreadable_ = main || previous;
  unreadable_ = std::move(main);
  unreadablePrevious_ = std::move(previous);
}

// Keeps the copies that start-up could not read, unchanged, under the next free pair of
// unreadable keys; false when the browser would not.
bool LocalStorageStore::SetUnreadableAside() {
  if (!unreadable_ && !unreadablePrevious_) return true;
  std::string suffix;
  for (int n = 1;; ++n) {
    suffix = "-" + std::to_string(n);
    std::optional<std::string> main, previous;
    if (!area_.Get(kUnreadableKey + suffix, main) || !area_.Get(kUnreadablePreviousKey + suffix, previous)) return false;
    // Both keys must be free: if "-1" holds just one copy, the pair goes under "-2".
    if (!main && !previous) break;
  }
  // One write: the previous copy as the write's backup, the main copy as its item.
  const bool done =
      unreadable_ ? area_.Write(kUnreadablePreviousKey + suffix, unreadablePrevious_, kUnreadableKey + suffix, *unreadable_)
                  : area_.Write(kUnreadableKey + suffix, std::nullopt, kUnreadablePreviousKey + suffix, *unreadablePrevious_);
  // The texts are let go only once stored, so a refused write is tried again at the next Apply.
  if (done) {
    unreadable_.reset();
    unreadablePrevious_.reset();
  }
  return done;
}

std::optional<KeyValueStore::Value> LocalStorageStore::Read(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool LocalStorageStore::Apply(const Batch& batch) {
  for (auto& w : batch) values_[w.key] = w.value;
  if (!readable_) return true;  // writing now could wipe progress that start-up never saw
  if (!SetUnreadableAside()) {
    kept_ = false;  // the unreadable copies stay where they are until they can be kept aside
    return true;
  }
  std::string doc = EncodeProgress(values_);
  kept_ = area_.Write(kPreviousKey, good_, kKey, doc);
  // After a refusal good_ stays as it was: with A stored and B refused, a later C is still written
  // with A as its backup.
  if (kept_) good_ = std::move(doc);
  return true;
}

bool LocalStorageStore::Flush() {
  if (!kept_) Apply({});
  return kept_;
}
