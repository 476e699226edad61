#pragma once
// The splash animation's event receiver and the back key's exit panel.
#include "platform/components.hpp"

class GamePlayManager;

class SplashAnim : public Behaviour {
 public:
  GamePlayManager* controller = nullptr;
  void Slice();
  void SplashEvent();
  // Plays the splash timeline: Slice midway, SplashEvent at the end.
  void Update() override;
  double NextUpdateIn() const override { return ended_ ? kNever : 0; }
  float length = 2.0f;
  float sliceAt = 0.9f;

 private:
  float time_ = 0;
  bool sliced_ = false, ended_ = false;
};

class exitGame : public Behaviour {
 public:
  Element* exitPanel = nullptr;  // scene
  void Awake();
  void Update() override;
  double NextUpdateIn() const override { return kNever; }  // it answers the back key
  void ExitYES();
  void ExitNO();
};
