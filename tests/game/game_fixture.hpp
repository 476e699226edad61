#pragma once
// Runs the real game, scene and content in process at 60 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/game_play_manager.hpp"
#include "effects/companions.hpp"
#include "game/app.hpp"
#include "platform/store.hpp"
#include "progression/school_btn.hpp"
#include "support/no_ads.hpp"
#include "support/waits.hpp"

// Records what the game reports, so that tests can read the events back.
class RecordingAnalytics : public AnalyticsClient {
 public:
  struct Hit {
    std::string category, action, label;
    long value;
    bool trackLevelName;
  };
  std::vector<Hit>* hits;
  bool* tracking;
  RecordingAnalytics(std::vector<Hit>* h, bool* t) : hits(h), tracking(t) {}
  void StartTracking() override { *tracking = true; }
  void SendEventHit(const std::string& category, const std::string& action, const std::string& label, long value,
                    bool trackLevelName) override {
    hits->push_back({category, action, label, value, trackLevelName});
  }
};

class RecordingSocial : public SocialSdk {
 public:
  explicit RecordingSocial(int* inits) : inits_(inits) {}
  void Init() override { ++*inits_; }
  bool initialised() const override { return *inits_ > 0; }

 private:
  int* inits_;
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // These members are declared before the app, which is given pointers to them, so they are
  // destroyed after it.
  MemoryStore store;
  std::vector<RecordingAnalytics::Hit> hits;
  bool tracking = false;
  int socialInits = 0;
  std::unique_ptr<GameApp> app;

  void Start(std::optional<GameContent> content = std::nullopt) {
    // The old app goes before a new one is built on the same store.
    app.reset();
    AppOptions options;
    options.store = &store;
    options.seed = 11;
    options.ads = std::make_unique<NoAds>();
    options.analytics = std::make_unique<RecordingAnalytics>(&hits, &tracking);
    options.social = std::make_unique<RecordingSocial>(&socialInits);
    options.content = std::move(content);
    app = std::make_unique<GameApp>(std::move(options));
  }

  GamePlayManager& game() { return app->controller(); }
  SchoolSetup& School(int i) { return *game().schoolBtns[i]->school; }

  void Frame(const InputState& input = {}) { app->Frame(kFrame, input); }
  void Wait(float seconds) {
    // Rounds up and runs at least one frame: 0.02 seconds is 1.2 frames, so two run.
    int frames = std::max(1, static_cast<int>(std::ceil(seconds / kFrame)));
    for (int i = 0; i < frames; ++i) Frame();
  }
  void PressBack() {
    // The key is down for one frame; the next Frame without input counts as its release.
    InputState input;
    input.keys = {Key::Back};
    Frame(input);
  }
  // The splash lasts about two seconds.
  void PastSplash() { Wait(kPastSplashSeconds); }

  exitGame& ExitGame() {
    exitGame* found = nullptr;
    ForEachElement(app->world().root(), [&](Element& e) {
      if (auto* x = e.Get<exitGame>()) found = x;
    });
    EXPECT_NE(found, nullptr);
    return *found;
  }

  // Unlike activeSelf, this also depends on the parents being active.
  static bool Shown(const Element* e) { return e->activeInHierarchy(); }
  static bool Shown(const Component* c) { return c->element->activeInHierarchy(); }
};
