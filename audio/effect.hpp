#pragma once
// Every sound effect the game plays. The game asks for an effect by its identifier, which exists
// only in this list; the effect table (content/sounds.cpp) makes a clip for each, and the sounds
// test names any identifier the table lacks.
#include <cstddef>
#include <string_view>

#include "platform/named_list.hpp"

#define SUMTRAIL_EFFECTS(X)                                                                                      \
  X(DoRe) X(DoReR) X(Play) X(Menu) X(School) X(Solve) X(Fail) X(PopupOpen) X(PopupClose) X(Cheated) X(Reward) \
      X(Temenni) X(NextBtnAnim) X(Graduate) X(Slice)

SUMTRAIL_NAMED_ENUM(Effect, kEffectNames, SUMTRAIL_EFFECTS);

constexpr std::string_view EffectName(Effect effect) { return kEffectNames[static_cast<size_t>(effect)]; }
