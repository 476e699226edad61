#include "frontends/web/web_audio.hpp"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, js_audio_running, (), {
  return SumtrailWeb.audioRunning() ? 1 : 0;
});
EM_JS(int, js_audio_wanted, (int lead), {
  return SumtrailWeb.audioWanted(lead);
});
// A copy: the audio thread takes the buffer over, and the wasm heap may move.
EM_JS(void, js_audio_push, (const float* samples, int count), {
  SumtrailWeb.pushAudio(HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
// clang-format on

}  // namespace

bool WebAudioRunning() { return js_audio_running() != 0; }

int WebAudioWanted(int lead) { return js_audio_wanted(lead); }

void WebAudioPush(const std::vector<float>& samples) {
  if (!samples.empty()) js_audio_push(samples.data(), static_cast<int>(samples.size()));
}
