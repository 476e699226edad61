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
class MissNote;
class Teaching;
class ProgressTransfer;

struct Scene {
  GamePlayManager* controller = nullptr;
  // Controls that have no controller field, by a fixed name ("menuPlayBtn", "exitYesBtn", ...).
  std::map<std::string, Element*> controls;
  // Every panel (a card over a backdrop that blocks what lies beneath), as it is built.
  std::vector<Element*> panels;
  // What a screen reader calls the controls that show no words, or whose words alone do not say
  // what they do (icons, a close cross).
  std::map<const Element*, std::string> spokenNames;
  Element* background = nullptr;
  SceneDressing* dressing = nullptr;  // the presentation that follows game state, and the layout
  MissNote* missNote = nullptr;       // what a release that hits no board shows
  Teaching* teaching = nullptr;       // the first run's lessons
  ProgressTransfer* transfer = nullptr;  // the progress code's panels and the code box's entry
};

// The controller is created but not started: the caller runs its Awake().
Scene BuildScene(World& world, const GameContent& content, const GameServices& services);
