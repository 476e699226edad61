#pragma once
// The page's code box (index.html): the menu's code control opens it, the player types or
// pastes a code, and the next frame enters it: an exam code opens as a code after the
// address's "#" does, a progress code asks before it replaces the progress; a refused code
// leaves the box open with the refusal's message.
#include "services/services.hpp"

class GameApp;

class WebCodeBox : public CodeEntry {
 public:
  void Open() override;
  // Enters the code the player sent from the box since the last frame, if any, and answers the box.
  static void TakeTypedCode(GameApp& game);
};
