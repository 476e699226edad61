#pragma once
// What must hold after every frame, whatever the player does: the monkey (monkey.hpp) checks it
// on every frame it runs, and so does a script run with --check (the monkey's reproductions).
//
//  - the frame check (frame_check.hpp): the frame shows what the game's state says;
//  - the chain alternates numbers and signs, starts with a number and holds only buttons of the
//    exam that are shown, each once;
//  - the pi balance is never negative and never more than what was paid in since the start
//    (the balance at the start, every solved board's reward, every rewarded video);
//  - a solved board stays solved until its exam ends;
//  - the store agrees with the game's state after the frame's writes (the balance shown, each
//    school's exam, graduation, challenge mode and saved exam, the switches, the school chosen);
//  - the game quits only in a frame in which the exit panel's YES was pressed.
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/headless/frame_check.hpp"

class GameApp;
class Tabela;

class Invariants {
 public:
  // Before a frame of `app` (a new app after a restart is taken up here).
  void Before(GameApp& app);
  // After that frame: its faults, each a sentence; none when everything holds.
  std::vector<std::string> After(GameApp& app);

 private:
  void TakeUp(GameApp& app);
  void CheckChain(GameApp& app, std::vector<std::string>& faults);
  void CheckPi(GameApp& app, std::vector<std::string>& faults);
  void CheckSolvedBoards(GameApp& app, std::vector<std::string>& faults);
  void CheckStore(GameApp& app, std::vector<std::string>& faults);

  FrameCheck frame_;
  const GameApp* app_ = nullptr;
  int64_t lastFrame_ = 0;   // the frame count after the last frame checked
  bool yesPressed_ = false;  // in this frame, by the exit panel's YES
  bool quitBefore_ = false;  // the game had quit before this frame
  int64_t paidIn_ = -1;      // the most the balance may be; -1 until the first frame
  bool videoShowing_ = false;
  int examSerial_ = -1;
  std::vector<const Tabela*> solved_;  // the boards solved in the exam examSerial_
};
