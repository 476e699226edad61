#include "platform/sqlite/store_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {
StoreFiles systemFiles;
StoreFiles* used = &systemFiles;
}  // namespace

std::string StoreFiles::Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec ? ec.message() : std::string();
}

std::string StoreFiles::SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = fd >= 0 && fsync(fd) == 0;
  const int error = errno;
  if (fd >= 0) close(fd);
  return synced ? std::string() : std::error_code(error, std::system_category()).message();
}

StoreFiles& StoreFiles::Used() { return *used; }

// Only the pointer is kept, so `files` must outlive its use.
void StoreFiles::Use(StoreFiles* files) { used = files ? files : &systemFiles; }
