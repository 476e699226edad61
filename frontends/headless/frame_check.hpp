#pragma once
// Checks a frame, as it would be drawn, against what the game's state says is shown: run after
// every frame of a scripted session (tests/screens/frame_check_test.cpp) and of the monkey.
//
//  - settled: the presentation steps (Behaviour::Present and LateUpdate) follow the state the
//    game is in, so running them again changes nothing that is drawn; a frame drawn from the
//    last frame's layout fails here;
//  - shown: nothing of a screen, panel or part that the state says is hidden is drawn (the
//    exam end's card before the exam has ended), unless it fades out: the closing fade of a
//    hidden element runs (ClosingFade::Running), or a tween runs on it and its alpha falls from
//    frame to frame;
//  - in its card: everything a panel draws but its backdrop is its card's, so that it pops, fades
//    and scales with the card;
//  - at rest: an element drawn away from its place (a scale or offset of its effects) has a
//    tween running on it.
// A new screen or panel is covered once it is shown through the controller or the dressing's
// pops (content/scene/scene_build.cpp, Pops): nothing here names it.
#include <map>
#include <string>
#include <vector>

class Element;
class GameApp;

class FrameCheck {
 public:
  // The faults of the frame just run, each a sentence naming the element by its path; none
  // when the frame shows what the game's state says. Runs the presentation steps again.
  std::vector<std::string> Check(GameApp& app);

 private:
  void CheckShown(GameApp& app, const std::vector<const Element*>& seen, std::vector<std::string>& faults);
  std::map<const Element*, float> fadingOut_;  // parts of hidden parts, with last frame's alpha
};
