#pragma once
// The share service of a run with no device to share through (the headless runner, tests): it
// keeps every text, as a clipboard would, and says it was copied.
#include <string>
#include <vector>

#include "services/services.hpp"

class KeptShares : public ShareService {
 public:
  void Share(const std::string& text, std::function<void(ShareOutcome)> done) override;
  void Copy(const std::string& text, std::function<void(ShareOutcome)> done) override;
  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<std::string>& copied() const { return copied_; }

 private:
  std::vector<std::string> texts_;   // shared
  std::vector<std::string> copied_;  // copied
};
