#pragma once
// The social-network SDK of this build: it stays on the device and only records its start.
#include "services/services.hpp"

class LocalSocialSdk : public SocialSdk {
 public:
  void Init() override;  // a second call changes nothing
  bool initialised() const override;

 private:
  bool initialised_ = false;
};
