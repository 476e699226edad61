#include "effects/companions.hpp"

#include "audio/make_noise.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

void SplashAnim::Slice() { controller->makeNoise->PlaySFX(Effect::Slice); }

void SplashAnim::SplashEvent() { controller->SplashEnded(); }

void SplashAnim::Update() {
  if (ended_) return;
  time_ += element->world()->deltaTime();
  if (!sliced_ && time_ >= sliceAt) {
    sliced_ = true;
    Slice();
  }
  if (time_ >= length) {
    ended_ = true;
    SplashEvent();
  }
}

void exitGame::Awake() {
  SUMTRAIL_CHECK(exitPanel, "the exit companion has its panel");
  exitPanel->SetActive(false);
}

void exitGame::Update() {
  if (element->world()->input().KeyDown(Key::Back)) exitPanel->SetActive(!exitPanel->activeSelf());
}

void exitGame::ExitYES() { element->world()->Quit(); }

void exitGame::ExitNO() { exitPanel->SetActive(false); }
