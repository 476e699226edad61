#pragma once
// The desktop shares a result card through the system clipboard, where the player pastes it.
#include "services/services.hpp"

class ClipboardShare : public ShareService {
 public:
  // Copied, or Failed when SDL's video (which owns the clipboard) cannot take it.
  void Share(const std::string& text, std::function<void(ShareOutcome)> done) override;
  void Copy(const std::string& text, std::function<void(ShareOutcome)> done) override;
};
