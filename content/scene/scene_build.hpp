#pragma once
// content/scene/: what the builders of the screens share while the scene is built: the world,
// the content, the layout of the screen, the controller's scene fields that it sets, the actions
// its controls run on the controller, the named controls and the presentation that follows game
// state. Each screen's builder is in the file of its name. The builders do not include the
// controller's class: a field added to it rebuilds none of them.
#include <functional>
#include <string>

#include "content/layout.hpp"
#include "content/scene/parts.hpp"
#include "content/scene_builder.hpp"
#include "controller/controls.hpp"
#include "controller/scene_elements.hpp"
#include "presentation/scene_dressing.hpp"

struct GameState;

class SceneBuild {
 public:
  // `fields` and `state` are the controller's own: the controller is its scene fields and its
  // state, and more.
  SceneBuild(World& world, const GameContent& content, const Layout& layout, Scene& scene, GamePlayManager& gm,
             SceneElements& fields, const GameState& state, SceneDressing& dressing)
      : world_(world), content_(content), layout_(&layout), scene_(&scene), gm_(&gm), fields_(&fields),
        state_(&state), controls_{&gm}, dressing_(&dressing) {}

 protected:
  // The controller's scene fields, which the builders set.
  SceneElements& gm() { return *fields_; }
  const Layout& layout() const { return *layout_; }
  // A new element that covers the whole screen.
  Element* ScreenNode(Element* parent, const std::string& name) const;
  void Control(const std::string& name, Element* e);
  // What a screen reader calls a control whose texts alone do not say what it does.
  void Spoken(const Element* control, const std::string& words);

  // A pi balance label; every one of them is in piCounts.
  Label& PiLabel(Element* parent, Vec2 centre, float width, float maximum = theme::kTypeBody);
  // The pill at the top right that shows the balance and opens the store.
  Element* PiPill(Element* parent, const std::string& controlName);
  // A round toggle whose label the game tints; its icon follows the label's colour and a
  // slash marks it off, so the state never rests on colour alone.
  Label& Toggle(Element* e, Shape icon, const std::string& caption, std::function<void()> action);
  // `animated` pops in each time `watched` is shown.
  void Pops(Element* watched, Element* animated = nullptr);
  // `animated` plays `tween` each time `watched` is shown, waiting transparent while it is hidden.
  void Appears(Element* watched, Element* animated, const char* trigger, Tween tween);
  void FollowColour(const Color* from, Color* to, float lighten = 0, float alpha = -1);

  // A panel: a card over a backdrop that dims and blocks what lies beneath it, drawn over the
  // screens.
  struct Panel {
    Element* panel;
    Element* card;     // pops in each time the panel is shown
    float top, right;  // the card's edges on the screen
  };
  Panel BuildPanel(Element* parent, const std::string& name, Vec2 centre, Vec2 size);
  // A panel with a headline at the top of its card.
  Panel TitledPanel(Element* parent, const std::string& name, Vec2 centre, Vec2 size, const std::string& title);
  // The close cross in the card's top right corner, a named control that a screen reader calls "Close".
  Element* AddCloseButton(const Panel& p, const std::string& name, std::function<void()> action);

  World& world_;
  const GameContent& content_;
  const Layout* layout_;
  Scene* scene_;
  GamePlayManager* gm_;  // handed on to the components that call it back
  SceneElements* fields_;
  const GameState* state_;  // handed on to the presentation that follows it
  Controls controls_;  // what a control's press runs on the controller
  SceneDressing* dressing_;
};

// The builders, in the order the scene is built (which is also the drawing order within a layer).
void BuildHud(SceneBuild& b, Element& root);                // overlays.cpp: the separator and sound toggle
void BuildSplash(SceneBuild& b, Element& root);             // splash.cpp
void BuildMenu(SceneBuild& b, Element& root);               // menu.cpp
void BuildExamScreen(SceneBuild& b, Element& root);         // exam.cpp: the game screen
void BuildExamEnd(SceneBuild& b, Element* content);         // exam_end.cpp: praise, grade, time, next
void BuildGraduation(SceneBuild& b, Element* content);      // graduation.cpp
void BuildHintPanel(SceneBuild& b, Element* game);          // panels.cpp
void BuildStore(SceneBuild& b, Element& root);              // panels.cpp
void BuildRecords(SceneBuild& b, Element& root);            // panels.cpp: over the menu
void BuildProgressTransfer(SceneBuild& b, Element& root);   // progress_code.cpp: over the records
void BuildExit(SceneBuild& b, Element& root);               // overlays.cpp
void BuildStorageNotice(SceneBuild& b, Element& root);      // overlays.cpp
void BuildFocusRing(SceneBuild& b, Element& root);          // overlays.cpp
