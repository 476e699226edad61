#pragma once
// presentation/: the first run's lessons. On the first exam a ghost finger traces one
// solution (press, drag through, lift) until the player presses, and a tap (a chain of one
// button let go) says to hold and drag; the second exam shows once that moving back takes the
// last button out. While a lesson runs the chain is read out left to right under the running
// result ("2 + 3 = 5, × 4 = 20"). A player who uses keys reads the same in keys' terms. Which
// lesson an exam teaches is the controller's (GamePlayManager::howToPlay, game/lessons.cpp).
//
// It only draws: the ghost feeds no input, and the exam, its
// timing and its rewards are what they are without it.
#include <string>
#include <vector>

#include "controller/lesson.hpp"
#include "platform/components.hpp"
#include "rules/islem.hpp"

struct GameState;
class MissNote;

class Teaching : public Behaviour {
 public:
  // The ghost's pace, seconds: it presses, goes from button to button, rests on the last, lifts,
  // and starts again after a pause.
  static constexpr float kPress = 0.4f, kHop = 0.45f, kHold = 0.35f, kLift = 0.35f, kPause = 0.9f;

  const GameState* game = nullptr;
  MissNote* miss = nullptr;    // the lesson's words wait while a miss is told
  Element* trail = nullptr;    // with a Line, under the buttons' faces: the ghost's drag so far
  Element* finger = nullptr;   // the ghost fingertip, over the buttons
  Label* caption = nullptr;    // in the running result's place while no chain is held
  Label* reading = nullptr;    // the chain read out, under the running result while it is held
  Element* skip = nullptr;     // ends the lessons

  void Present() override;
  void LateUpdate() override;
  // The ghost moves while it is shown; the rest follows the game's state.
  double NextUpdateIn() const override { return ghostRunning_ ? 0 : kNever; }
  // The lesson of the exam under way; Done when it has none or it is over.
  Lesson lesson() const { return lesson_; }
  // The board the ghost solves, and its formula ("3+4"); no board when there is none.
  int target() const { return target_; }
  const std::string& formula() const { return formula_; }

  // "2 + 3 = 5, × 4 = 20": each number and sign in turn, with the value so far after each number
  // past the first.
  static std::string Reading(const std::vector<int>& numbers, const std::vector<Islem>& signs);
  // A formula as it is typed: "3+4X2" is "3 + 4 * 2".
  static std::string Typed(const std::string& formula);

 private:
  void StartExam();
  void Follow();  // what the player did this frame
  void PlanGhost();
  void Show();
  void StepGhost(bool shown);
  void RestGhost();
  void Hide();

  int exam_ = -1;
  Lesson lesson_ = Lesson::Done;
  bool built_ = false;       // a chain of two buttons or more was held in this exam
  bool tapped_ = false;      // since then, or before, a chain of one button was let go
  bool steppedBack_ = false; // the chain lost its last button while held
  bool keys_ = false;        // the player's last input was a key
  size_t held_ = 0;          // buttons in the chain at the last frame
  int target_ = 0;
  std::string formula_;
  std::vector<Element*> path_;  // the buttons the ghost goes through, a step back included
  bool ghostShown_ = false;    // this frame
  double ghostStart_ = 0;      // game time
  bool ghostRunning_ = false;  // through its pauses too
};
