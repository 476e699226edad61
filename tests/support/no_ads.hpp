#pragma once
// An advertising service that never has a video ready, for tests that never watch one.
#include <functional>
#include <string>

#include "services/services.hpp"

class NoAds : public AdService {
 public:
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string&) override { return false; }
  AdContentKind GetContent(const std::string&) override { return AdContentKind::None; }
  void Show(const std::string&, std::function<void(ShowResult)> finished) override { finished(ShowResult::Failed); }
};
