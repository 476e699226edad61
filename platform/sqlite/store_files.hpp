#pragma once
// The store's own file operations, beside those SQLite makes through its VFS: moving files that
// are not ours aside, and syncing the data folder. Every one passes through this seam, so that a test's failing disk
// (tests/store/fault_vfs.hpp) fails them, or kills the process at them, as it does SQLite's
// writes.
#include <string>

class StoreFiles {
 public:
  virtual ~StoreFiles() = default;
  // Moves `from` to `to`, a name the caller found free. Empty when done, else the reason.
  virtual std::string Rename(const std::string& from, const std::string& to);
  // Syncs the folder itself, so that the files moved or made in it stay where they are after a
  // power cut. Empty when done, else the reason.
  virtual std::string SyncFolder(const std::string& folder);

  // What every store of the process uses: the system's own unless a test installed others.
  static StoreFiles& Used();
  // nullptr: the system's own again.
  static void Use(StoreFiles* files);
};
