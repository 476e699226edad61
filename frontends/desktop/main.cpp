// `sumtrail` plays in a window; `sumtrail --headless ...` plays scripted sessions with no display.
#include <SDL.h>  // renames main where SDL needs its own entry point (Android)

#include <iostream>
#include <string_view>

#include "frontends/desktop/desktop_app.hpp"
#include "frontends/headless/runner.hpp"

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--headless") return RunHeadless(argc, argv);
  std::string error;
  std::optional<DesktopOptions> options = ParseDesktopArgs(argc, argv, error);
  if (!options) {
    std::cerr << "sumtrail: " << error << "\n"
              << "usage: sumtrail [--data-dir DIR] [--seed N]\n"
              << "       sumtrail --headless ...   (see docs/headless.md)\n";
    return 2;
  }
  return RunDesktop(*options);
}
