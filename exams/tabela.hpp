#pragma once
// A target board. It finds its nine children by index when it is created (Awake).
#include <string>

#include "platform/components.hpp"

class NumberParticles;
class SignParticles;

class Tabela : public Component {
 public:
  // Child 1, 0, 3, 2, 4, 5, 6, 7, 8 in the field order below.
  Label* scoreText = nullptr;
  Element* formulBtn = nullptr;
  Label* formulText = nullptr;
  Image* underline = nullptr;
  Image* circle = nullptr;
  Label* timeText = nullptr;
  Label* piCountText = nullptr;
  int32_t score = 0;
  int32_t signCount = 0;
  int32_t piCount = 0;
  std::string formul;
  bool solved = false;
  float solveTime = 0;  // par time, seconds
  int32_t ipucuUseCount = 0;
  NumberParticles* numberParticles = nullptr;
  SignParticles* signParticles = nullptr;

  void Awake();
};
