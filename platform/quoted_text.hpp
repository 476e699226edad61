#pragma once
// Text from outside (a typed code, an argument, a script's step) quoted in a message: whole
// characters as they are, and what is no character of valid UTF-8 (a stray byte) or would
// disturb the line (a control character) escaped as \xNN, so that every message stays valid
// UTF-8 and shows what was given.
#include <cstddef>
#include <string>
#include <string_view>

// The bytes of the valid UTF-8 character that `text` starts with; 0 when it starts with none
// (an invalid byte) or is empty.
size_t CharacterBytes(std::string_view text);

// `text` in double quotes, escaped as above ("\"" and "\\" too).
std::string Quoted(std::string_view text);

// At most `bytes` of `text`, never cut inside a character.
std::string_view CutAtCharacter(std::string_view text, size_t bytes);
