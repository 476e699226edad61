#include "game/app.hpp"

#include <cassert>
#include <cstdlib>

#include "content/layout.hpp"
#include "content/theme.hpp"
#include "controller/game_play_manager.hpp"
#include "effects/shake.hpp"
#include "platform/log.hpp"
#include "platform/painter.hpp"
#include "platform/placement.hpp"
#include "presentation/scene_dressing.hpp"
#include "services/file_analytics.hpp"
#include "services/kept_shares.hpp"
#include "services/simulated_ads.hpp"
#include "services/social.hpp"

namespace {
// The content compiled in is our own data: a fault in it is a build fault, not a player's.
GameContent EmbeddedContent() {
  ContentResult loaded = LoadEmbeddedContent();
  if (!loaded.ok()) {
    for (const std::string& error : loaded.errors) LogError(error);
    std::abort();
  }
  return std::move(loaded.content);
}

// The rewarded video's overlay, when the game shows its own.
Element* VideoOverlay(AdService& ads) {
  auto* simulated = dynamic_cast<SimulatedAdService*>(&ads);
  return simulated ? simulated->overlay() : nullptr;
}

// Each game keeps its own school records, so that the progress of one run never leaks into
// another started from the same content (a restart, a second test).
GameContent OwnSchools(GameContent content) {
  for (auto& school : content.schools) school = std::make_shared<SchoolSetup>(*school);
  return content;
}
}  // namespace

GameApp::GameApp(AppOptions options) : world_(std::make_unique<World>(options.seed)) {
  assert(options.store);
  if (options.audioFeed) world_->mixer.Connect(options.audioFeed);
  world_->store = options.store;
  world_->reducedMotion = options.reducedMotion;
  content_ = OwnSchools(options.content ? std::move(*options.content) : EmbeddedContent());

  ads_ = options.ads ? std::move(options.ads) : std::make_unique<SimulatedAdService>(*world_);
  analytics_ = options.analytics ? std::move(options.analytics) : std::make_unique<FileAnalyticsClient>(options.dataDir);
  social_ = options.social ? std::move(options.social) : std::make_unique<LocalSocialSdk>();
  share_ = options.share ? std::move(options.share) : std::make_unique<KeptShares>();

  codeEntry_ = std::move(options.codeEntry);

  world_->SetScreenSize(LogicalScreenFor(options.window));
  scene_ = BuildScene(*world_, content_, {*ads_, *analytics_, *social_, *share_, codeEntry_.get()});
  controller().Awake();
  controller().advertising->StartService();
  announcer_ = Announcer(scene_, VideoOverlay(*ads_));
}

GameApp::~GameApp() { Close(); }

void GameApp::Close() { controller().PayUnpaidRewards(); }

void GameApp::LeaveForeground() { world_->store->Flush(); }

void GameApp::Frame(float dt, const InputState& input, std::vector<float>* audioOut) {
  world_->Frame(dt, input, audioOut);
  controller().storageNotice->element->SetActive(world_->store->Failing());
  announcement_ = announcer_.Observe(controller());
}

void GameApp::Render(Painter& painter) { RenderScene(world_->root(), painter, theme::kBackground); }

// The texts are readied in the frame's own drawing, on its thread: what they cost shows in the
// frame's time.
void GameApp::RenderChanges(Painter& painter) {
  retained_.Render(world_->root(), painter, theme::kBackground);
  textsWaiting_ = textPreparer_.Prepare(*world_, painter, retained_.redrawn());
}

void GameApp::FitScreen(Vec2 window) {
  const Vec2 screen = LogicalScreenFor(window);
  if (screen == world_->screenSize()) return;
  world_->SetScreenSize(screen);
  LayOutAgain();
}

// A second scene, built for the new screen and never started, shows where everything stands
// now; the running scene takes those places and keeps its state.
void GameApp::LayOutAgain() {
  World fresh;
  fresh.SetScreenSize(world_->screenSize());
  SimulatedAdService ads(fresh);
  FileAnalyticsClient analytics("");
  LocalSocialSdk social;
  KeptShares shares;
  const Scene built = BuildScene(fresh, content_, {ads, analytics, social, shares, codeEntry_.get()});
  ads.Initialize("", false);  // the stand-in video, for a game that shows it
  TakePlacement(world_->root(), fresh.root());
  scene_.dressing->TakeLayout(*built.dressing);
  controller().shake->Awake();
}
