#pragma once
// A number or sign button of the exam screen.
#include <string>
#include <vector>

#include "platform/components.hpp"
#include "rules/islem.hpp"

class GamePlayManager;
struct GameState;

class ConnectLine : public Component {
 public:
  GamePlayManager* gamePlayManager = nullptr;
  Line* line = nullptr;
  AlphaGroup* alphaGroup = nullptr;
  HitArea* hitArea = nullptr;
  Image* image = nullptr;
  Label* numberText = nullptr;
  bool number = true;  // scene
  int32_t numberValue = 0;
  Islem islem = Islem::plus;

  // Button creation: finds the controller and the parts, sets up the line and the face.
  void Awake(GamePlayManager& controller);
};

// The exam's used buttons that spell `formula` ("3+4X2"), each once, the first free one of each
// digit or sign; empty when they cannot.
std::vector<ConnectLine*> ButtonsSpelling(const GameState& game, const std::string& formula);
