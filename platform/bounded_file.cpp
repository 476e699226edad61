#include "platform/bounded_file.hpp"

#include <algorithm>
#include <fstream>
#include <new>

namespace {
constexpr size_t kChunk = 64 * 1024;
}  // namespace

std::string SizeText(size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Read a chunk at a time, one byte past the limit at most: the size a file claims says nothing
// of a pipe or a device.
std::optional<std::string> ReadBounded(std::istream& in, size_t limit, std::string& error) {
  try {
    std::string text;
    while (in && text.size() <= limit) {
      const size_t start = text.size();
      text.resize(start + std::min(kChunk, limit + 1 - start));
      in.read(text.data() + start, static_cast<std::streamsize>(text.size() - start));
      text.resize(start + static_cast<size_t>(in.gcount()));
    }
    if (text.size() > limit) {
      error = "is larger than " + SizeText(limit) + ", the most it may be";
      return std::nullopt;
    }
    if (in.bad()) {
      error = "cannot be read";
      return std::nullopt;
    }
    return text;
  } catch (const std::bad_alloc&) {
    error = "is too large to read (out of memory)";
    return std::nullopt;
  }
}

std::optional<std::string> ReadBoundedFile(const std::string& path, size_t limit, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  return ReadBounded(in, limit, error);
}
