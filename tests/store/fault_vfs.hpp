#pragma once
// A SQLite VFS over the system's own that stands in for a failing disk. Every write, sync and
// truncate of the files SQLite opens through it, and every rename and folder sync the store
// makes (its StoreFiles), is counted; one of them can fail (as an I/O error would) or kill the process (as
// a crash would), and a size budget makes writes past it fail as a full disk does. Installed as
// the default VFS and as the store's files, so every SqliteStore of the process (the game's own
// too) goes through it. It models a crash of the process, not a
// power cut: writes that reached the system stay.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/sqlite/store_files.hpp"

class FaultVfs : public StoreFiles {
 public:
  enum class Action { None, Fail, Kill };
  struct Plan {
    Action action = Action::None;
    int64_t at = 0;         // the operation, from 1, that fails or kills
    int64_t capacity = -1;  // bytes that the files of the database's folder may take; -1: no limit
    bool realSyncs = false;  // sync for real (benchmarks); else a sync is only counted
    bool onlyFolderSyncs = false;  // `at` counts the syncs of the data folder alone
  };

  static FaultVfs& Installed() {
    static FaultVfs vfs;
    return vfs;
  }

  // Starts counting afresh under a new plan.
  void Arm(Plan plan) {
    plan_ = plan;
    operations_ = 0;
    syncs_ = 0;
    renames_ = 0;
    fired_ = false;
    refusedForSpace_ = 0;
  }
  void Disarm() { Arm({}); }
  // Armed for one scope, so that a failed assertion leaves no plan to the next test.
  struct Scope {
    explicit Scope(Plan plan) { Installed().Arm(plan); }
    ~Scope() { Installed().Disarm(); }
  };
  int64_t operations() const { return operations_; }
  int64_t renames() const { return renames_; }
  int64_t syncs() const { return syncs_; }
  bool fired() const { return fired_; }
  int64_t refusedForSpace() const { return refusedForSpace_; }
  // Runs in the process about to be killed, just before it dies (say, to tell the parent
  // what it had finished).
  std::function<void()> beforeKill;

  std::string Rename(const std::string& from, const std::string& to) override {
    ++renames_;
    if (Count(SQLITE_IOERR)) return "input/output error (injected)";
    return StoreFiles::Rename(from, to);
  }

  std::string SyncFolder(const std::string& folder) override {
    ++syncs_;
    if (Count(SQLITE_IOERR_DIR_FSYNC, true)) return "input/output error (injected)";
    return plan_.realSyncs ? StoreFiles::SyncFolder(folder) : std::string();
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system VFS's file, right after this struct
    std::filesystem::path path;
  };

  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    assert(real_);
    vfs_ = *real_;
    vfs_.zName = "sumtrail-fault";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    methods_ = {};
    methods_.iVersion = 3;
    methods_.xClose = [](sqlite3_file* f) {
      File* file = Of(f);
      int rc = file->real->pMethods->xClose(file->real);
      file->path.~path();
      return rc;
    };
    methods_.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    };
    methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
      if (int rc = Installed().Count(SQLITE_IOERR_WRITE)) return rc;
      if (!Installed().Fits(*Of(f), offset + amount)) return SQLITE_FULL;
      return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      if (int rc = Installed().Count(SQLITE_IOERR_TRUNCATE)) return rc;
      return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    // A killed process loses nothing that reached the system, so a test's sync is only
    // counted: the real one would cost time and show nothing more.
    methods_.xSync = [](sqlite3_file* f, int flags) {
      FaultVfs& self = Installed();
      ++self.syncs_;
      if (int rc = self.Count(SQLITE_IOERR_FSYNC)) return rc;
      return self.plan_.realSyncs ? Real(f)->pMethods->xSync(Real(f), flags) : SQLITE_OK;
    };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
    methods_.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
    methods_.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    };
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); };
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    };
    [[maybe_unused]] int rc = sqlite3_vfs_register(&vfs_, 1);
    assert(rc == SQLITE_OK);
    StoreFiles::Use(this);
  }

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    FaultVfs& self = *static_cast<FaultVfs*>(vfs->pAppData);
    File* file = Of(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = self.real_->xOpen(self.real_, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || !file->real->pMethods) return rc;
    new (&file->path) std::filesystem::path(name ? name : "");
    file->base.pMethods = &self.methods_;
    return rc;
  }

  // One more operation: the error code to return when it is the one planned to fail, 0 to go on.
  int Count(int error, bool folderSync = false) {
    if (plan_.onlyFolderSyncs && !folderSync) return 0;
    int64_t n = ++operations_;
    if (plan_.action == Action::None || n != plan_.at) return 0;
    fired_ = true;
    if (plan_.action == Action::Kill) {
      if (beforeKill) beforeKill();
      kill(getpid(), SIGKILL);
    }
    return error;
  }

  // Whether a write reaching `end` in `file` still fits the budget of its folder.
  bool Fits(const File& file, int64_t end) {
    if (plan_.capacity < 0 || file.path.empty()) return true;
    std::error_code ec;
    int64_t used = 0, current = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.path.parent_path(), ec)) {
      if (!entry.is_regular_file(ec)) continue;
      int64_t size = static_cast<int64_t>(entry.file_size(ec));
      used += size;
      if (entry.path() == file.path) current = size;
    }
    if (used + std::max<int64_t>(0, end - current) <= plan_.capacity) return true;
    ++refusedForSpace_;
    return false;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  Plan plan_;
  std::atomic<int64_t> operations_{0};
  std::atomic<int64_t> syncs_{0};
  std::atomic<int64_t> renames_{0};
  std::atomic<bool> fired_{false};
  std::atomic<int64_t> refusedForSpace_{0};
};
