#pragma once
// What a screen reader is told about the game, in words: the screen or panel shown, an exam's
// targets and buttons as it starts, the chain as it grows and its result, a solve and the pi it
// earned, a release that hits no target, the grade, total time and a new best, what became of a
// shared result card, that progress is not being saved, the pi balance, the control that keys have focused and the lessons of a
// first run. It reads the
// game's state once a frame and says only what changed, all of a frame in one announcement, so
// that every front end can speak or show it.
#include <map>
#include <string>
#include <vector>

class Element;
class Label;
class ProgressTransfer;
struct GameState;
class Teaching;
class World;
struct Scene;

class Announcer {
 public:
  Announcer() = default;
  // `videoOverlay`: the rewarded video shown over everything, when the game has one.
  Announcer(const Scene& scene, Element* videoOverlay);

  // After a frame: what changed since the last call, in sentences; empty when nothing did.
  std::string Observe(const GameState& game);

 private:
  struct View {
    std::string key;  // what is shown; a change of it is announced
    std::string words;
  };
  View ViewShown(const GameState& game) const;
  std::string BoardNews(const GameState& game, bool chainEnded);
  std::string ControlWords(const GameState& game, Element& control) const;
  std::string LessonNews(const GameState& game);

  std::vector<Element*> panels_;  // lowest first: the highest one shown is read out by its texts
  std::map<const Element*, std::string> controlNames_;  // of controls that show no words
  World* world_ = nullptr;  // the scene's: its focus and its store
  const Teaching* teaching_ = nullptr;
  const ProgressTransfer* transfer_ = nullptr;  // the progress code's panel
  const Element* musicBtn_ = nullptr;
  const Element* motionBtn_ = nullptr;
  bool started_ = false;
  std::string view_;
  bool settling_ = false;    // the view changed in the last frame: it is told once dressed
  std::string held_;         // what else was to be said meanwhile
  std::string chain_;        // the chain's words as last announced; empty while there is none
  int chainResult_ = 0;      // the running result of the last chain
  std::string hint_;         // the hint shown in the open hint panel
  std::string lesson_;       // the lesson of the exam, as last said, with the exam it is of
  std::string lessonLine_;   // the lesson's last line said
  int exam_ = -1;            // the exam whose boards are followed
  std::vector<bool> solved_; // of its boards, in order
  std::string shareNotice_;  // the share notice shown; empty while none is
  std::string storageNotice_;  // the storage notice shown; empty while none is
  std::string copyNoticeShown_;  // what the progress code's copy notice says
  int pi_ = 0;
  const Element* focus_ = nullptr;
  std::string focusWords_;
};
