#pragma once
// Every sound of the game, synthesized from small recipes: the named effects that the game
// plays and the background music tracks. Synthesized once per process and shared. The tables
// are there at once, their clips pending until synthesized: all at once (SynthesizeAll), on a
// worker thread (SynthesisThread), or a step at a time between frames (SynthesizeFor), so that
// the first frame never waits for them. A music track keeps only its first seconds; the rest is
// made again as it plays, a few seconds ahead of where it is heard, by the same calls.
#include <atomic>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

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

// Synthesizes every clip not yet made, and the music due to be read, here; returns once nothing
// is left to do for now.
void SynthesizeAll();
// The same for about `milliseconds` at most (a step begun is finished); called again and again,
// as the music needs more as it plays.
void SynthesizeFor(double milliseconds);
// Music track `index` made whole at once, as it sounds (for checks and measures).
std::vector<float> WholeMusicTrack(size_t index);

#ifndef __EMSCRIPTEN__
// Synthesizes every clip on a worker thread from its construction on, then the music as it
// plays. Destruction stops it after the step under way; what is left can still be made later.
class SynthesisThread {
 public:
  SynthesisThread();
  ~SynthesisThread();
  SynthesisThread(const SynthesisThread&) = delete;
  SynthesisThread& operator=(const SynthesisThread&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};
#endif

}  // namespace sounds
