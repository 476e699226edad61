#pragma once
// presentation/: the per-frame presentation of the scene. The scene builder (content/scene/)
// registers what the dressing follows; the dressing runs every frame in the presentation step,
// after the frame's input and sequences have changed the game's state.
#include <vector>

#include "content/layout.hpp"
#include "platform/components.hpp"

struct GameState;
class SchoolBtn;
class Tabela;

// The screen positions of every number slot and every sign slot when an exam uses `numbers`
// numbers and `signs` signs. The used slots stand evenly spaced; an unused slot shares the
// place of a used one, its dot a socket under that button, so that spare slots never look
// like stray marks on the screen.
struct SlotPlaces {
  std::vector<Vec2> numbers, signs;
  float topRowY;
};
SlotPlaces PlaceSlots(const Layout& layout, int numbers, int signs);

// Presentation that follows game state the game does not draw itself: the layout of the game
// screen for the exam's counts, each board's operation-count marks and its target's size, the
// look of the sound toggles, the lock and readable name of a locked school, what a panel shows
// in an empty spot, colours taken from what the game tints, the pop of an element as it
// appears, and the ring around the control that keys have focused. It writes only positions
// and scales, font sizes, its own elements and presentation channels.
class SceneDressing : public Behaviour {
 public:
  struct BoardMark {
    Tabela* board;
    Image* card;
    std::vector<Element*> marks;  // each: one dot per operation, 1 to kMaxSignCount
    Label* solvedValue;  // the target inside the solved ring, in the board's colour
    Element* tick;       // left of it
  };
  struct Toggle {
    Label* label;   // tinted by the game: entry 0 off, entry 1 on
    Image* icon;
    Element* slash;  // a line across the toggle, drawn where the toggle stands
    Color off;
  };
  struct SchoolName {
    SchoolBtn* button;
    Element* name;   // the button's own name, dimmed with the button while locked
    Label* copy;     // drawn over it at full strength
    Element* lock;   // beside the copy while the school is locked
    float x;         // the name's centre when unlocked
    float lockShift;
  };
  struct Pop {
    Element* watched;   // its being shown starts the pop
    Element* animated;  // the element that pops: itself, or the card of a panel
    bool shown;
    const char* trigger;  // the tween it plays as it is shown
  };
  struct Placeholder {
    Element* placeholder;  // shown while every one of `shownWhenHidden` is hidden
    std::vector<Element*> shownWhenHidden;
  };
  struct Follower {
    Element* watched;
    Element* follower;  // shown exactly when `watched` is
  };
  struct Tint {
    const Color* from;
    Color* to;
    float lighten;  // towards white, 0..1
    float alpha;    // replaces the taken alpha when not negative
  };
  struct Fitted {
    Label* label;  // its text, whatever it is, at the largest step up to `maximum` that fits `width`
    float width, maximum;
  };
  struct HintTarget {
    Label* value;
    Element* mark;
  };
  struct ChosenMark {
    AlphaGroup* button;  // chosen while at full alpha
    Element* outline;    // in the colour of the button's label
  };
  struct Rim {
    Element* button;  // a slot button
    Image* ring;      // faint while the button is free, full while it is in the chain
  };
  // The parts of the game screen that move with the exam's counts.
  struct GameParts {
    std::vector<Element*> rows;  // first, second, third
    std::vector<Element*> numberButtons, numberDots, signButtons, signDots;
    Element* result = nullptr;
    Element* resultUnderline = nullptr;
    Element* resultSign = nullptr;
    Element* resultHint = nullptr;  // a quiet line in the result's place while nothing is chained
    Element* praise = nullptr;      // shown at the exam's end, when the hint gives way
    std::vector<Element*> overHint;  // the hint gives way while any of these is shown too
  };

  const GameState* game = nullptr;
  Layout layout;  // of the screen the scene is shown on
  GameParts gameParts;
  std::vector<BoardMark> marks;
  std::vector<Toggle> toggles;
  std::vector<SchoolName> schoolNames;
  std::vector<Pop> pops;
  std::vector<Placeholder> placeholders;
  std::vector<Follower> followers;
  std::vector<Tint> tints;
  std::vector<Fitted> fitted;
  HintTarget hintTarget{};
  Element* focusRing = nullptr;  // an outline, shown only while the key focus is
  Element* matchRing = nullptr;  // an outline around the board that the running result matches
  std::vector<ChosenMark> chosenMarks;
  std::vector<Rim> rims;

  void Present() override;
  double NextUpdateIn() const override { return kNever; }  // it follows the game's state
  // Takes the layout of a dressing built for another screen (the scene is being laid out
  // again for it).
  void TakeLayout(const SceneDressing& built);
  // The focus ring, the match ring and the result hint's fade follow what they follow where the
  // frame's tweens and shakes left it.
  void LateUpdate() override;

 private:
  void LayOutGame();
  void UpdateChainMarks();
  void UpdateFocusRing();
  void UpdateMatchRing();
  void LayOutBoards(float resultY);
  void UpdateHintTarget();
  void UpdateResultHint();
  void FadeResultHint();
};
