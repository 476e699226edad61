#pragma once
// The page's code box (index.html): the menu's code control opens it, the player types or
// pastes an exam code, and the next frame opens that exam as a code after the address's "#"
// does; a refused code leaves the box open with the refusal's message.
#include "services/services.hpp"

class GamePlayManager;

class WebCodeBox : public CodeEntry {
 public:
  void Open() override;
  // Opens the code the player sent from the box since the last frame, if any, and answers the box.
  static void TakeTypedCode(GamePlayManager& game);
};
