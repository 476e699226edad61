// What a control runs on the controller: each operation of controls.hpp, bound to it.
#include "controller/controls.hpp"

#include "controller/game_play_manager.hpp"

std::function<void()> Controls::Run(Operation operation) const {
  GamePlayManager* gm = controller;
  switch (operation) {
#define SUMTRAIL_OPERATION_ACTION(name) \
  case Operation::name:                 \
    return [gm] { gm->name(); };
    SUMTRAIL_OPERATIONS(SUMTRAIL_OPERATION_ACTION)
#undef SUMTRAIL_OPERATION_ACTION
  }
  return {};
}

std::function<void()> Controls::ChangeSchool(int school) const {
  return [gm = controller, school] { gm->ChangeSchool(school); };
}

std::function<void()> Controls::ChallengeButtonClicked(int challenge) const {
  return [gm = controller, challenge] { gm->ChallengeButtonClicked(challenge); };
}

std::function<void()> Controls::CheatBtnClicked(Tabela* board) const {
  return [gm = controller, board] { gm->CheatBtnClicked(board); };
}

std::function<void()> Controls::ConnectLine(::ConnectLine* button) const {
  return [gm = controller, button] { gm->ConnectLine(button); };
}
