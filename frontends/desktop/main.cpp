// `sumtrail` plays in a window; `sumtrail --headless ...` plays scripted sessions with no display.
#include <SDL.h>  // renames main where SDL needs its own entry point (Android)

#include <iostream>
#include <string_view>

#include "frontends/desktop/desktop_app.hpp"
#include "frontends/headless/runner.hpp"

namespace {
constexpr const char* kUsage =
    "usage: sumtrail [--data-dir DIR] [--seed N] [--exam CODE] [--lang L]   plays in a window; CODE opens its exam,\n"
    "                                                                   L is a language (de, pt-BR, ...)\n"
    "       sumtrail [--data-dir DIR] --import CODE              puts a progress code's progress in place of this one\n"
    "       sumtrail --headless --help                          the headless runner's usage (docs/headless.md)\n"
    "       sumtrail --help                                     this text\n";

bool Given(int argc, char* argv[], std::string_view flag) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] == flag) return true;
  return false;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (Given(argc, argv, "--headless")) return RunHeadless(argc, argv);
  if (Given(argc, argv, "--help")) {
    std::cout << kUsage;
    return 0;
  }
  UseTerminalLanguage(argc, argv);
  std::string error;
  std::optional<DesktopOptions> options = ParseDesktopArgs(argc, argv, error);
  if (!options) {
    std::cerr << "sumtrail: " << error << "\n" << kUsage;
    return 2;
  }
  return RunDesktop(*options);
}
