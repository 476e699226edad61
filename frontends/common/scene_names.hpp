#pragma once
// The names by which scripts, dumps and tests reach the scene: the controller's fields (arrays
// with [i], a board's or school button's parts after a dot) and the fixed control names.
#include <array>
#include <string>
#include <vector>

class Element;
struct GameState;
struct Scene;
class Tabela;

struct NamedElement {
  std::string name;
  Element* element;
};

// The name of the simulated video's skip control.
inline const std::string kAdSkipControl = "adSkipBtn";

// Every named element, in the controller's field order, then the fixed controls by name.
// `adSkip` is the simulated video's skip control, when the game uses that service.
std::vector<NamedElement> NamedElements(const GameState& controller, const Scene& scene, Element* adSkip);

// The three rows of boards by field name, top to bottom.
struct BoardRow {
  const char* name;
  const std::vector<Tabela*>* boards;
};
std::array<BoardRow, 3> BoardRows(const GameState& controller);
