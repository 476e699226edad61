#include <cstdint>

#include "game/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"

void GamePlayManager::SetPiCount(int value) {
  KeyValueStore& store = Store();
  // Summed in 64 bits so that a large reward or price cannot wrap the balance.
  int64_t balance = static_cast<int64_t>(store.GetInt(keys::PiCount)) + value;
  if (balance < 0) balance = 0;
  if (balance > INT32_MAX) balance = INT32_MAX;
  store.SetInt(keys::PiCount, static_cast<int32_t>(balance));
  FillPiCounts();
}

void GamePlayManager::FillPiCounts() {
  std::string text = std::to_string(Store().GetInt(keys::PiCount)) + " " + piChar;
  for (Label* label : piCounts) {
    label->text = text;
    // Hidden labels take the new text without the trigger.
    if (label->element->activeSelf()) FireTrigger(label, "Highlight");
  }
}

int GamePlayManager::NoteReward(int pi) {
  unpaidRewards_[++rewardSerial_] = pi;
  return rewardSerial_;
}

void GamePlayManager::PayReward(int rewardId) {
  auto it = unpaidRewards_.find(rewardId);
  if (it == unpaidRewards_.end()) return;  // paid already, when the game closed
  const int pi = it->second;
  unpaidRewards_.erase(it);
  SetPiCount(pi);
}

void GamePlayManager::PayUnpaidRewards() {
  while (!unpaidRewards_.empty()) PayReward(unpaidRewards_.begin()->first);
}
