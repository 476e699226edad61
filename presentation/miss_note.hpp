#pragma once
// presentation/: what a release that hits no board shows. The game clears the chain and the
// running result at the release, as it always has; this is drawn over the moment after it: the
// value in the warning colour with a short shake, a line that says why ("No board is 5"), and
// the chain's links pulling back into their buttons, then all of it clears. For a player who
// asks for less motion nothing shakes or pulls back: the links fade and the rest fades out.
#include <string>
#include <vector>

#include "platform/components.hpp"

struct GameState;

class MissNote : public Behaviour {
 public:
  static constexpr float kShakeSeconds = 0.3f;  // the value's shake
  static constexpr float kPullSeconds = 0.25f;  // the links pulling back, or fading
  static constexpr float kFadeFrom = 0.55f;     // the value and the line start fading out
  static constexpr float kSeconds = 0.85f;      // and are gone

  const GameState* game = nullptr;
  Element* group = nullptr;   // shown while a miss is told
  Label* value = nullptr;     // drawn in the running result's place, which it hides meanwhile
  Label* reason = nullptr;    // under it
  std::vector<Element*> links;  // each with a Line: one per link of the chain that missed
  Element* result = nullptr;  // the running result
  Element* underline = nullptr;  // the reason stands in its place

  // What the release of a chain of `numbers` numbers that ended on `value` says, given the
  // targets of the boards solved already.
  static std::string Reason(int value, size_t numbers, const std::vector<int>& solvedTargets);

  // After the release has cleared the chain: what is shown.
  void Present() override;
  // Once the frame's tweens have run, so that the result's own fade can be hidden under the value.
  void LateUpdate() override;
  // It moves while it is told; a release, which is input, starts it.
  double NextUpdateIn() const override { return showing() ? 0 : kNever; }
  bool showing() const { return group->activeSelf(); }

 private:
  struct Link {
    Vec3 from, to;
  };
  void Note();  // the chain as it stands, to draw it pulling back should it miss
  float Age() const;
  void Begin();
  void Step();
  void End();

  std::vector<Link> heldLinks_;
  size_t heldNumbers_ = 0;
  int heldResult_ = 0;
  int exam_ = -1;
  int solves_ = 0;
  double began_ = 0;  // game time
};
