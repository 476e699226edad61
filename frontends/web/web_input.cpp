/*
 * Collects one frame's input from the page into an InputState. Pointer flags, position and two key
 * flags come as eight floats, other keys as text; TakeFrameInput asks for both, floats first, and
 * joins the keys in one list.
 */
#include "frontends/web/web_input.hpp"

#include <emscripten.h>

#include <string_view>

namespace {

constexpr int kKeyTextCapacity = 128;

// clang-format off
EM_JS(void, js_take_input, (float* out), {
  const values = new Float32Array(8);
  SumtrailWeb.takeInput(values);
  HEAPF32.set(values, out >> 2);
});

// One byte is held back for the closing zero: a capacity of 128 asks the page for 127 characters.
EM_JS(void, js_take_keys, (char* out, int capacity), {
  const text = SumtrailWeb.takeKeys(capacity - 1);
  for (let i = 0; i < text.length; i++) HEAPU8[out + i] = text.charCodeAt(i);
  HEAPU8[out + text.length] = 0;
});
// clang-format on

// The page names keys as the headless scripts do, joined by spaces.
void AppendNamedKeys(std::string_view names, std::vector<Key>& keys) {
  // Unknown names are dropped; when no further space is found, the rest is the last name.
  while (!names.empty()) {
    size_t end = names.find(' ');
    if (std::optional<Key> k = KeyNamed(names.substr(0, end))) keys.push_back(*k);
    names = end == std::string_view::npos ? std::string_view{} : names.substr(end + 1);
  }
}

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
  if (v[6] != 0) in.keys.push_back(Key::Back);
  if (v[7] != 0) in.keys.push_back(Key::A);
  char names[kKeyTextCapacity];
  js_take_keys(names, kKeyTextCapacity);
  AppendNamedKeys(names, in.keys);
  return in;
}
