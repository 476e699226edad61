#pragma once
// The scale pulse of a solve or a graduation, and the particle sets of a board.
#include <vector>

#include "platform/components.hpp"
#include "platform/curve.hpp"
#include "platform/sequence.hpp"
#include "rules/islem.hpp"

class Shake : public Component {
 public:
  AnimationCurve camShake;  // scene
  float time = 0.5f;        // scene
  Element* backGround = nullptr;  // scene
  float ratio = 1;

  void Awake();  // ratio = screen width / screen height
  void ShakeIt(float value);
  Sequence DoShake(float value);
};

class NumberParticles : public Component {
 public:
  std::vector<Element*> numberParticles;  // entry n - 1 stands for the number n

  void Awake();
  void DeactiveParticles();
  void SetNumberParticles(const std::vector<int>& numbers, const Material& material);
};

class SignParticles : public Component {
 public:
  std::vector<Element*> signParticles;  // entries 0..3 by operation code; the last lights on every solve

  void Awake();
  void DeactiveParticles();
  void SetSignParticles(const std::vector<Islem>& signs);
};
