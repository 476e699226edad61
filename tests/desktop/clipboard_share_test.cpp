// The desktop's share: the card lands on the clipboard, and a clipboard that cannot take it is
// said to have failed rather than copied.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontends/desktop/clipboard_share.hpp"

namespace {

std::optional<ShareOutcome> ShareOnce(const std::string& text) {
  std::optional<ShareOutcome> outcome;
  ClipboardShare().Share(text, [&](ShareOutcome o) { outcome = o; });
  return outcome;
}

TEST(ClipboardShare, CopiesTheCardToTheClipboard) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // no display needed: SDL keeps the text itself
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const std::string card = "Sumtrail \xC2\xB7 Daily Quiz\nA+ GENIUS \xC2\xB7 0:12\n\xF0\x9F\x9F\xA6";
  EXPECT_EQ(ShareOnce(card), ShareOutcome::Copied);
  char* pasted = SDL_GetClipboardText();
  EXPECT_EQ(std::string(pasted), card);
  SDL_free(pasted);
  SDL_Quit();
}

TEST(ClipboardShare, SaysItFailedWithoutTheVideoThatOwnsTheClipboard) {
  EXPECT_EQ(ShareOnce("card"), ShareOutcome::Failed);
}

}  // namespace
