#pragma once
// Every sound effect the game plays. The game asks for an effect by its identifier, which exists
// only in this list; the effect table (content/sounds.cpp) makes a clip for each, and the sounds
// test names any identifier the table lacks.
#include <array>
#include <cstddef>
#include <string_view>

#define SUMTRAIL_EFFECTS(X)                                                                                      \
  X(DoRe) X(DoReR) X(Play) X(Menu) X(School) X(Solve) X(Fail) X(PopupOpen) X(PopupClose) X(Cheated) X(Reward) \
      X(Temenni) X(NextBtnAnim) X(Graduate) X(Slice)

enum class Effect {
#define SUMTRAIL_EFFECT_ID(name) name,
  SUMTRAIL_EFFECTS(SUMTRAIL_EFFECT_ID)
#undef SUMTRAIL_EFFECT_ID
};

// The effects' names in the effect table, in the order of Effect.
inline constexpr std::array kEffectNames = {
#define SUMTRAIL_EFFECT_NAME(name) std::string_view(#name),
    SUMTRAIL_EFFECTS(SUMTRAIL_EFFECT_NAME)
#undef SUMTRAIL_EFFECT_NAME
};

constexpr std::string_view EffectName(Effect effect) { return kEffectNames[static_cast<size_t>(effect)]; }
