#pragma once
// `sumtrail`: the game in a resizable window, laid out for the window's shape (upright, wide or
// in between). The mouse and real touch both act as one finger, Escape and the Android back key
// are the back key, the mixer plays through an SDL audio device and progress lives in SQLite
// under SDL's per-user preference path.
#include <cstdint>
#include <optional>
#include <string>

#include "rules/progress_code.hpp"

union SDL_Event;

struct DesktopOptions {
  std::string dataDir;           // empty: SDL's per-user preference path
  std::optional<uint64_t> seed;  // empty: a fresh seed for every run
  std::string examCode;          // an exam to play after the splash; empty: none
  std::optional<StoredValues> import;  // a progress code's values to put in place of the progress here
  std::string language;          // the language of this run (--lang); empty: the player's, else the system's
};

// What the game says on the terminal (a refused code, the question of an import) is in the
// language `--lang` asks for, else the system's (texts::SystemLanguages): chosen before the
// arguments are read.
void UseTerminalLanguage(int argc, char** argv);

// Reads `--data-dir DIR`, `--seed N`, `--exam CODE`, `--import CODE` and `--lang CODE` (a code
// that names no exam, no progress or no language of the game is refused here, before a window
// opens). On a bad argument returns
// nothing and says why in `error`.
std::optional<DesktopOptions> ParseDesktopArgs(int argc, char** argv, std::string& error);

// The events after which the game is off the screen (sent to the background, the window hidden
// or minimized), where a phone or the system may end it without a word: the game writes
// everything out before it takes the next event.
bool LeavesForeground(const SDL_Event& event);

// Plays until the window is closed or the game quits; returns the process exit code. With a
// progress code to import, opens no window: it says what the import replaces, asks on the
// terminal, and writes the code's progress in one batch once the player says yes (0), or
// writes nothing (1).
int RunDesktop(const DesktopOptions& options);
