#include "platform/json_text.hpp"

#include <cstring>
#include <new>

namespace {

// The byte where nesting first goes past kMaxJsonDepth. Brackets inside strings do not count;
// in malformed text the count may be off, which the parser then reports anyway.
std::optional<size_t> TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// The library's own document builder, keeping where and why the parse failed instead of
// throwing (the browser build catches no exceptions).
class LocatingParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit LocatingParser(nlohmann::json& result) : json_sax_dom_parser(result, /*allow_exceptions=*/false) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    failedAt = position;
    // Plain syntax errors (101) say enough with their place; others (a number too large for a
    // double) also say why.
    outOfRange = std::strstr(e.what(), "out_of_range") != nullptr;
    lastToken = token;
    return json_sax_dom_parser::parse_error(position, token, e);
  }
  std::size_t failedAt = 0;
  bool outOfRange = false;
  std::string lastToken;
};

}  // namespace

// Columns count characters: the bytes that continue a UTF-8 character add none.
std::string LineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error) {
  if (std::optional<size_t> at = TooDeepAt(text)) {
    error = "malformed JSON at " + LineAndColumn(text, *at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
            " levels";
    return std::nullopt;
  }
  nlohmann::json result;
  LocatingParser parser(result);
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &parser);
  } catch (const std::bad_alloc&) {
    error = "too large to read (out of memory)";
    return std::nullopt;
  }
  if (parsed && !parser.is_errored()) return result;
  // The parser counts the bytes read, the offending one included.
  size_t at = parser.failedAt > 0 ? parser.failedAt - 1 : 0;
  if (parser.outOfRange) {
    // The whole number has been read: point at its first character.
    at = parser.failedAt >= parser.lastToken.size() ? parser.failedAt - parser.lastToken.size() : 0;
    error = "malformed JSON at " + LineAndColumn(text, at) + ": the number " + parser.lastToken +
            " is out of range";
    return std::nullopt;
  }
  error = "malformed JSON at " + LineAndColumn(text, at);
  return std::nullopt;
}
