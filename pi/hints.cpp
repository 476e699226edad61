// The hint panel, the hint prices and limits, the partial formula, and the store panel with
// its rewarded-video offer.
#include <algorithm>
#include <cassert>
#include <string>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"
#include "services/services.hpp"

namespace {

// Price before the first-hint discount and the negative-target surcharge.
int BaseHintPrice(int signCount) {
  switch (signCount) {
    case 2: return 20;
    case 3: return 40;
    case 4: return 80;
    default: return 0;
  }
}

// Every price label shows the next hint's price.
void ShowHintPrice(GamePlayManager& game) {
  std::string text = std::to_string(game.CalculateCheetPiCount()) + " " + game.piChar;
  for (Label* label : game.piCribPriceTexts) {
    label->text = text;
    FireTrigger(label, "Highlight");
  }
}

}  // namespace

void GamePlayManager::OpenCloseStore() {
  store->SetActive(!store->activeSelf());
  if (!store->activeSelf()) {
    makeNoise->PlaySFX(Effect::PopupClose);
    return;
  }
  storeVideoRewardBtn->SetActive(advertising->RewardedIsReady());
  makeNoise->PlaySFX(Effect::PopupOpen);
}

void GamePlayManager::RewardedPi() { advertising->ShowRewardedAd(Operation::GiveRewardedPi); }

void GamePlayManager::GiveRewardedPi() {
  KeyValueStore::Batch owed;
  const int reward = NoteReward(kStoreVideoReward, owed);
  Store().Apply(owed);
  element->world()->sequences.Start(PayWhenOwed(reward));
  // The reward arrives after the video; the store it was bought from is closed, never reopened.
  if (store->activeSelf()) OpenCloseStore();
  makeNoise->PlaySFX(Effect::Reward);
}

void GamePlayManager::CheatBtnClicked(Tabela* tabela) {
  cheatTabela = tabela;
  SetupCheatUI();
  OpenCloseCheatPanel();
}

void GamePlayManager::SetupCheatUI() {
  assert(cheatTabela);
  Tabela& t = *cheatTabela;
  videoBtn->SetActive(false);
  videoNotReadyBtn->SetActive(false);
  piCribBtn->SetActive(false);
  cheatFormul->element->SetActive(false);

  if (t.ipucuUseCount != 0) {
    piCribBtn->SetActive(true);
    ShowHintPrice(*this);
    cheatFormul->element->SetActive(true);
    SetFormulText(&t);
    t.formulText->element->SetActive(true);
    cheatFormul->text = t.formulText->text;
    FireTrigger(cheatFormul, "Highlight");
    // The panel's limit; the board's hint button has its own, signCount - 1 (SetTabelaValues).
    int limit = std::min(t.signCount, 3);
    if (t.ipucuUseCount >= limit - 1) {
      t.formulBtn->SetActive(false);
      piCribBtn->SetActive(false);
    }
    return;
  }
  if (advertising->RewardedIsReady()) {
    videoBtn->SetActive(true);
    return;
  }
  videoNotReadyBtn->SetActive(true);
  ShowHintPrice(*this);
}

void GamePlayManager::OpenCloseCheatPanel() {
  bool wasShown = cheatPanel->activeSelf();
  // An open panel stops the chain input; closing it turns the input back on. The pointer
  // counts as held only when it is: a mouse merely passing over the buttons builds no chain.
  touched = wasShown && element->world()->input().pointerHeld;
  examStart = wasShown;
  cheatPanel->SetActive(!wasShown);
  makeNoise->PlaySFX(cheatPanel->activeSelf() ? Effect::PopupOpen : Effect::PopupClose);
}

int GamePlayManager::CalculateCheetPiCount() {
  assert(cheatTabela);
  const Tabela& t = *cheatTabela;
  int base = BaseHintPrice(t.signCount);
  int price = t.ipucuUseCount == 0 ? base >> 1 : base;
  if (t.score < 0) price += 10;
  return price;
}

void GamePlayManager::SetFormulText(Tabela* t) {
  size_t shown = 2 * static_cast<size_t>(std::max(t->ipucuUseCount, 0)) + 1;
  t->formulText->text = t->formul.substr(0, shown) + "...";
}

void GamePlayManager::GetVideoCheat() { advertising->ShowRewardedAd(Operation::Cheeted); }

void GamePlayManager::GetPiCheat() {
  int price = CalculateCheetPiCount();
  if (Store().GetInt(keys::PiCount) < price) {
    OpenCloseStore();
    return;
  }
  Cheeted();
}

void GamePlayManager::Cheeted() {
  assert(cheatTabela);
  // A hint granted while the video offer is shown came from the video and is free.
  if (!videoBtn->activeSelf()) SetPiCount(-CalculateCheetPiCount());
  cheatTabela->ipucuUseCount += 1;
  SetupCheatUI();
  makeNoise->PlaySFX(Effect::Cheated);
}
