#pragma once
// Every sound of the game, synthesized from small recipes: the named effects that the game
// plays and the background music tracks. Synthesized once per process and shared.
#include <vector>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "rules/limits.hpp"

namespace sounds {

// A chain can hold every slot; "DoRe" and "DoReR" get one variant per chain position.
inline constexpr int kChainVariants = kNumberSlots + kSignSlots;

// The effect table, one entry for every effect name the game plays.
const std::vector<AudioClips>& EffectTable();
// The calm, loopable music tracks; track 0 opens the music.
const std::vector<MusicClips>& MusicTracks();

// The scale note (0 = the lowest) that variant `i` of "DoRe" and of "DoReR" plays.
int DoReNote(int variant);
int DoReRNote(int variant);

}  // namespace sounds
