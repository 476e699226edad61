#pragma once
// The soak-test bot: plays exams from the menu on as a player who knows the answers.
#include <ostream>

class Driver;

// Plays `exams` exams, printing one line per completed exam to `out` and the reason for a
// stop to `err`. True when every exam completed.
bool Autoplay(Driver& driver, int exams, std::ostream& out, std::ostream& err);
