#pragma once
// The rewarded-video service of this build: no network, a visible stand-in video. It is ready
// a moment after start-up and again a moment after each show; a show puts a full-screen
// overlay with a countdown and a "Skip" control over the game and ends as Finished when the
// countdown completes, or as Skipped when the player skips.
#include <functional>
#include <string>

#include "platform/components.hpp"
#include "services/services.hpp"

class World;
class SimulatedAdService;

// Runs the service's countdown from the frame loop.
class SimulatedAdDriver : public Behaviour {
 public:
  SimulatedAdService* service = nullptr;
  void Update() override;
  double NextUpdateIn() const override;
};

class SimulatedAdService : public AdService {
 public:
  static constexpr float kReadyDelay = 1.5f;     // game seconds after start-up and after a show
  static constexpr float kVideoSeconds = 5.0f;  // length of the stand-in video

  explicit SimulatedAdService(World& world);

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) override;
  AdContentKind GetContent(const std::string& placement) override;
  void Show(const std::string& placement, std::function<void(ShowResult)> finished) override;

  // Test hooks: the next show reports Failed on the next frame without showing anything;
  // finish or skip the video being shown at once.
  void FailNextShow() { failNextShow_ = true; }
  void FinishNow() { End(ShowResult::Finished); }
  void SkipNow() { End(ShowResult::Skipped); }

  bool showing() const { return showing_; }
  bool initialised() const { return overlay_ != nullptr; }
  Element* overlay() const { return overlay_; }
  Element* skipButton() const { return skipButton_; }
  Element* testBadge() const { return testBadge_; }
  const Label* countdown() const { return countdown_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  void Tick();  // one frame: the countdown, or a pending failure
  // Game time until Tick has something to do: every frame of a show or a pending failure, and
  // when the next video becomes ready.
  double NextTickIn() const;

 private:
  void BuildOverlay();
  void ShowCountdown();
  void End(ShowResult result);
  void Deliver(ShowResult result);

  World& world_;
  std::string gameId_;
  bool testMode_ = true;
  double readyAt_ = 0;
  bool showing_ = false;
  bool failNextShow_ = false;
  bool failPending_ = false;
  float remaining_ = 0;
  std::function<void(ShowResult)> finished_;

  Element* overlay_ = nullptr;
  Element* ring_ = nullptr;
  Label* countdown_ = nullptr;
  Element* testBadge_ = nullptr;
  Element* skipButton_ = nullptr;
};
