#pragma once
// Builds the whole scene for the world's logical screen (World::screenSize(), laid out by
// LayoutFor) and binds the controller's scene fields, its companions and the presses of every
// control.
#include <map>
#include <string>

#include "rules/content.hpp"

class World;
class GamePlayManager;
struct GameServices;
class Element;
class SceneDressing;

struct Scene {
  GamePlayManager* controller = nullptr;
  // Controls that have no controller field, by a fixed name ("menuPlayBtn", "exitYesBtn", ...).
  std::map<std::string, Element*> controls;
  Element* background = nullptr;
  SceneDressing* dressing = nullptr;  // the presentation that follows game state, and the layout
};

// The controller is created but not started: the caller runs its Awake().
Scene BuildScene(World& world, const GameContent& content, const GameServices& services);
