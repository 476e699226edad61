// The records panel, opened from the menu: the selected school's figures (presentation/
// records_view.cpp fills it while it is open).
#include "audio/make_noise.hpp"
#include "controller/game_play_manager.hpp"

void GamePlayManager::OpenCloseRecords() {
  recordsPanel->SetActive(!recordsPanel->activeSelf());
  makeNoise->PlaySFX(recordsPanel->activeSelf() ? Effect::PopupOpen : Effect::PopupClose);
}
