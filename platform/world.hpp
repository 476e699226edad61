#pragma once
// The frame loop and everything it drives: the scene, input, behaviours, sequences,
// animations, particles and audio clocks. One World runs one game.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio.hpp"
#include "platform/components.hpp"
#include "platform/element.hpp"
#include "platform/input.hpp"
#include "platform/key_focus.hpp"
#include "platform/random.hpp"
#include "platform/sequence.hpp"

class KeyValueStore;

inline constexpr float kMaxFrameSeconds = 0.1f;

class World {
 public:
  explicit World(uint64_t seed = 1);
  World(const World&) = delete;

  Element& root() { return *root_; }
  // A new element directly under the root.
  Element* Create(const std::string& name) { return root_->AddChild(name); }

  // One frame, in this order: input snapshot; every behaviour's Update() in registration
  // order; hit-area callbacks and button presses for the pointer; the key focus; sequences
  // whose wait is over, in start order; every behaviour's Present(); animations, particles
  // and audio clocks; every behaviour's LateUpdate(); last, the frame's writes to the store
  // are committed as one group. The caller draws after.
  // `audioOut` receives the frame's mixed PCM when given (frames = dt × kSampleRate).
  void Frame(float dt, const InputState& input, std::vector<float>* audioOut = nullptr);

  // The game time after this frame at which the world next needs a frame when no input comes:
  // 0 while something moves (an animation playing, particles flying or emitted, a sequence
  // waiting a frame, a behaviour that steps every frame), else the nearest sequence's wait or
  // behaviour's NextUpdateIn, kNever when nothing is due. Sound needs no frames: a front end
  // that outputs it renders an AudioFeed on its device's clock.
  double NextFrameIn() const;
  // The front end rested before the next frame, on NextFrameIn's word, for at most `seconds`:
  // that much of the frame's time is game time in full (an exam's timer shows it), and only the
  // rest is clamped to kMaxFrameSeconds. The sound of the time rested is not in `audioOut`,
  // whose frames were not there to render it; its clocks move on.
  void RestedUpTo(double seconds) { rested_ = std::max(0.0, seconds); }

  const InputState& input() const { return input_; }
  float deltaTime() const { return deltaTime_; }  // the last frame's duration, clamped (RestedUpTo)
  double time() const { return time_; }           // the sum of frame durations
  int64_t frameCount() const { return frame_; }

  // True once for a key that went down this frame and that nothing took before: a key serves
  // one purpose (Enter releases a chain or presses the focused button, never both).
  bool TakeKey(Key key);
  // Runs the hit area's pointer step as if the pointer stood on its element's centre: only when
  // it is enabled, shown and under no panel, exactly as a finger there would reach it. False
  // when it cannot be reached.
  bool ReachHitArea(HitArea& area);
  bool CanReach(const HitArea& area);
  // The last element in draw order under `p` that takes presses; null when none or a panel
  // lies over it.
  Button* TopmostButtonAt(Vec2 p);

  Scheduler sequences;
  KeyFocus focus;
  // What the rules draw (exams) comes from `random` alone; sounds, music, particles and every
  // other effect draw from `fxRandom`, so that nothing the player sees or hears moves the exams.
  Random random;
  Random fxRandom{7};
  Mixer mixer;
  KeyValueStore* store = nullptr;
  int targetFrameRate = 60;
  // The player asks for less motion: tweens take their calm form, particle emitters stay still
  // and scale pulses keep their length but not their size. Presentation only: game time, waits
  // and draws are the same either way.
  bool reducedMotion = false;
  // The logical screen, which the root covers.
  Vec2 screenSize() const { return root_->size; }
  void SetScreenSize(Vec2 size);
  bool quitRequested = false;
  void Quit() { quitRequested = true; }

  // Counts the changes to what the scene holds and shows: an element shown or hidden, a child or
  // a component added. Equal counts, the same tree (a label's text may still have changed).
  uint64_t sceneChanges() const { return sceneChanges_; }
  void NoteSceneChange() { ++sceneChanges_; }

  // Registered by Element::Add for behaviours and audio outputs.
  void RegisterBehaviour(Behaviour* b) { behaviours_.push_back(b); }
  // Registered by Element::Add: each frame tells them whether their element was drawn.
  void RegisterClosingFade(ClosingFade* f) { closingFades_.push_back(f); }

 private:
  void DispatchPointer();
  // The enabled hit areas under `p`, in scene order, without those a panel covers.
  std::vector<HitArea*> HitAreasAt(Vec2 p);
  // `silent`: how much of dt, at its start, outputs no sound.
  void AdvancePresentation(float dt, float silent, std::vector<float>* audioOut);

  std::unique_ptr<Element> root_;
  std::vector<Behaviour*> behaviours_;
  std::vector<ClosingFade*> closingFades_;
  InputState input_;
  std::vector<bool> keyTaken_;  // by index into input_.keys
  float deltaTime_ = 0;
  double rested_ = 0;  // RestedUpTo, for the next frame
  double time_ = 0;
  int64_t frame_ = 0;
  uint64_t sceneChanges_ = 0;
  Button* pressed_ = nullptr;  // the button under the pointer when it went down
  double audioCarry_ = 0;
};
