#include <algorithm>
#include <cstdint>

#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"

namespace {
// Summed in 64 bits so that a large change cannot wrap an int32 value; kept within [0, INT32_MAX].
int32_t SumWithin(int32_t stored, int64_t change) {
  return static_cast<int32_t>(std::clamp<int64_t>(stored + change, 0, INT32_MAX));
}
}  // namespace

void GamePlayManager::SetPiCount(int value) {
  KeyValueStore& store = Store();
  store.SetInt(keys::PiCount, SumWithin(store.GetInt(keys::PiCount), value));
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

// The pi noted and not yet paid in this run. The stored "UnpaidPi" mirrors it: what an earlier
// run left owed is paid at start-up, before any solve.
int GamePlayManager::OwedInAll() const {
  int32_t owed = 0;
  for (const auto& [id, reward] : unpaidRewards_) owed = SumWithin(owed, reward.pi);
  return owed;
}

// The reward is owed in the store too, from the solve's own batch on: a run killed before the
// payment leaves it to the next start.
int GamePlayManager::NoteReward(int pi, KeyValueStore::Batch& batch) {
  unpaidRewards_[++rewardSerial_] = {pi, Store().OpenTransaction()};
  batch.push_back({keys::UnpaidPi, OwedInAll()});
  return rewardSerial_;
}

void GamePlayManager::PayReward(int rewardId) {
  auto it = unpaidRewards_.find(rewardId);
  if (it == unpaidRewards_.end()) return;  // paid already, when the game closed
  const int pi = it->second.pi;
  unpaidRewards_.erase(it);
  StorePayment(pi, OwedInAll());
  FillPiCounts();
}

// A reward shows in the balance only once the store holds it as owed (the solve's transaction is
// on disk), so that a run killed after it shows pays it at the next start: shown balances are
// never lost. A disk that refuses every write holds nothing, and the storage notice says so.
bool GamePlayManager::RewardOwedInStore(int rewardId) const {
  auto it = unpaidRewards_.find(rewardId);
  return it == unpaidRewards_.end() || Store().Stored(it->second.transaction) || Store().Failing();
}

bool GamePlayManager::RewardAwaitsTheDisk() const {
  for (const auto& [id, reward] : unpaidRewards_)
    if (!RewardOwedInStore(id)) return true;
  return false;
}

void GamePlayManager::PayUnpaidRewards() {
  while (!unpaidRewards_.empty()) PayReward(unpaidRewards_.begin()->first);
}

// What an earlier run noted and never paid (it was killed within a solve's wait). Start-up
// shows the balance next.
void GamePlayManager::PayRewardsOwedByLastRun() {
  const int32_t owed = Store().GetInt(keys::UnpaidPi);
  if (owed != 0) StorePayment(std::max(owed, 0), 0);
}

void GamePlayManager::MendNegativeBalance() {
  if (Store().GetInt(keys::PiCount) < 0) Store().SetInt(keys::PiCount, 0);
}

// The balance and what stays owed change in one batch, so that a reward is never paid twice.
void GamePlayManager::StorePayment(int pi, int stillOwed) {
  KeyValueStore& store = Store();
  store.Apply({{keys::PiCount, SumWithin(store.GetInt(keys::PiCount), pi)}, {keys::UnpaidPi, stillOwed}});
}
