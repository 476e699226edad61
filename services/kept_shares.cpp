/*
 * Keeps shared texts in memory and reports "copied" before Share returns.
 */
#include "services/kept_shares.hpp"

void KeptShares::Share(const std::string& text, std::function<void(ShareOutcome)> done) {
  texts_.push_back(text);
  done(ShareOutcome::Copied);
}
