#pragma once
// The words that teach the game and say why a release missed, each written once, in English:
// each is looked up where it is shown (texts::Tr). A number in a sentence is an argument
// ("{0}"), never pasted beside the words, so that a translation can put it where its language
// wants it.
#include "platform/texts.hpp"

namespace guide {

// On the screen.
inline constexpr const char* kNoBoardIs = N_("No board is {0}");
inline constexpr const char* kAlreadySolved = N_("{0} is solved already");
inline constexpr const char* kHoldAndDrag = N_("Hold and drag through the buttons");
inline constexpr const char* kMoveBack = N_("Move back to take the last button out");
inline constexpr const char* kTypeThenEnter = N_("Type {0}, then press Enter");
inline constexpr const char* kTypeOnThenEnter = N_("Type a sign and a number, then press Enter");
inline constexpr const char* kBackspaceTakesOut = N_("Backspace takes the last button out");
inline constexpr const char* kSkip = N_("SKIP");
inline constexpr const char* kHowToPlay = N_("How to play");

// To a screen reader: the lesson of each exam as it starts ({0} a target, {1} its formula in
// words), and the lines above as they show.
inline constexpr const char* kSayDragLesson = N_(
    "How to play: join a number, a sign and a number to hit a target. Type them, then press Enter, "
    "or hold and drag through the buttons and lift. For {0}, try {1}.");
inline constexpr const char* kSayStepBackLesson =
    N_("How to play: Backspace, or moving back, takes the last button out of the chain.");

using texts::Fill;

}  // namespace guide
