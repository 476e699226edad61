#pragma once
// Drives the real game at a fixed 60 frames a second with no display, as a player would:
// taps, drags, keys, waits, screenshots and state dumps. The headless runner's script steps
// and the end-to-end tests both use it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app.hpp"
#include "platform/store.hpp"

class Tabela;

struct DriverOptions {
  std::string dataDir;  // empty: an in-memory store, no analytics file
  uint64_t seed = 1;
  std::optional<GameContent> content;  // default: the content compiled in
  // Runs one frame of the game; by default GameApp::Frame at kFrame. The benchmarks time and
  // draw every frame through it.
  std::function<void(GameApp&, const InputState&)> frame;
  // Wraps the store opened on the data dir, each time it is opened (tests watch what the game
  // commits through it).
  std::function<std::unique_ptr<KeyValueStore>(std::unique_ptr<KeyValueStore>)> wrapStore;
  // Game time runs far ahead of the clock here, so a disk would seem slow: a reward whose record
  // as owed is not on disk yet has it written (Flush) before the next frame, so that a run pays
  // as on any disk. False: the disk as it comes (tests of a slow one).
  bool diskKeepsUp = true;
  bool reducedMotion = false;  // as a system that asks for less motion
  // The language of the run (AppOptions::language); empty: the stored choice, else English,
  // whatever the machine's own language, so that every run shows the same words.
  std::string language;
  Vec2 window = kPortraitScreen;  // the size of the screen the game is shown on (FitScreen)
  // Draws every frame as the window does, each from the last one on a screen that keeps its
  // picture; shots then show that picture rather than a whole new drawing.
  bool drawEveryFrame = false;
  std::string grayscaleDir;    // not empty: every shot is also written there in grayscale
};

class Driver {
 public:
  explicit Driver(DriverOptions options);
  ~Driver();

  static constexpr float kFrame = 1.0f / 60.0f;

  // Runs frames until `seconds` of game time have passed (at least one frame).
  void Wait(float seconds);
  void Frames(int count);
  // A TARGET: a controller field ("playBtn", "numberBtns[2]", "firstRowTabelas[0].formulBtn")
  // or a fixed control name (see docs/headless.md). Throws std::runtime_error naming it when
  // it is unknown.
  Element* Resolve(const std::string& target);
  Vec2 PositionOf(const std::string& target);

  void Tap(const std::string& target);
  void Press(const std::string& target);
  void Move(const std::string& target);
  // The pointer down at a point of the logical screen, anywhere (one frame); it stays held.
  void PressAt(Vec2 point);
  // Glides the pointer straight to a point over 4 frames, held or not.
  void MoveTo(Vec2 point);
  void Release();
  void Drag(const std::vector<std::string>& targets);
  // One key down for one frame, by its name (KeyNamed: "back", "a", "7", "+", "enter", ...).
  void Key(const std::string& key);
  // The keys go down together in one frame, in this order (a key twice: pressed twice).
  void Keys(const std::vector<std::string>& keys);
  // Drags the formula of the next `count` unsolved boards through the right buttons.
  void Solve(int count);
  // The buttons that spell a board's formula, each free in the chain so far ("numberBtns[1]",
  // "signBtns[0]", ...). Throws naming the board when the exam's buttons cannot build it.
  std::vector<std::string> FormulaPath(const Tabela& board);
  // Opens an exam code as the player would; a refused code changes nothing, its reason goes
  // to stderr and into the dump's "codeRefusal".
  void OpenExamCode(const std::string& code);
  // Enters a code in the code entry as the browser's code box does: an exam code opens as
  // above; a progress code asks before it replaces the progress (a refusal as above). Once the
  // player said YES, the game starts again on the same store, as the front ends start it.
  void EnterCode(const std::string& code);
  // The game is shown on a screen of this size from now on, as when a phone turns or a window
  // is resized (a restart keeps it); the scene is laid out for it and plays on.
  void FitScreen(Vec2 window);
  // The game in the catalogue closest to `code` from now on, as GameApp::SetLanguage (a restart
  // keeps it).
  void SetLanguage(const std::string& code);
  void Shot(const std::string& pngPath);
  // The picture as a window of the screen step's size shows it: the logical screen fitted
  // into it, and the bars around it.
  void WindowShot(const std::string& pngPath);
  nlohmann::json Dump();
  // Quits and starts the game again on the same store (and data dir), once `stored` is written
  // to it (a player's progress set up between two runs).
  void Restart(const KeyValueStore::Batch& stored = {});

  GameApp& app() { return *app_; }
  GamePlayManager& controller() { return app_->controller(); }
  GameState& state() { return app_->state(); }
  KeyValueStore& store() { return *store_; }
  // The analytics hits sent so far (the driver's client records them).
  const std::vector<nlohmann::json>& analyticsHits() const;

 private:
  // Draws the frame just run on the kept screen, made anew for a screen of another size.
  void DrawFrame();
  void Refused(const texts::Phrase& refusal);
  // Writes the picture drawn whole on a surface of this size (and its grayscale copy).
  void SaveShot(const std::string& pngPath, Vec2 surface);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<GameApp> app_;
};
