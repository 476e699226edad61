#include "frontends/web/web_input.hpp"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, js_take_input, (float* out), {
  const values = new Float32Array(8);
  SumtrailWeb.takeInput(values);
  HEAPF32.set(values, out >> 2);
});
// clang-format on

}  // namespace

InputState TakeFrameInput(const Letterbox& cssBox) {
  float v[8];
  js_take_input(v);
  InputState in;
  in.pointerDown = v[0] != 0;
  in.pointerUp = v[1] != 0;
  in.pointerHeld = v[2] != 0;
  in.pointerPresent = v[3] != 0;
  in.pointer = cssBox.WindowToLogical({v[4], v[5]});
  in.backDown = v[6] != 0;
  in.aDown = v[7] != 0;
  return in;
}
