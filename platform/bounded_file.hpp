#pragma once
// Reading whole what a person can hand the game or its tools (content, a script, an exam's JSON,
// a font): refused past a size limit (docs/limits.md) before it is held whole, from a pipe or a
// device (/dev/zero) as from a plain file; a failed allocation is a refusal too, never an abort.
#include <cstddef>
#include <istream>
#include <optional>
#include <string>

// The bytes, or nothing with `error` saying why ("cannot be read", "is larger than 1 MiB, the
// most it may be", "is too large to read (out of memory)"), to follow the file's name.
std::optional<std::string> ReadBoundedFile(const std::string& path, size_t limit, std::string& error);
std::optional<std::string> ReadBounded(std::istream& in, size_t limit, std::string& error);

// "1 MiB", "64 KiB", "300 bytes".
std::string SizeText(size_t bytes);
