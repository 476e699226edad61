#pragma once
// What the scene's controls run on the controller, as actions to bind to a press or a hover:
// the named operations and the four that take an argument. The scene's builders bind through
// this table, so that they need the controller's scene fields (controller/scene_elements.hpp)
// and not its class.
#include <functional>

#include "controller/operations.hpp"

class GamePlayManager;
class Tabela;
class ConnectLine;

struct Controls {
  GamePlayManager* controller = nullptr;

  std::function<void()> Run(Operation operation) const;
  std::function<void()> ChangeSchool(int school) const;
  std::function<void()> ChallengeButtonClicked(int challenge) const;
  std::function<void()> CheatBtnClicked(Tabela* board) const;
  std::function<void()> ConnectLine(::ConnectLine* button) const;
};
