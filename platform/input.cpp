#include "platform/input.hpp"

#include <utility>

namespace {
constexpr std::pair<std::string_view, Key> kNames[] = {
      {"back", Key::Back},         {"a", Key::A},         {"1", Key::Digit1},     {"2", Key::Digit2},
      {"3", Key::Digit3},          {"4", Key::Digit4},    {"5", Key::Digit5},     {"6", Key::Digit6},
      {"7", Key::Digit7},          {"8", Key::Digit8},    {"9", Key::Digit9},     {"+", Key::Plus},
      {"-", Key::Minus},           {"*", Key::Multiply},  {"x", Key::Multiply},   {"/", Key::Divide},
      {"backspace", Key::Backspace}, {"enter", Key::Enter}, {"space", Key::Space}, {"tab", Key::Tab},
      {"shift+tab", Key::BackTab}, {"left", Key::Left},   {"right", Key::Right},  {"up", Key::Up},
      {"down", Key::Down},         {"escape", Key::Back},
};
}  // namespace

std::vector<std::string_view> KeyNames() {
  std::vector<std::string_view> names;
  for (auto& [n, k] : kNames) names.push_back(n);
  return names;
}

std::optional<Key> KeyNamed(std::string_view name) {
  for (auto& [n, k] : kNames)
    if (n == name) return k;
  return std::nullopt;
}
