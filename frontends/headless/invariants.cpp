#include "frontends/headless/invariants.hpp"

#include <algorithm>
#include <functional>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "game/app.hpp"
#include "platform/store.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"
#include "rules/progress_keys.hpp"
#include "services/simulated_ads.hpp"

namespace {

int IndexIn(const std::vector<ConnectLine*>& buttons, const ConnectLine* b) {
  auto it = std::find(buttons.begin(), buttons.end(), b);
  return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

bool VideoShowing(GameApp& app) {
  auto* ads = dynamic_cast<SimulatedAdService*>(&app.ads());
  return ads && ads->showing();
}

// A stored switch or flag agrees with the game's when they are equal; "what" names it.
void Agree(bool agree, const std::string& what, std::vector<std::string>& faults) {
  if (!agree) faults.push_back("the store disagrees with the game on " + what);
}

}  // namespace

void Invariants::TakeUp(GameApp& app) {
  app_ = &app;
  Element* yes = app.scene().controls.at("exitYesBtn");
  Button& button = *yes->Get<Button>();
  button.onPress = [this, press = button.onPress] {
    yesPressed_ = true;
    press();
  };
  examSerial_ = -1;
  videoShowing_ = VideoShowing(app);
  if (paidIn_ < 0) paidIn_ = app.world().store->GetInt(keys::PiCount);
}

void Invariants::Before(GameApp& app) {
  // A restarted game may stand where the last one stood: its frames count from 0 again.
  if (&app != app_ || app.world().frameCount() != lastFrame_) TakeUp(app);
  yesPressed_ = false;
  quitBefore_ = app.quitRequested();
}

std::vector<std::string> Invariants::After(GameApp& app) {
  lastFrame_ = app.world().frameCount();
  std::vector<std::string> faults = frame_.Check(app);
  CheckChain(app, faults);
  CheckSolvedBoards(app, faults);
  CheckPi(app, faults);
  CheckStore(app, faults);
  if (app.quitRequested() && !quitBefore_ && !yesPressed_) faults.push_back("the game quit, but not through the exit panel's YES");
  return faults;
}

void Invariants::CheckChain(GameApp& app, std::vector<std::string>& faults) {
  const GameState& c = app.state();
  const auto& chain = c.selectedConnectLines;
  for (size_t i = 0; i < chain.size(); ++i) {
    const bool number = i % 2 == 0;
    const int at = IndexIn(number ? c.numberBtns : c.signBtns, chain[i]);
    const size_t used = number ? c.usedNumbers.size() : c.usedSigns.size();
    const std::string which = "the chain's button " + std::to_string(i);
    if (at < 0) faults.push_back(which + " is not a " + (number ? "number" : "sign") + " button");
    else if (static_cast<size_t>(at) >= used) faults.push_back(which + " is a slot the exam does not use");
    else if (!chain[i]->element->activeInHierarchy()) faults.push_back(which + " is not shown");
    if (std::find(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i), chain[i]) != chain.begin() + static_cast<std::ptrdiff_t>(i))
      faults.push_back(which + " is in the chain twice");
  }
  if (c.selectedNumberValues.size() != (chain.size() + 1) / 2 || c.selectedSigns.size() != chain.size() / 2)
    faults.push_back("the chain holds " + std::to_string(chain.size()) + " buttons but " +
                     std::to_string(c.selectedNumberValues.size()) + " numbers and " +
                     std::to_string(c.selectedSigns.size()) + " signs");
}

void Invariants::CheckSolvedBoards(GameApp& app, std::vector<std::string>& faults) {
  const GameState& c = app.state();
  const bool sameExam = c.examSerial() == examSerial_;
  if (sameExam)
    for (const Tabela* board : solved_) {
      const auto& boards = c.tabelas;
      auto it = std::find_if(boards.begin(), boards.end(), [&](const Tabela* t) { return t == board; });
      if (it == boards.end() || !(*it)->solved) faults.push_back("a solved board is no longer solved, in the same exam");
    }
  std::vector<const Tabela*> solved;
  for (const Tabela* t : c.tabelas)
    if (t->solved) {
      solved.push_back(t);
      const bool newly = std::find(solved_.begin(), solved_.end(), t) == solved_.end();
      if (sameExam && newly) paidIn_ += t->piCount;
    }
  solved_ = std::move(solved);
  examSerial_ = c.examSerial();
}

void Invariants::CheckPi(GameApp& app, std::vector<std::string>& faults) {
  const bool showing = VideoShowing(app);
  if (videoShowing_ && !showing) paidIn_ += SceneElements::kStoreVideoReward;
  videoShowing_ = showing;
  const int32_t balance = app.world().store->GetInt(keys::PiCount);
  if (balance < 0) faults.push_back("the pi balance is negative: " + std::to_string(balance));
  if (balance > paidIn_)
    faults.push_back("the pi balance " + std::to_string(balance) + " is more than was paid in, " + std::to_string(paidIn_));
}

void Invariants::CheckStore(GameApp& app, std::vector<std::string>& faults) {
  GameState& c = app.state();
  KeyValueStore& store = *app.world().store;
  const std::string shown = std::to_string(store.GetInt(keys::PiCount)) + " " + c.piChar;
  Agree(std::all_of(c.piCounts.begin(), c.piCounts.end(), [&](const Label* l) { return l->text == shown; }),
        "the pi balance shown", faults);
  for (const SchoolBtn* button : c.schoolBtns) {
    const SchoolSetup& s = *button->school;
    const int exam = std::clamp(store.GetInt(keys::CurExam(s.sName)), 1, std::max(1, s.examCount));
    Agree(exam == s.currentExam, s.sName + "'s exam", faults);
    Agree((store.GetInt(keys::Finished(s.sName)) != 0) == s.finised, s.sName + "'s graduation", faults);
    Agree((store.GetInt(keys::Challenge(s.sName)) != 0) == s.challengeMode, s.sName + "'s challenge mode", faults);
    Agree((store.GetInt(keys::HasSavedLevel(s.sName)) != 0) == s.hasSavedLevel, s.sName + "'s saved exam", faults);
  }
  if (store.HasKey(keys::ReducedMotion))
    Agree((store.GetInt(keys::ReducedMotion) != 0) == app.world().reducedMotion, "the motion switch", faults);
  if (store.HasKey(keys::SchoolIndex)) Agree(store.GetInt(keys::SchoolIndex) == c.schoolInd, "the school chosen", faults);
  Agree((store.GetInt(keys::MusicVolume) != 0) == (c.giveMeTheMusic->globalVolume != 0), "the music switch", faults);
  Agree((store.GetInt(keys::SoundVolume) != 0) == (c.makeNoise->globalVolume != 0), "the sound switch", faults);
}
