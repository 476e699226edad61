#pragma once
// Web Audio fed by the engine's audio feed: mono float PCM at the engine's sample rate.
#include <vector>

// True once the page's audio has started (after the first touch, click or key) and plays.
bool WebAudioRunning();
// How many samples to queue now so that `lead` samples wait ahead of what the page's audio has
// played (by its own clock); 0 when that many wait already.
int WebAudioWanted(int lead);
// Queues mixed samples for playback, after those queued before.
void WebAudioPush(const std::vector<float>& samples);
