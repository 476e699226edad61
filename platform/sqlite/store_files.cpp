/*
 * Renames files through a swappable object, returning failures as text, not exceptions.
 */
#include "platform/sqlite/store_files.hpp"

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

StoreFiles& StoreFiles::Used() { return *used; }

// Only the pointer is kept, so `files` must outlive its use.
void StoreFiles::Use(StoreFiles* files) { used = files ? files : &systemFiles; }
