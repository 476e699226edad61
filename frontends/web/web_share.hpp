#pragma once
// The browser shares a result card through the Web Share API where the device has it (a
// phone's share sheet), else it copies the card to the clipboard. The page answers later; the
// answers are handed to the game at the start of a frame.
#include <functional>
#include <map>
#include <string>

#include "services/services.hpp"

class WebShare : public ShareService {
 public:
  void Share(const std::string& text, std::function<void(ShareOutcome)> done) override;
  // Runs the callbacks of the shares that the page has answered since the last call.
  void DeliverAnswers();

 private:
  int nextId_ = 1;
  std::map<int, std::function<void(ShareOutcome)>> waiting_;
};
