#pragma once
// The player's progress as a code, to take to another phone or browser: the panel that shows
// and copies the code of what is stored (opened from the records panel), and the question
// asked before a progress code entered in the code box replaces what is stored here.
#include <optional>
#include <string>

#include "platform/components.hpp"
#include "platform/texts.hpp"
#include "rules/progress_code.hpp"

class GamePlayManager;

class ProgressTransfer : public Component {
 public:
  GamePlayManager* game = nullptr;
  // scene
  Element* codePanel = nullptr;
  Label* codeText = nullptr;    // the code, grouped, as much of it as its box holds
  Label* copyNotice = nullptr;  // what became of the last copy
  Element* importPanel = nullptr;
  Label* piHere = nullptr;  // the progress here and the code's, side by side
  Label* piCoded = nullptr;
  Label* schoolsHere = nullptr;
  Label* schoolsCoded = nullptr;

  // The code panel in place of the records panel, showing the code of the progress stored now.
  void OpenCloseCode();
  // The code shown goes to the clipboard, grouped as it is shown.
  void CopyCode();
  // A code typed in the code box: a progress code asks before it replaces the progress here,
  // any other opens as an exam code. The reason it is refused, or "" when it was taken.
  texts::Phrase Enter(const std::string& typed);
  void ImportYes();
  void ImportNo();
  // The progress the player agreed to take, once: the app writes it and starts the game again.
  std::optional<StoredValues> TakeAccepted();
  // The code the panel shows, grouped, as the copy control copies it.
  const std::string& code() const { return code_; }

 private:
  std::string code_;  // the code of the panel, grouped
  std::optional<StoredValues> offered_, accepted_;
};

// As much of a grouped code as `groups` groups show: all of it, or its start and end.
std::string ShownCode(const std::string& grouped, size_t groups);
