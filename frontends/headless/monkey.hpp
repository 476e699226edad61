#pragma once
// The monkey: random input on every screen and panel the game reaches, with the invariants
// (invariants.hpp) checked after every frame. Every step it takes is a headless script step
// (script.hpp), run through the script's own parsing, so that the steps it wrote replay the run
// exactly: `sumtrail --headless --script FILE --seed N --check` (docs/headless.md).
#include <cstdint>
#include <iosfwd>
#include <string>

struct MonkeyOptions {
  double seconds = 60;  // of game time, at 60 frames a second: not the time the run takes
  uint64_t seed = 1;    // both the monkey's choices and the game's own random source
  bool reducedMotion = false;  // as a system that asks for less motion
  // Where the steps go as they are taken, always a whole script, so that even a crash leaves it;
  // removed when the run ends with every invariant held.
  std::string scriptPath;
};

// True when every frame held every invariant. On a fault (or a step the game could not take),
// `err` gets the seed, the fault, the command that replays it and the last steps as a script.
bool RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);
