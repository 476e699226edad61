#include "services/kept_shares.hpp"

void KeptShares::Share(const std::string& text, std::function<void(ShareOutcome)> done) {
  texts_.push_back(text);
  done(ShareOutcome::Copied);
}

void KeptShares::Copy(const std::string& text, std::function<void(ShareOutcome)> done) {
  copied_.push_back(text);
  done(ShareOutcome::Copied);
}
