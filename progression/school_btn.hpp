#pragma once
// One school's menu button: child 0 the circle, child 1 the cap, child 2 the name.
#include <memory>

#include "rules/records.hpp"
#include "platform/components.hpp"

class SchoolBtn : public Component {
 public:
  Element* circle = nullptr;
  Animator* cap = nullptr;
  std::shared_ptr<SchoolSetup> school;  // scene

  void AwakeProc();
};
