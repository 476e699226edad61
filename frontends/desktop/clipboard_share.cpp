#include "frontends/desktop/clipboard_share.hpp"

#include <SDL.h>

void ClipboardShare::Share(const std::string& text, std::function<void(ShareOutcome)> done) { Copy(text, std::move(done)); }

void ClipboardShare::Copy(const std::string& text, std::function<void(ShareOutcome)> done) {
  done(SDL_SetClipboardText(text.c_str()) == 0 ? ShareOutcome::Copied : ShareOutcome::Failed);
}
