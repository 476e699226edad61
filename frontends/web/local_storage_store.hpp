#pragma once
// Stored progress in the browser's localStorage. Every value, the saved exams among them, is
// one JSON document under one key, written by a single setItem so that a batch lands whole;
// the previous good document stays under a second key and start-up falls back to it when the
// first does not read. When the browser will not keep anything (storage blocked, private mode,
// quota full), play goes on with the values in memory.
#include <map>
#include <optional>
#include <string>

#include "platform/store.hpp"

// The page's key-value storage, as the store uses it.
class StorageArea {
 public:
  virtual ~StorageArea() = default;
  // False when the storage cannot be read at all; otherwise `value` is the item, if any.
  virtual bool Get(const std::string& key, std::optional<std::string>& value) = 0;
  // Sets `backupKey` to `backup` (when given), then `key` to `value`. False when the browser
  // refused a write; a refused write leaves that item as it was.
  virtual bool Write(const std::string& backupKey, const std::optional<std::string>& backup, const std::string& key,
                     const std::string& value) = 0;
};

class LocalStorageStore : public KeyValueStore {
 public:
  static inline const std::string kKey = "sumtrail.progress";
  static inline const std::string kPreviousKey = "sumtrail.progress.previous";
  // Copies that could not be read are kept under these, followed by "-1", "-2", ...
  static inline const std::string kUnreadableKey = "sumtrail.progress.unreadable";
  static inline const std::string kUnreadablePreviousKey = "sumtrail.progress.previous.unreadable";

  // Reads the progress back: the document under kKey, else the one under kPreviousKey, else
  // none (a first run). When copies are there but neither reads, play starts fresh and the
  // first write first sets them aside, unchanged, under the next free pair of unreadable keys;
  // while that is refused, nothing is written over them. `area` outlives the store.
  explicit LocalStorageStore(StorageArea& area);

  std::optional<Value> Read(const std::string& key) const override;
  // Always lands in memory and returns true. The whole document is written each time, so a
  // write that succeeds after refused ones keeps everything again.
  bool Apply(const Batch& batch) override;
  std::map<std::string, Value> All() const override { return values_; }
  // Writes the document again when the last write was refused (the page is going away, and the
  // quota may have room by now); false while progress is not kept.
  bool Flush() override;

  // False while progress lives in memory only and will be lost when the page closes.
  bool kept() const { return kept_; }
  // True when start-up found stored copies that could not be read (and so began afresh).
  bool foundUnreadable() const { return foundUnreadable_; }

 private:
  bool SetUnreadableAside();

  StorageArea& area_;
  std::map<std::string, Value> values_;
  bool readable_ = false;           // start-up read the storage; only then is it written
  bool kept_ = false;
  std::optional<std::string> good_;  // the last document known to be stored whole
  bool foundUnreadable_ = false;
  std::optional<std::string> unreadable_, unreadablePrevious_;  // still to be set aside
};

// The store's document for these values, and back; nothing when the text is not one.
std::string EncodeProgress(const std::map<std::string, KeyValueStore::Value>& values);
std::optional<std::map<std::string, KeyValueStore::Value>> DecodeProgress(const std::string& text);

#ifdef __EMSCRIPTEN__
// window.localStorage, through the page (frontends/web/platform.js).
class BrowserStorage : public StorageArea {
 public:
  bool Get(const std::string& key, std::optional<std::string>& value) override;
  bool Write(const std::string& backupKey, const std::optional<std::string>& backup, const std::string& key,
             const std::string& value) override;
};
#endif
