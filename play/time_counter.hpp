#pragma once
// The exam's stopwatch; shows its time in the controller's timerText each frame it runs.
#include <string>

#include "platform/element.hpp"

class GamePlayManager;

class TimeCounter : public Behaviour {
 public:
  GamePlayManager* gamePlayManager = nullptr;
  float secondsCount = 0;
  int32_t minuteCount = 0;
  int32_t hourCount = 0;
  bool startTimer = false;

  void AwakeProc();
  // Runs the timer from the next frame on: the frame in which a chain's first button joins is
  // not counted, whether the button joined before this behaviour's step (a key) or after it
  // (a finger, in the pointer dispatch), so either way gives the same times.
  void Start();
  void Update() override;
  // The shown time changes at each whole second while the timer runs.
  double NextUpdateIn() const override;
  void UpdateTimerUI();
  void ResetTimer();
  // "1:2:05", "12:30", "0:07": hours only from one hour on, two-digit seconds.
  static std::string TimerText(int hours, int minutes, float seconds);

 private:
  int64_t startFrame_ = -1;
};
