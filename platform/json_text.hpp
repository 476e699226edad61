#pragma once
// Reading JSON that a person or a disk can damage (content, scripts, saved exams, the browser's
// stored document): never throws, and refuses nesting deeper than any of our documents needs, so
// that nothing later (a dump for a message, a copy) recurses without bound.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Our deepest document (the content's authored boards) nests six levels.
inline constexpr int kMaxJsonDepth = 32;

// The document, or nothing with `error` saying what is wrong and where, as
// "malformed JSON at line 3, column 7" followed by ": why" where the reason is not plain syntax.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

// "line L, column C" of the byte at `offset` (1-based lines, and columns in characters).
std::string LineAndColumn(std::string_view text, size_t offset);
