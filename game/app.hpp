#pragma once
// One running game: the world, the content, the scene and the outside services.
// Every front end (desktop, headless, browser) drives the game through this.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/content.hpp"
#include "content/scene_builder.hpp"
#include "presentation/announcer.hpp"
#include "platform/input.hpp"
#include "platform/retained_frame.hpp"
#include "platform/text_preparer.hpp"
#include "platform/world.hpp"
#include "rules/progress_code.hpp"
#include "services/services.hpp"

class Painter;
class KeyValueStore;
struct GameState;

struct AppOptions {
  KeyValueStore* store = nullptr;  // required; outlives the app
  uint64_t seed = 1;
  std::string dataDir;  // where the default analytics client writes analytics.jsonl; empty: nowhere
  std::unique_ptr<AdService> ads;              // default: the simulated rewarded-video service
  std::unique_ptr<AnalyticsClient> analytics;  // default: the JSON-lines file client
  std::unique_ptr<SocialSdk> social;           // default: a local no-op SDK
  std::unique_ptr<ShareService> share;         // default: KeptShares (keeps the texts, says copied)
  std::unique_ptr<CodeEntry> codeEntry;        // default: none (no code box on the menu)
  std::optional<GameContent> content;          // default: the content compiled in
  // Where the game's sound is heard as it plays, on the device's own clock (the desktop's audio
  // callback); default: nowhere, Frame's `audioOut` renders it on request. A front end that plays
  // sound has the clips made (sounds::SynthesisThread, sounds::SynthesizeFor); until a clip is
  // made it plays as silence, so a game that plays none (headless) never waits for them.
  AudioFeed* audioFeed = nullptr;
  // The size of what the game is shown on (any unit; only its shape counts): the scene is built
  // for the logical screen of that shape (LogicalScreenFor).
  Vec2 window = kPortraitScreen;
  bool reducedMotion = false;  // the system asks for less motion; a choice the player stored wins
  // The languages the system asks for, most wanted first (the desktop's environment,
  // texts::SystemLanguages; the browser's navigator.languages): the closest catalogue is shown
  // unless the player stored a choice ("Language").
  std::vector<std::string> systemLanguages;
  // A language for this run alone (--lang, the headless runner's "lang" step), over the stored
  // choice; empty: none.
  std::string language;
};

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  void Frame(float dt, const InputState& input, std::vector<float>* audioOut = nullptr);
  void Render(Painter& painter);
  // Settles what the game owes before it ends (rewards noted at a solve but not yet paid);
  // the destructor does it too, for front ends that end by destroying the app.
  void Close();
  // The game leaves the screen (sent to the background, hidden, minimized), where a phone may
  // end it without a word: everything written so far is on disk when this returns.
  void LeaveForeground();
  // Draws the frame on a painter that keeps its picture from frame to frame (a window): only
  // what changed since the last frame drawn this way is drawn again (RetainedFrame). A frame
  // that drew little then readies a few texts of the hidden screens and panels (TextPreparer).
  void RenderChanges(Painter& painter);
  // The game time after the last frame at which the game next needs one when no input comes
  // (World::NextFrameIn); 0 while texts wait to be readied after frames drawn this way.
  double NextFrameIn() const { return textsWaiting_ ? 0 : world_->NextFrameIn(); }
  // Fits the game to a window of this size (any unit): when the window's shape asks for
  // another logical screen (LogicalScreenFor), the scene is laid out again for it; the game
  // plays on as it was.
  void FitScreen(Vec2 window);
  // Shows the game in the catalogue closest to `code` (texts::ClosestLanguage) from now on, for
  // this run: the scene's words, the texts the game wrote on the menu, and what is said.
  void SetLanguage(const std::string& code);
  Vec2 screen() const { return world_->screenSize(); }

  World& world() { return *world_; }
  GamePlayManager& controller() { return *scene_.controller; }
  // The controller seen as its state and scene fields, for what only reads them.
  GameState& state();
  const Scene& scene() const { return scene_; }
  const GameContent& content() const { return content_; }
  AdService& ads() { return *ads_; }
  AnalyticsClient& analytics() { return *analytics_; }
  SocialSdk& social() { return *social_; }
  ShareService& share() { return *share_; }
  bool quitRequested() const { return world_->quitRequested; }
  // The player took a progress code: it is written, and this game, whose memory holds the
  // progress it replaced, writes nothing more. The front end starts the game again on the same
  // store, as a fresh start would.
  bool progressReplaced() const { return progressReplaced_; }
  // What a screen reader should say after the last frame, in words (Announcer); empty for nothing.
  const std::string& announcement() const { return announcement_; }

 private:
  std::unique_ptr<World> world_;
  GameContent content_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<AnalyticsClient> analytics_;
  std::unique_ptr<SocialSdk> social_;
  std::unique_ptr<ShareService> share_;
  std::unique_ptr<CodeEntry> codeEntry_;
  Scene scene_;
  RetainedFrame retained_;
  TextPreparer textPreparer_;
  bool textsWaiting_ = false;
  Announcer announcer_;
  std::string announcement_;
  std::string language_;  // the language the scene shows
  bool progressReplaced_ = false;

  void LayOutAgain();
  void TakeLayout(const Scene& built, World& fresh);
  void ShowLanguage();
  void ReplaceProgress(const StoredValues& values);
};
