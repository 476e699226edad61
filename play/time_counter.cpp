#include "play/time_counter.hpp"

#include <cmath>
#include <cstdio>

#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

void TimeCounter::AwakeProc() {
  startTimer = false;
  gamePlayManager = element->Get<GamePlayManager>();
  SUMTRAIL_CHECK(gamePlayManager, "the timer knows the controller");
}

void TimeCounter::Start() {
  startTimer = true;
  startFrame_ = element->world()->frameCount();
}

void TimeCounter::Update() {
  if (startTimer && element->world()->frameCount() != startFrame_) UpdateTimerUI();
}

double TimeCounter::NextUpdateIn() const {
  return startTimer ? std::floor(secondsCount) + 1 - secondsCount : kNever;
}

void TimeCounter::UpdateTimerUI() {
  secondsCount += element->world()->deltaTime();
  // The text is built before the carry, so the frame that reaches 60 s shows it (0:60).
  gamePlayManager->timerText->text = TimerText(hourCount, minuteCount, secondsCount);
  // One carry a frame: minute 60 is shown once as 60:00 and becomes an hour on the next frame.
  if (secondsCount >= 60) {
    secondsCount = 0;
    ++minuteCount;
  } else if (minuteCount >= 60) {
    minuteCount = 0;
    ++hourCount;
  }
}

void TimeCounter::ResetTimer() {
  secondsCount = 0;
  minuteCount = 0;
  hourCount = 0;
  gamePlayManager->timerText->text = "0:00";
}

std::string TimeCounter::TimerText(int hours, int minutes, float seconds) {
  std::string text = hours >= 1 ? std::to_string(hours) + ":" : "";
  char secondsText[16];
  std::snprintf(secondsText, sizeof secondsText, "%02d", static_cast<int>(std::trunc(seconds)));
  return text + std::to_string(minutes) + ":" + secondsText;
}
