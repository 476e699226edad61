#pragma once
// The words that teach the game and say why a release missed, each written once. A number in a
// sentence is an argument ("{0}"), never pasted beside the words, so that a translation can put
// it where its language wants it.
#include <string>
#include <vector>

namespace guide {

// On the screen.
inline constexpr const char* kNoBoardIs = "No board is {0}";
inline constexpr const char* kAlreadySolved = "{0} is solved already";
inline constexpr const char* kHoldAndDrag = "Hold and drag through the buttons";
inline constexpr const char* kMoveBack = "Move back to take the last button out";
inline constexpr const char* kTypeThenEnter = "Type {0}, then press Enter";
inline constexpr const char* kTypeOnThenEnter = "Type a sign and a number, then press Enter";
inline constexpr const char* kBackspaceTakesOut = "Backspace takes the last button out";
inline constexpr const char* kSkip = "SKIP";
inline constexpr const char* kHowToPlay = "How to play";

// To a screen reader: the lesson of each exam as it starts ({0} a target, {1} its formula in
// words), and the lines above as they show.
inline constexpr const char* kSayDragLesson =
    "How to play: join a number, a sign and a number to hit a target. Type them, then press Enter, "
    "or hold and drag through the buttons and lift. For {0}, try {1}.";
inline constexpr const char* kSayStepBackLesson =
    "How to play: Backspace, or moving back, takes the last button out of the chain.";

// Fills each "{i}" of `pattern` (i a digit) with args[i].
inline std::string Fill(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const bool slot = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                      pattern[i + 1] >= '0' && static_cast<size_t>(pattern[i + 1] - '0') < args.size();
    if (!slot) {
      out += pattern[i];
      continue;
    }
    out += args[static_cast<size_t>(pattern[i + 1] - '0')];
    i += 2;
  }
  return out;
}

}  // namespace guide
