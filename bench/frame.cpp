// One whole frame of the game screen while a finger holds a chain: the game's logic (World
// frame) and its drawing as the window draws it (what changed since the last frame, through the
// SDL painter on a 720 × 1280 software surface, flushed); and, apart, the drawing of the whole
// screen, as on a first frame. At 60 frames a second the budget is 16.7 ms; a phone is several
// times slower than this machine.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/drawing.hpp"
#include "controller/game_state.hpp"
#include "frontends/headless/driver.hpp"

namespace {

enum Part { kLogicAndDrawing, kLogic, kWholeDrawing };

// An exam under way with the pointer held on its third button: 2 + 3, the line following the
// finger, the running result shown and the timer running.
class MidDrag {
 public:
  MidDrag() : driver_(DriverOptions{}) {
    driver_.Wait(4);
    driver_.Tap("menuPlayBtn");
    driver_.Wait(2);
    const char* path[] = {"numberBtns[0]", "signBtns[0]", "numberBtns[1]"};
    driver_.Press(path[0]);
    for (const char* target : {path[1], path[2]}) driver_.Move(target);
    if (driver_.state().selectedNumberValues.size() != 2) throw std::runtime_error("the drag built no chain");
    held_.pointerHeld = held_.pointerPresent = true;
    held_.pointer = driver_.PositionOf(path[2]);
  }

  void Logic() { driver_.app().Frame(Driver::kFrame, held_); }
  void Drawing() { DrawChanges(screen_, driver_.app()); }
  void WholeDrawing() { DrawWhole(screen_, driver_.app()); }
  bool stillHeld() { return driver_.state().touched && driver_.state().selectedNumberValues.size() == 2; }

 private:
  Driver driver_;
  InputState held_;
  SoftwareScreen screen_;
};

void BM_GameFrameMidDrag(benchmark::State& state, Part part) {
  MidDrag game;
  game.Drawing();  // the text textures are made once, as on the first frame of a real game
  for (auto _ : state) {
    if (part == kWholeDrawing) {
      game.WholeDrawing();
      continue;
    }
    game.Logic();
    if (part != kLogic) game.Drawing();
  }
  if (!game.stillHeld()) state.SkipWithError("the chain was lost while the finger held it");
}
BENCHMARK_CAPTURE(BM_GameFrameMidDrag, logic_and_drawing, kLogicAndDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameMidDrag, logic, kLogic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameMidDrag, whole_drawing, kWholeDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
