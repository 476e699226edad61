#include "platform/quoted_text.hpp"

#include <algorithm>
#include <cstdio>

namespace {
bool Continues(std::string_view text, size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
  if (at >= text.size()) return false;
  const auto c = static_cast<unsigned char>(text[at]);
  return c >= low && c <= high;
}

std::string Escaped(unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}
}  // namespace

// The ranges of RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t CharacterBytes(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return Continues(text, 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return Continues(text, 1, low, high) && Continues(text, 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return Continues(text, 1, low, high) && Continues(text, 2) && Continues(text, 3) ? 4 : 0;
  }
  return 0;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const size_t bytes = CharacterBytes(text);
    const auto first = static_cast<unsigned char>(text[0]);
    if (bytes == 0 || (bytes == 1 && (first < 0x20 || first == 0x7F))) {
      quoted += Escaped(first);
      text.remove_prefix(1);
      continue;
    }
    if (first == '"' || first == '\\') quoted += '\\';
    quoted += text.substr(0, bytes);
    text.remove_prefix(bytes);
  }
  return quoted + "\"";
}

std::string_view CutAtCharacter(std::string_view text, size_t bytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + std::max<size_t>(CharacterBytes(text.substr(end)), 1);
    if (next > bytes) break;
    end = next;
  }
  return text.substr(0, end);
}
