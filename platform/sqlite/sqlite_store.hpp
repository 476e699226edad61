#pragma once
// Stored progress in one SQLite file: WAL journal, synchronous=FULL, one connection.
// An existing file is first read through a read-only connection: a file that is not ours is
// renamed aside with its journals as it was (never changed, never overwritten; a failed or
// interrupted set-aside leaves the set whole, in place or aside) and a fresh store is started;
// if even that fails the store lives in memory for this run. The log is moved into the file
// whenever it passes a few pages and at closing, so the files stay a small multiple of the data.
#include <string>
#include <vector>

#include "platform/store.hpp"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public KeyValueStore {
 public:
  // The schema version kept in the file's user_version.
  static constexpr int kSchemaVersion = 1;

  explicit SqliteStore(std::string path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<Value> Read(const std::string& key) const override;
  bool Apply(const Batch& batch) override;
  std::map<std::string, Value> All() const override;

  // False when the file could not be used and progress of this run is kept in memory only.
  bool persistent() const { return persistent_; }
  bool Failing() const override { return !persistent_; }
  // Where an unreadable file was moved at opening; empty when nothing was moved.
  const std::string& setAsidePath() const { return setAsidePath_; }

 private:
  // Interrupted: a rollback journal must be played back before the file can be read.
  enum class OpenResult { Ok, NotOurs, Unavailable, Interrupted };
  bool Connect(const std::string& file, int flags);
  OpenResult Identify(bool& fresh);
  bool RollBack();
  OpenResult TryOpen(const std::string& file, bool fresh);
  OpenResult Classify() const;
  OpenResult CheckSchema(bool& fresh);
  OpenResult CreateSchema();
  bool PrepareStatements();
  void Checkpoint(int mode);
  void Close();
  std::string AsideName(int number) const;
  int LastAsideNumber() const;
  bool SetAside();
  bool FinishSetAside();
  bool MoveAllTo(const std::string& aside);
  void TakeBack(const std::string& aside, const std::vector<const char*>& moved);
  std::string Folder() const;
  bool FolderSynced();
  bool Exec(const char* sql);
  bool Step(sqlite3_stmt* statement) const;
  void Report(const std::string& what) const;

  std::string path_;
  std::string setAsidePath_;
  bool persistent_ = false;
  bool folderSynced_ = false;  // since this opening
  int logPages_ = 0;  // pages in the log after the last commit
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* selectAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};
