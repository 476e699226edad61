// The first run's lessons and the words of a miss: what they show and say, that they are shown
// once and stored, skipped and brought back, and that they change nothing the game does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/scene_builder.hpp"
#include "content/theme.hpp"
#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "play/connect_line.hpp"
#include "play/time_counter.hpp"
#include "presentation/guide_texts.hpp"
#include "presentation/miss_note.hpp"
#include "presentation/teaching.hpp"
#include "rules/progress_keys.hpp"
#include "support/waits.hpp"

namespace {

class Lessons : public ::testing::Test {
 protected:
  void SetUp() override { Start(DriverOptions{}); }

  void Start(DriverOptions options) {
    driver = std::make_unique<Driver>(std::move(options));
    driver->Wait(3);
    ASSERT_TRUE(c().menuUI->activeInHierarchy());
  }
  // Starts again on the same store, holding `value` under the lessons' key (none when empty).
  void RestartWith(std::optional<KeyValueStore::Value> value) {
    if (value) driver->store().Apply({{keys::HowToPlay, *value}});
    driver->Restart();
    driver->Wait(3);
  }

  GameState& c() { return driver->state(); }
  Teaching& teaching() { return *driver->app().scene().teaching; }
  MissNote& miss() { return *driver->app().scene().missNote; }
  bool Shown(const Element* e) { return e->activeInHierarchy(); }
  int Stored() { return driver->store().GetInt(keys::HowToPlay); }

  void WaitForButtons() {
    RunFramesUntil([&] { driver->Frames(1); }, Driver::kFrame,
                   [&] { return c().numberBtns[c().usedNumbers.size() - 1]->element->activeInHierarchy(); },
                   "the exam's buttons");
  }
  void StartExam(const std::string& control = "menuPlayBtn") {
    driver->Tap(control);
    WaitForButtons();
  }
  // Every board solved, then the exam's end played out.
  void CompleteExam() {
    driver->Solve(static_cast<int>(c().tabelas.size()) - c().solveCount);
    driver->Wait(3);
  }
  // Waits until the ghost has shown, for at most two of its rounds.
  bool GhostShows() {
    for (int i = 0; i < 360; ++i, driver->Frames(1))
      if (Shown(teaching().finger)) return true;
    return false;
  }

  std::unique_ptr<Driver> driver;
};

TEST_F(Lessons, EachIsShownOnceAndStoredWithItsExam) {
  EXPECT_FALSE(driver->store().HasKey(keys::HowToPlay));
  StartExam();
  EXPECT_EQ(teaching().lesson(), Lesson::Drag);
  EXPECT_TRUE(GhostShows());
  EXPECT_TRUE(Shown(driver->Resolve("lessonSkipBtn")));
  CompleteExam();
  EXPECT_EQ(Stored(), static_cast<int>(Lesson::StepBack));
  EXPECT_FALSE(Shown(teaching().finger));

  StartExam("playBtn");
  EXPECT_EQ(teaching().lesson(), Lesson::StepBack);
  EXPECT_TRUE(GhostShows());
  EXPECT_TRUE(Shown(teaching().caption->element));
  EXPECT_EQ(teaching().caption->text, guide::kMoveBack);
  CompleteExam();
  EXPECT_EQ(Stored(), static_cast<int>(Lesson::Done));

  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "the third exam");
    if (restarted) RestartWith(std::nullopt);
    StartExam(restarted ? "menuPlayBtn" : "playBtn");
    EXPECT_EQ(teaching().lesson(), Lesson::Done);
    EXPECT_FALSE(GhostShows());
    EXPECT_FALSE(Shown(driver->Resolve("lessonSkipBtn")));
    EXPECT_FALSE(Shown(teaching().caption->element));
    if (!restarted) CompleteExam();
  }
}

TEST_F(Lessons, AnyStoredValueGivesASoundLesson) {
  const struct {
    const char* what;
    std::optional<KeyValueStore::Value> stored;
    bool played;  // a school is past its first exam, as for a player from before the lessons
    Lesson lesson;
  } cases[] = {
      {"a new player", std::nullopt, false, Lesson::Drag},
      {"a player from before the lessons", std::nullopt, true, Lesson::Done},
      {"the step back next", KeyValueStore::Value{1}, false, Lesson::StepBack},
      {"every lesson learnt", KeyValueStore::Value{2}, false, Lesson::Done},
      {"asked again after playing", KeyValueStore::Value{0}, true, Lesson::Drag},
      {"beyond the last", KeyValueStore::Value{7}, false, Lesson::Done},
      {"below the first", KeyValueStore::Value{-3}, false, Lesson::Drag},
      {"not a number", KeyValueStore::Value{std::string("x")}, false, Lesson::Drag},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Start(DriverOptions{});
    if (k.played) driver->store().SetInt(keys::CurExam("Primary"), 3);
    RestartWith(k.stored);
    EXPECT_EQ(c().howToPlay, k.lesson);
    StartExam();
    EXPECT_EQ(teaching().lesson(), k.lesson);
  }
}

TEST_F(Lessons, TheSkipControlEndsThemAndTheMenuBringsThemBack) {
  StartExam();
  ASSERT_TRUE(GhostShows());
  EXPECT_EQ(driver->app().NextFrameIn(), 0) << "the ghost moves";
  driver->Tap("lessonSkipBtn");
  driver->Frames(1);
  EXPECT_EQ(Stored(), static_cast<int>(Lesson::Done));
  EXPECT_EQ(teaching().lesson(), Lesson::Done);
  for (Element* e : {teaching().finger, teaching().trail, teaching().caption->element, teaching().skip})
    EXPECT_FALSE(Shown(e)) << e->name;
  const int exam = c().examSerial();
  EXPECT_TRUE(c().examStart) << "skipping leaves the exam as it was";
  driver->Wait(1);
  EXPECT_GT(driver->app().NextFrameIn(), 0) << "with the ghost gone, nothing moves";

  driver->Tap("gameMenuBtn");
  driver->Wait(0.5f);
  StartExam("howToPlayBtn");
  EXPECT_GT(c().examSerial(), exam);
  EXPECT_TRUE(Shown(c().gameUI));
  EXPECT_EQ(Stored(), static_cast<int>(Lesson::Drag));
  EXPECT_EQ(teaching().lesson(), Lesson::Drag);
  EXPECT_TRUE(GhostShows());
}

TEST_F(Lessons, ATapSaysToHoldAndDragInTheTermsOfWhatWasUsed) {
  StartExam();
  ASSERT_TRUE(GhostShows());
  driver->Tap("numberBtns[0]");
  // The miss says it at once, the lesson once the miss has cleared.
  EXPECT_TRUE(Shown(miss().reason->element));
  EXPECT_EQ(miss().reason->text, guide::kHoldAndDrag);
  driver->Wait(MissNote::kSeconds);
  EXPECT_FALSE(miss().showing());
  EXPECT_TRUE(Shown(teaching().caption->element));
  EXPECT_EQ(teaching().caption->text, guide::kHoldAndDrag);
  EXPECT_TRUE(GhostShows()) << "the ghost comes back after a tap";

  driver->Key(std::to_string(c().numberBtns[0]->numberValue));
  driver->Key("enter");
  driver->Wait(MissNote::kSeconds);
  EXPECT_EQ(teaching().caption->text, guide::kTypeOnThenEnter);

  // A chain of two buttons is the drag learnt: the line and the ghost go.
  driver->Drag({"numberBtns[0]", "signBtns[0]"});
  driver->Wait(MissNote::kSeconds);
  EXPECT_FALSE(Shown(teaching().caption->element));
  EXPECT_FALSE(GhostShows());
}

TEST_F(Lessons, TheGhostFeedsNoInputAndTheChainIsReadOutWhileHeld) {
  StartExam();
  ASSERT_TRUE(GhostShows());
  driver->Wait(3 * (Teaching::kPress + 2 * Teaching::kHop + Teaching::kHold + Teaching::kLift + Teaching::kPause));
  EXPECT_TRUE(c().selectedConnectLines.empty());
  EXPECT_FALSE(c().timeCounter->startTimer);
  EXPECT_EQ(c().timerText->text, "0:00");
  EXPECT_EQ(c().solveCount, 0);

  driver->Press("numberBtns[0]");
  driver->Move("signBtns[0]");
  driver->Move("numberBtns[1]");
  EXPECT_FALSE(Shown(teaching().finger)) << "a press ends the ghost";
  EXPECT_TRUE(Shown(teaching().reading->element));
  EXPECT_EQ(teaching().reading->text, Teaching::Reading(c().selectedNumberValues, c().selectedSigns));
  driver->Release();
}

TEST(LessonWords, TheChainReadsLeftToRightAndFormulasAsTyped) {
  const struct {
    std::vector<int> numbers;
    std::vector<Islem> signs;
    const char* reading;
  } chains[] = {
      {{2}, {}, "2"},
      {{2}, {Islem::plus}, "2 +"},
      {{2, 3}, {Islem::plus}, "2 + 3 = 5"},
      {{2, 3}, {Islem::plus, Islem::multiply}, "2 + 3 = 5, \xC3\x97"},
      {{2, 3, 4}, {Islem::plus, Islem::multiply}, "2 + 3 = 5, \xC3\x97 4 = 20"},
      {{9, 3, 2}, {Islem::divide, Islem::minus}, "9 \xC3\xB7 3 = 3, \xE2\x88\x92 2 = 1"},
  };
  for (const auto& k : chains) EXPECT_EQ(Teaching::Reading(k.numbers, k.signs), k.reading);
  EXPECT_EQ(Teaching::Typed("3+4X2"), "3 + 4 * 2");
  EXPECT_EQ(guide::Fill("No board is {0}", {"-12"}), "No board is -12");
  EXPECT_EQ(guide::Fill("For {0}, try {1}.", {"7", "2 plus 5"}), "For 7, try 2 plus 5.");
  EXPECT_EQ(guide::Fill("{1} stays {9}", {"a"}), "{1} stays {9}") << "a slot without its argument is left";
}

TEST(MissWords, SayWhyTheReleaseHitNoBoard) {
  const struct {
    int value;
    size_t numbers;
    std::vector<int> solved;
    std::string reason;
  } misses[] = {
      {5, 2, {}, "No board is 5"},
      {-4, 3, {7}, "No board is -4"},
      {7, 2, {3, 7}, "7 is solved already"},
      {3, 1, {}, guide::kHoldAndDrag},  // a tap: one number never hits a board
      {3, 1, {3}, guide::kHoldAndDrag},
  };
  for (const auto& m : misses) EXPECT_EQ(MissNote::Reason(m.value, m.numbers, m.solved), m.reason);
}

// A release that hits no board clears the game's state in the frame it always did; only the
// picture eases out, moving for full motion and fading for reduced motion.
class Miss : public Lessons, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Motion, Miss, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

TEST_P(Miss, ClearsTheStateAtTheReleaseAndThenThePicture) {
  DriverOptions options;
  options.reducedMotion = GetParam();
  Start(std::move(options));
  StartExam();
  // The first exam's first two numbers and sign, a sum that no board shows.
  driver->Press("numberBtns[0]");
  driver->Move("signBtns[0]");
  driver->Move("numberBtns[1]");
  const int value = c().result;
  ASSERT_EQ(c().solvedTabelaInd, -1) << "the chain must hit no board";
  driver->Release();

  EXPECT_TRUE(c().selectedConnectLines.empty());
  EXPECT_EQ(c().result, 0);
  EXPECT_EQ(c().resultText->element->Get<Animator>()->lastTrigger, "Disapare");
  EXPECT_EQ(driver->Dump()["sounds"].back()["name"], "Fail");
  ASSERT_TRUE(miss().showing());
  EXPECT_EQ(miss().value->text, std::to_string(value));
  EXPECT_EQ(miss().reason->text, guide::Fill(guide::kNoBoardIs, {std::to_string(value)}));
  EXPECT_EQ(miss().reason->color, theme::kWarningText);

  driver->Wait(MissNote::kShakeSeconds / 3);
  const Element& link = *miss().links[0];
  const float away = miss().value->element->WorldPosition().x - c().resultText->element->WorldPosition().x;
  if (GetParam()) {
    EXPECT_EQ(away, 0) << "nothing shakes";
    EXPECT_EQ(link.fx.reveal, 1) << "the link fades where it lies";
    EXPECT_LT(link.fx.alpha, 1);
  } else {
    EXPECT_NE(away, 0) << "the value shakes";
    EXPECT_LT(link.fx.reveal, 1) << "the link pulls back";
  }
  EXPECT_EQ(c().resultText->element->fx.alpha, 0) << "the value stands in for the fading result";

  driver->Wait(MissNote::kSeconds);
  EXPECT_FALSE(miss().showing());
  EXPECT_TRUE(Shown(driver->Resolve("numberBtns[0]")));
}

TEST_P(Miss, ANewChainEndsItAtOnce) {
  DriverOptions options;
  options.reducedMotion = GetParam();
  Start(std::move(options));
  StartExam();
  driver->Tap("numberBtns[0]");
  ASSERT_TRUE(miss().showing());
  driver->Press("numberBtns[1]");
  EXPECT_FALSE(miss().showing());
  EXPECT_EQ(miss().value->element->WorldPosition().x, c().resultText->element->WorldPosition().x);
  EXPECT_EQ(miss().value->element->fx.alpha, 1) << "at rest for the next miss";
  driver->Release();
}

// The same session, with the lessons and without, leaves the same exams, times, rewards,
// sounds, records and progress behind.
TEST(LessonsChangeNothing, TwoWholeExamsPlayTheSameWithAndWithout) {
  auto play = [](bool lessons) {
    Driver d(DriverOptions{});
    if (!lessons) d.store().SetInt(keys::HowToPlay, static_cast<int>(Lesson::Done));
    d.Restart();
    d.Wait(3);
    GameState& c = d.state();
    bool ghostSeen = false;
    auto wait = [&](float seconds) {
      for (float t = 0; t < seconds; t += Driver::kFrame) {
        d.Frames(1);
        ghostSeen = ghostSeen || d.app().scene().teaching->finger->activeInHierarchy();
      }
    };
    for (const char* next : {"menuPlayBtn", "playBtn"}) {
      d.Tap(next);
      wait(2.5f);
      d.Tap("numberBtns[0]");
      wait(1);
      d.Drag({"numberBtns[0]", "signBtns[0]", "numberBtns[1]", "signBtns[0]"});
      wait(1.5f);
      d.Solve(1);
      wait(0.6f);
      d.Solve(static_cast<int>(c.tabelas.size()) - c.solveCount);
      wait(3);
    }
    nlohmann::json dump = d.Dump();
    dump["store"].erase(keys::HowToPlay);
    EXPECT_EQ(ghostSeen, lessons);
    return dump;
  };
  const nlohmann::json with = play(true), without = play(false);
  for (const char* part : {"time", "frame", "controller", "store", "tabelas", "schools", "records", "sounds",
                           "analytics", "screen"})
    EXPECT_EQ(with[part], without[part]) << part;
}

TEST_F(Lessons, AScreenReaderIsToldTheLessonInKeysTermsAndThePointers) {
  StartExam();
  driver->Frames(2);
  std::string said;
  const nlohmann::json dump = driver->Dump();
  for (const auto& a : dump["announcements"]) said += a["text"].get<std::string>() + "\n";
  const std::string lesson = guide::Fill(guide::kSayDragLesson, {std::to_string(teaching().target()), ""});
  EXPECT_NE(said.find(lesson.substr(0, lesson.find(" try ") + 5)), std::string::npos) << said;
  EXPECT_NE(said.find("Type them, then press Enter"), std::string::npos) << said;

  driver->Tap("numberBtns[0]");
  driver->Wait(MissNote::kSeconds + 0.1f);
  const std::string last = driver->Dump()["announcements"].back()["text"];
  EXPECT_EQ(last, std::string(guide::kHoldAndDrag) + ".");
}

}  // namespace
