#pragma once
// Web Audio fed by the engine's mixer: mono float PCM at the engine's sample rate.
#include <vector>

// True once the page's audio has started (after the first touch, click or key) and plays.
bool WebAudioRunning();
// Queues one frame's mixed samples for playback.
void WebAudioPush(const std::vector<float>& samples);
