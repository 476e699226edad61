#pragma once
// A whole number given on a command line, written in full: "12", and "-3" for a signed type;
// not "", " 12", "12x", "1e3", a number out of the type's range, or "-1" for an unsigned type.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

template <class T>
std::optional<T> ParseWholeNumber(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
