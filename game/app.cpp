#include "game/app.hpp"

#include <cassert>
#include <cstdlib>

#include "content/catalogues.hpp"
#include "content/layout.hpp"
#include "content/theme.hpp"
#include "controller/game_play_manager.hpp"
#include "effects/shake.hpp"
#include "platform/log.hpp"
#include "platform/painter.hpp"
#include "platform/placement.hpp"
#include "platform/store.hpp"
#include "platform/texts.hpp"
#include "presentation/scene_dressing.hpp"
#include "progression/progress_transfer.hpp"
#include "rules/progress_keys.hpp"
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

// The language a run starts in: the one asked for the run, else the player's stored choice
// while it names a language offered, else the closest to the system's.
std::string StartLanguage(const AppOptions& options) {
  if (!options.language.empty()) return texts::Closest(options.language).value_or(texts::kSource);
  if (std::optional<std::string> stored = options.store->GetString(keys::Language))
    for (const texts::Choice& c : texts::Choices())
      if (c.code == *stored) return c.code;
  return texts::ClosestLanguage(options.systemLanguages);
}

// A second scene for the world's screen, in the language of the run, never started: it shows
// where everything stands and what the scene's own words are.
class FreshScene {
 public:
  FreshScene(Vec2 screen, const GameContent& content, CodeEntry* codeEntry) : ads_(world_) {
    world_.SetScreenSize(screen);
    scene_ = BuildScene(world_, content, {ads_, analytics_, social_, shares_, codeEntry});
    ads_.Initialize("", false);  // the stand-in video, for a game that shows it
  }
  World& world() { return world_; }
  const Scene& scene() const { return scene_; }

 private:
  World world_;
  SimulatedAdService ads_;
  FileAnalyticsClient analytics_{""};
  LocalSocialSdk social_;
  KeptShares shares_;
  Scene scene_;
};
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

  texts::Install(EmbeddedCatalogues());
  texts::SetLanguage(StartLanguage(options));
  language_ = texts::Language();

  world_->SetScreenSize(LogicalScreenFor(options.window));
  scene_ = BuildScene(*world_, content_, {*ads_, *analytics_, *social_, *share_, codeEntry_.get()});
  controller().showLanguage = [this] { ShowLanguage(); };
  controller().Awake();
  controller().advertising->StartService();
  announcer_ = Announcer(scene_, VideoOverlay(*ads_));
}

GameState& GameApp::state() { return *scene_.controller; }

GameApp::~GameApp() { Close(); }

void GameApp::Close() {
  if (!progressReplaced_) controller().PayUnpaidRewards();
}

void GameApp::LeaveForeground() { world_->store->Flush(); }

void GameApp::Frame(float dt, const InputState& input, std::vector<float>* audioOut) {
  if (progressReplaced_) return;
  world_->Frame(dt, input, audioOut);
  if (std::optional<StoredValues> taken = scene_.transfer->TakeAccepted()) ReplaceProgress(*taken);
  controller().storageNotice->element->SetActive(world_->store->Failing());
  // Spoken, not drawn: a reader needs no isolates to read an argument in its direction.
  announcement_ = texts::WithoutIsolates(announcer_.Observe(controller()));
}

// In one batch, after the frame's own writes, so that a kill leaves either progress whole.
void GameApp::ReplaceProgress(const StoredValues& values) {
  KeyValueStore& store = *world_->store;
  if (!store.Apply(ImportBatch(store.All(), values)) || !store.Flush())
    LogError("the progress code could not be written in full; the store says so");
  progressReplaced_ = true;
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

void GameApp::LayOutAgain() {
  FreshScene fresh(world_->screenSize(), content_, codeEntry_.get());
  TakeLayout(fresh.scene(), fresh.world());
}

// The running scene takes the places of a fresh one and keeps its state.
void GameApp::TakeLayout(const Scene& built, World& fresh) {
  TakePlacement(world_->root(), fresh.root());
  scene_.dressing->TakeLayout(*built.dressing);
  controller().shake->Awake();
}

void GameApp::SetLanguage(const std::string& code) {
  texts::SetLanguage(texts::Closest(code).value_or(texts::kSource));
  if (texts::Language() != language_) ShowLanguage();
}

// The scene's own words as they were built, in the language shown until now, and as they are
// built in the new one: each label that still shows the first takes the second. The places
// come from the new build too (a longer word fits a smaller size), and the game writes its
// menu texts and those of the running exam again.
void GameApp::ShowLanguage() {
  const std::string now = texts::Language();
  texts::SetLanguage(language_);
  FreshScene was(world_->screenSize(), content_, codeEntry_.get());
  texts::SetLanguage(now);
  FreshScene rebuilt(world_->screenSize(), content_, codeEntry_.get());
  TakeTexts(world_->root(), was.world().root(), rebuilt.world().root());
  TakeLayout(rebuilt.scene(), rebuilt.world());
  controller().WriteMenuTexts();
  controller().WriteExamTexts();
  language_ = now;
}
