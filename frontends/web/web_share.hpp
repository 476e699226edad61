#pragma once
// The browser shares a result card through the Web Share API where the device has it (a
// phone's share sheet), else it copies the card to the clipboard; a copy (the progress code)
// goes to the clipboard, or is shown selected where the browser refuses it. The page answers later; the
// answers are handed to the game at the start of a frame.
#include <functional>
#include <map>
#include <string>

#include "services/services.hpp"

class WebShare : public ShareService {
 public:
  void Share(const std::string& text, std::function<void(ShareOutcome)> done) override;
  void Copy(const std::string& text, std::function<void(ShareOutcome)> done) override;
  // Runs the callbacks of the shares that the page has answered since the last call.
  void DeliverAnswers();

 private:
  int Wait(std::function<void(ShareOutcome)> done);
  // Across the page's games (a progress code starts a new one): an answer to the last game's
  // share is never taken for one of the new game's.
  inline static int nextId_ = 1;
  std::map<int, std::function<void(ShareOutcome)>> waiting_;
};
