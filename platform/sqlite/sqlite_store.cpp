#include "platform/sqlite/sqlite_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <vector>

#include "platform/log.hpp"
#include "platform/sqlite/store_files.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInMemory = ":memory:";
constexpr int kBusyTimeoutMs = 2000;
constexpr int kMaxSetAsideNames = 1000;
// A file and the journals that belong to it, in the order they are set aside: the file first.
constexpr const char* kParts[] = {"", "-wal", "-shm", "-journal"};
constexpr const char* kJournals[] = {"-wal", "-shm", "-journal"};
// The log is moved into the file once it holds this many pages (of 4 KiB): a few exams' writes.
constexpr int kCheckpointPages = 16;
// A log taken in whole is cut back to this size when it is next written.
constexpr int kLogSizeLimitBytes = 64 * 1024;

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool AnyExists(const std::string& base, std::span<const char* const> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const char* part) { return Exists(base + part); });
}

std::optional<KeyValueStore::Value> ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(statement, column);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
      return KeyValueStore::Value{static_cast<int32_t>(v)};
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return KeyValueStore::Value{std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))};
    }
    default:
      return std::nullopt;  // never written by us
  }
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
  bool fresh = false;
  OpenResult result = FinishSetAside() ? Identify(fresh) : OpenResult::Unavailable;
  if (result == OpenResult::Interrupted && RollBack()) result = Identify(fresh);
  if (result == OpenResult::NotOurs && SetAside()) {
    result = OpenResult::Ok;
    fresh = true;
  }
  if (result == OpenResult::Ok) result = TryOpen(path_, fresh);
  if (result == OpenResult::Ok) {
    persistent_ = true;
    return;
  }
  Report("cannot be used; this run's progress will not be kept");
  [[maybe_unused]] OpenResult memory = TryOpen(kInMemory, true);
  assert(memory == OpenResult::Ok);
}

SqliteStore::~SqliteStore() { Close(); }

bool SqliteStore::Connect(const std::string& file, int flags) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    Report(std::string("cannot open: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return true;
}

// Reads an existing file through a read-only connection, so that a file that is not ours is
// set aside exactly as it was. `fresh`: there is no file yet, or it holds nothing at all.
SqliteStore::OpenResult SqliteStore::Identify(bool& fresh) {
  fresh = true;
  if (!Exists(path_)) return OpenResult::Ok;
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) {
    Report("is not a file");
    return OpenResult::NotOurs;
  }
  if (!Connect(path_, SQLITE_OPEN_READONLY)) return OpenResult::Unavailable;
  OpenResult result = CheckSchema(fresh);
  if (result == OpenResult::Ok && !fresh && !PrepareStatements()) result = OpenResult::NotOurs;
  Close();
  return result;
}

// A transaction cut short in a rollback journal (SQLite changes an empty file to WAL through
// one) must be rolled back before the file can be read; any SQLite reader that may write does
// that first, and it only brings back the file's last committed state.
bool SqliteStore::RollBack() {
  if (!Connect(path_, SQLITE_OPEN_READWRITE)) return false;
  const bool rolledBack = Exec("PRAGMA user_version");
  Close();
  return rolledBack;
}

SqliteStore::OpenResult SqliteStore::TryOpen(const std::string& file, bool fresh) {
  if (!Connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return OpenResult::Unavailable;
  // The store checkpoints by itself (and reports a failure), in place of SQLite's silent one.
  sqlite3_wal_hook(
      db_,
      [](void* store, sqlite3*, const char*, int pages) {
        static_cast<SqliteStore*>(store)->logPages_ = pages;
        return SQLITE_OK;
      },
      this);
  const std::string limitLog = "PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimitBytes);
  bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL") && Exec(limitLog.c_str());
  OpenResult result = ok ? OpenResult::Ok : Classify();
  if (result == OpenResult::Ok && fresh) result = CreateSchema();
  if (result == OpenResult::Ok && !PrepareStatements()) result = OpenResult::Unavailable;
  if (result != OpenResult::Ok) Close();
  return result;
}

// Damage means the file is not ours to use; anything else (busy, no space, no permission)
// is a condition of this run, and the file is left where it is.
SqliteStore::OpenResult SqliteStore::Classify() const {
  if (sqlite3_extended_errcode(db_) == SQLITE_READONLY_ROLLBACK) return OpenResult::Interrupted;
  int primary = sqlite3_errcode(db_) & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenResult::NotOurs : OpenResult::Unavailable;
}

// An empty file is ours to fill; an existing one must carry our schema version and pass
// SQLite's quick integrity check. The first read of the header fails for a file that is not a
// database at all.
SqliteStore::OpenResult SqliteStore::CheckSchema(bool& fresh) {
  sqlite3_stmt* version = nullptr;
  sqlite3_stmt* objects = nullptr;
  int userVersion = -1, objectCount = -1;
  if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
      sqlite3_step(version) == SQLITE_ROW)
    userVersion = sqlite3_column_int(version, 0);
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &objects, nullptr) == SQLITE_OK &&
      sqlite3_step(objects) == SQLITE_ROW)
    objectCount = sqlite3_column_int(objects, 0);
  const bool readable = userVersion >= 0 && objectCount >= 0;
  const OpenResult unreadable = readable ? OpenResult::Ok : Classify();  // before finalize resets the error
  if (!readable && unreadable != OpenResult::Interrupted) Report(std::string("cannot be read: ") + sqlite3_errmsg(db_));
  sqlite3_finalize(version);
  sqlite3_finalize(objects);
  if (!readable) return unreadable;
  fresh = userVersion == 0 && objectCount == 0;
  if (fresh) return OpenResult::Ok;
  if (userVersion != kSchemaVersion) {
    Report("is not a Sumtrail progress file (schema version " + std::to_string(userVersion) + ")");
    return OpenResult::NotOurs;
  }
  sqlite3_stmt* check = nullptr;
  bool intact = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                sqlite3_step(check) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (intact) return OpenResult::Ok;
  Report("is damaged (integrity check failed)");
  return OpenResult::NotOurs;
}

SqliteStore::OpenResult SqliteStore::CreateSchema() {
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
  bool created = Exec("BEGIN IMMEDIATE") &&
                 Exec("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID") &&
                 Exec(setVersion.c_str()) && Exec("COMMIT");
  if (created) return OpenResult::Ok;
  OpenResult why = Classify();
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  return why;
}

bool SqliteStore::PrepareStatements() {
  struct Wanted {
    sqlite3_stmt** statement;
    const char* sql;
  };
  const Wanted wanted[] = {
      {&select_, "SELECT value FROM kv WHERE key = ?1"},
      {&upsert_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&selectAll_, "SELECT key, value FROM kv ORDER BY key"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const Wanted& w : wanted) {
    if (sqlite3_prepare_v2(db_, w.sql, -1, w.statement, nullptr) != SQLITE_OK) {
      Report(std::string("does not hold our table: ") + sqlite3_errmsg(db_));
      return false;
    }
  }
  return true;
}

// Closing empties the log first, so that a failure of its last writes is reported (SQLite's own
// checkpoint at closing keeps quiet about one).
void SqliteStore::Close() {
  for (sqlite3_stmt** s : {&select_, &upsert_, &selectAll_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (persistent_) Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
  if (sqlite3_close(db_) != SQLITE_OK) Report(std::string("could not be closed: ") + sqlite3_errmsg(db_));
  db_ = nullptr;
  persistent_ = false;
}

// Moves the log's writes into the file. A failure loses nothing: the writes stay in the log,
// which the next opening reads.
void SqliteStore::Checkpoint(int mode) {
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) == SQLITE_OK) return;
  Report(std::string("could not take in its log (") + sqlite3_errmsg(db_) + "); the writes stay in " + path_ +
         "-wal and are read back at the next start");
}

std::string SqliteStore::AsideName(int number) const { return path_ + ".corrupt-" + std::to_string(number); }

// The highest N of the names path.corrupt-N in use (by the file or any journal); 0 for none.
int SqliteStore::LastAsideNumber() const {
  int last = 0;
  for (int n = 1; n <= kMaxSetAsideNames; ++n)
    if (AnyExists(AsideName(n), kParts)) last = n;
  return last;
}

// Keeps the unreadable file and its journals together under the name after every one in use
// (path.corrupt-1, -2, ...), so that the last set-aside is always the highest.
bool SqliteStore::SetAside() {
  const int last = LastAsideNumber();
  if (last == kMaxSetAsideNames) {
    Report("could not be moved aside: every name up to .corrupt-" + std::to_string(kMaxSetAsideNames) + " is taken");
    return false;
  }
  const std::string aside = AsideName(last + 1);
  if (!MoveAllTo(aside)) return false;
  setAsidePath_ = aside;
  Report("was kept as " + aside + "; starting a fresh progress file");
  return true;
}

// A set-aside cut short after the file moved leaves its journals under the file's name, where a
// fresh store would delete them: they join the file (the last set-aside) first, or are kept on
// their own when they cannot be its. False when they stay, so that nothing opens beside them.
bool SqliteStore::FinishSetAside() {
  if (Exists(path_) || !AnyExists(path_, kJournals)) return true;
  const int last = LastAsideNumber();
  const bool theirs = last > 0 && Exists(AsideName(last)) &&
                      std::none_of(std::begin(kJournals), std::end(kJournals), [&](const char* journal) {
                        return Exists(path_ + journal) && Exists(AsideName(last) + journal);
                      });
  if (!theirs && last == kMaxSetAsideNames) {
    Report("has journals but no file, and every name up to .corrupt-" + std::to_string(kMaxSetAsideNames) + " is taken");
    return false;
  }
  const std::string aside = AsideName(theirs ? last : last + 1);
  if (!MoveAllTo(aside)) return false;
  Report("is missing but its journals are not (a run that set it aside ended early, or it was deleted); they are "
         "kept as " + aside + "-*");
  return true;
}

// Moves the file and its journals, those that exist, to the same names under `aside`, and syncs
// the folder so that the moves last. When one cannot be moved or the folder cannot be synced,
// those already moved go back, so the set stays whole in one place: a failure loses nothing,
// and a kill at any move is finished by the next start (FinishSetAside).
bool SqliteStore::MoveAllTo(const std::string& aside) {
  StoreFiles& files = StoreFiles::Used();
  std::vector<const char*> moved;
  for (const char* part : kParts) {
    if (!Exists(path_ + part)) continue;
    const std::string failure = files.Rename(path_ + part, aside + part);
    if (!failure.empty()) {
      Report("could not be moved aside to " + aside + part + ": " + failure);
      TakeBack(aside, moved);
      return false;
    }
    moved.push_back(part);
  }
  const std::string unsynced = files.SyncFolder(Folder());
  if (unsynced.empty()) return true;
  Report("could not be moved aside to " + aside + ": the data folder could not be synced: " + unsynced);
  TakeBack(aside, moved);
  return false;
}

void SqliteStore::TakeBack(const std::string& aside, const std::vector<const char*>& moved) {
  StoreFiles& files = StoreFiles::Used();
  for (auto undo = moved.rbegin(); undo != moved.rend(); ++undo) {
    const std::string back = files.Rename(aside + *undo, path_ + *undo);
    if (!back.empty()) Report("could not take back " + aside + *undo + ": " + back);
  }
  if (moved.empty()) return;
  const std::string unsynced = files.SyncFolder(Folder());
  if (!unsynced.empty()) Report("was taken back, but the data folder could not be synced: " + unsynced);
}

std::string SqliteStore::Folder() const {
  const fs::path folder = fs::path(path_).parent_path();
  return folder.empty() ? "." : folder.string();
}

// SQLite syncs the folder when it makes the file or its log, but lets a failure of that sync
// pass; the first write of each opening syncs it again, so that a failure is reported and the
// write is made again with the next.
bool SqliteStore::FolderSynced() {
  if (folderSynced_ || !persistent_) return true;
  const std::string failure = StoreFiles::Used().SyncFolder(Folder());
  if (failure.empty()) return folderSynced_ = true;
  Report("was written, but the data folder could not be synced (" + failure +
         "); the write may not last and is made again with the next");
  return false;
}

bool SqliteStore::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  Report(std::string(sql) + ": " + (message ? message : "unknown error"));
  sqlite3_free(message);
  return false;
}

bool SqliteStore::Step(sqlite3_stmt* statement) const {
  int rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) Report(std::string("\"") + sqlite3_sql(statement) + "\" failed: " + sqlite3_errmsg(db_));
  sqlite3_reset(statement);
  return ok;
}

std::optional<KeyValueStore::Value> SqliteStore::Read(const std::string& key) const {
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<Value> value;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW)
    value = ColumnValue(select_, 0);
  else if (rc != SQLITE_DONE)
    Report("reading \"" + key + "\" failed: " + sqlite3_errmsg(db_));
  sqlite3_reset(select_);
  return value;
}

bool SqliteStore::Apply(const Batch& batch) {
  if (batch.empty()) return true;
  bool ok = Step(begin_);
  for (size_t i = 0; ok && i < batch.size(); ++i) {
    const Write& w = batch[i];
    sqlite3_bind_text(upsert_, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
    if (auto* number = std::get_if<int32_t>(&w.value))
      sqlite3_bind_int(upsert_, 2, *number);
    else {
      const auto& text = std::get<std::string>(w.value);
      sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    ok = Step(upsert_);
  }
  if (ok) ok = Step(commit_);
  if (ok) {
    // Passive: never waits for another reader. The batch is stored either way.
    if (logPages_ >= kCheckpointPages) Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    return FolderSynced();
  }
  // A failed statement or commit may leave the transaction open; nothing of the batch stays.
  if (!sqlite3_get_autocommit(db_)) Step(rollback_);
  Report("a write of " + std::to_string(batch.size()) + " value(s) starting with \"" + batch.front().key +
         "\" was not stored; the stored values are unchanged");
  return false;
}

std::map<std::string, KeyValueStore::Value> SqliteStore::All() const {
  std::map<std::string, Value> all;
  int rc;
  while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
    std::string k(key, static_cast<size_t>(sqlite3_column_bytes(selectAll_, 0)));
    if (auto v = ColumnValue(selectAll_, 1)) all.emplace(std::move(k), std::move(*v));
  }
  if (rc != SQLITE_DONE) Report(std::string("listing the values failed: ") + sqlite3_errmsg(db_));
  sqlite3_reset(selectAll_);
  return all;
}

void SqliteStore::Report(const std::string& what) const {
  LogNotice("progress file " + path_ + " " + what);
}
