#include "frontends/web/code_box.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "game/app.hpp"
#include "platform/texts.hpp"
#include "progression/progress_transfer.hpp"

namespace {
// clang-format off
EM_JS(void, js_open_code_box, (), {
  SumtrailWeb.openCodeBox();
});
// The code sent from the box, taken once: a malloc'd text, or 0 when there is none.
EM_JS(char*, js_take_typed_code, (), {
  const code = SumtrailWeb.takeTypedCode();
  if (code === null) return 0;
  const bytes = lengthBytesUTF8(code) + 1;
  const text = _malloc(bytes);
  stringToUTF8(code, text, bytes);
  return text;
});
EM_JS(void, js_answer_typed_code, (const char* refusal), {
  SumtrailWeb.answerTypedCode(UTF8ToString(refusal));
});
// clang-format on
}  // namespace

void WebCodeBox::Open() { js_open_code_box(); }

void WebCodeBox::TakeTypedCode(GameApp& game) {
  char* typed = js_take_typed_code();
  if (!typed) return;
  const texts::Phrase refusal = game.scene().transfer->Enter(typed);
  std::free(typed);
  js_answer_typed_code(texts::Tr(refusal).c_str());
}
