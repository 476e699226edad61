// Start-up, the splash, the screens and the exit panel, through the real game.
#include <climits>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "rules/progress_keys.hpp"
#include "game_fixture.hpp"
#include "play/time_counter.hpp"

namespace {
// The compiled-in schools with only the first one forced open, as a first run sees them.
GameContent FirstSchoolOpenOnly() {
  ContentResult loaded = LoadEmbeddedContent();
  EXPECT_TRUE(loaded.ok());
  GameContent content = loaded.content;
  for (auto& school : content.schools) {
    // Copying the content copies shared pointers, so each school is cloned before its flag
    // changes; otherwise the loaded content would change with it.
    school = std::make_shared<SchoolSetup>(*school);
    school->forceUnlock = false;
  }
  // Comes after the loop, which has just cleared the flag of the first school too.
  content.schools[0]->forceUnlock = true;
  return content;
}

// Names keep the order of the requests, so tests can compare a whole sequence.
std::vector<std::string> EffectNames(const MakeNoise& noise) {
  std::vector<std::string> names;
  for (auto& r : noise.requests) names.push_back(r.name);
  return names;
}
}  // namespace

// Tests that need stored progress or switches put the keys into the store before StartGame,
// because the game reads them at start-up.
class StartupTest : public GameFixture {
 protected:
  void SetUp() override {
    content = FirstSchoolOpenOnly();
    ASSERT_GE(content.schools.size(), 3u) << "the daily-quiz rule needs three schools";
  }
  // Passes a copy of content, so it can be used for another start in the same test.
  void StartGame() { Start(content); }
  std::string Name(int i) const { return content.schools[i]->sName; }
  GameContent content;
};

TEST_F(StartupTest, FirstStartOnAnEmptyStoreShowsTheSplashThenTheMenu) {
  StartGame();
  GamePlayManager& g = game();

  EXPECT_EQ(socialInits, 1);
  EXPECT_TRUE(tracking);
  EXPECT_EQ(app->world().targetFrameRate, 60);
  // The keys are checked apart from the values, because the first start has to write its defaults
  // and not just act on them.
  ASSERT_TRUE(store.HasKey(keys::SoundVolume));
  ASSERT_TRUE(store.HasKey(keys::MusicVolume));
  EXPECT_EQ(store.GetInt(keys::SoundVolume), 1);
  EXPECT_EQ(store.GetInt(keys::MusicVolume), 1);
  EXPECT_EQ(g.soundBtnText->color, g.soundBtnTextColors[1]);
  EXPECT_EQ(g.musicBtnText->color, g.musicBtnTextColors[1]);

  EXPECT_EQ(g.schoolInd, 0);
  for (size_t i = 0; i < g.schoolBtns.size(); ++i) {
    EXPECT_EQ(School(i).currentExam, 1) << Name(i);
    EXPECT_EQ(School(i).unlocked, i == 0) << Name(i);
  }
  // The two bytes are the UTF-8 form of the letter pi.
  for (Label* label : g.piCounts) EXPECT_EQ(label->text, "0 \xCF\x80");
  EXPECT_EQ(g.timeCounter->startTimer, false);
  EXPECT_FALSE(g.firstRowTabelas.empty());
  // One board is collected for each child of the row element.
  EXPECT_EQ(g.firstRowTabelas.size(), g.firstRow->childCount());

  // The splash screen: only splashUI of the three screens.
  EXPECT_TRUE(Shown(g.splashUI));
  for (Element* hidden : {g.menuUI, g.gameUI, g.seperator, g.soundBtn, g.dailyQuizBtn, g.store})
    EXPECT_FALSE(hidden->activeSelf()) << hidden->name;

  // One second falls short of the splash; the full wait after it then runs past the end.
  Wait(1.0f);
  EXPECT_TRUE(Shown(g.splashUI)) << "the splash lasts about two seconds";
  PastSplash();
  EXPECT_FALSE(g.splashUI->activeSelf());
  EXPECT_TRUE(Shown(g.menuUI));
  EXPECT_FALSE(g.gameUI->activeSelf());
  EXPECT_TRUE(Shown(g.seperator));
  EXPECT_TRUE(Shown(g.soundBtn));
  // One school open: the daily-quiz school is index 1, too early for the button.
  EXPECT_FALSE(g.dailyQuizBtn->activeSelf());
  // Compares the full list, so an extra or repeated sound between start and menu fails too.
  EXPECT_EQ(EffectNames(*g.makeNoise), (std::vector<std::string>{"Slice", "Menu"}));
}

TEST_F(StartupTest, DailyQuizButtonShowsOnceTwoSchoolsAreOpen) {
  store.SetInt(keys::Challenge(Name(0)), 1);  // school 0 in challenge mode opens school 1
  StartGame();
  PastSplash();
  EXPECT_TRUE(School(1).unlocked);
  EXPECT_TRUE(Shown(game().dailyQuizBtn));
}

TEST_F(StartupTest, StoredExamNumberIsClampedIntoTheSchool) {
  const int count = content.schools[0]->examCount;
  struct Case {
    std::optional<int> stored;
    int expected;
  };
  // The valid range runs from 1 to count: 0 and -4 rise to 1, count + 1 and 1 << 30 drop to count,
  // and a missing key reads as 1.
  const Case cases[] = {{std::nullopt, 1}, {0, 1}, {-4, 1}, {count, count}, {count + 1, count}, {1 << 30, count}};
  for (const Case& c : cases) {
    // A fresh store for each case keeps one case's keys out of the next.
    store = MemoryStore();
    if (c.stored) store.SetInt(keys::CurExam(Name(0)), *c.stored);
    StartGame();
    EXPECT_EQ(School(0).currentExam, c.expected) << (c.stored ? *c.stored : -999);
  }
}

TEST_F(StartupTest, StoredProgressIsReadIntoTheSchools) {
  // The selected school may still be locked: index 1 is stored and kept although nothing opens
  // that school.
  store.SetInt(keys::SchoolIndex, 1);
  store.SetInt(keys::CurExam(Name(1)), 2);
  store.SetInt(keys::Finished(Name(2)), 1);
  store.SetInt(keys::PiCount, 25);
  StartGame();

  EXPECT_EQ(game().schoolInd, 1);
  EXPECT_EQ(School(1).currentExam, 2);
  EXPECT_FALSE(School(1).unlocked) << "only progress of its own or the school before opens a school";
  // A finished school opens at start-up even without forceUnlock, and moves into challenge mode.
  EXPECT_TRUE(School(2).unlocked);
  EXPECT_TRUE(School(2).finised);
  EXPECT_TRUE(School(2).challengeMode);
  // The move into challenge mode is written back, so it is there at the next start.
  EXPECT_EQ(store.GetInt(keys::Challenge(Name(2))), 1);
  for (Label* label : game().piCounts) EXPECT_EQ(label->text, "25 \xCF\x80");
}

TEST_F(StartupTest, SchoolIndexThatNamesNoSchoolSelectsTheFirst) {
  // One below the range, one past the last index, and one far outside.
  for (int stored : {-1, static_cast<int>(content.schools.size()), 1000}) {
    store = MemoryStore();
    store.SetInt(keys::SchoolIndex, stored);
    StartGame();
    EXPECT_EQ(game().schoolInd, 0) << stored;
  }
}

TEST_F(StartupTest, ExitPanelTogglesOnEveryScreen) {
  StartGame();
  GamePlayManager& g = game();
  Element* panel = ExitGame().exitPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());

  // The frame without input in the middle does two jobs: it shows that the panel stays open, and
  // it releases the key so the second press is a new one.
  auto toggleTwice = [&](const char* screen) {
    PressBack();
    EXPECT_TRUE(Shown(panel)) << screen;
    Frame();
    EXPECT_TRUE(Shown(panel)) << screen << ": only a new key press toggles";
    PressBack();
    EXPECT_FALSE(panel->activeSelf()) << screen;
  };
  toggleTwice("splash");
  PastSplash();
  ASSERT_TRUE(Shown(g.menuUI));
  toggleTwice("menu");
  g.PlayGameBtnClicked();
  ASSERT_TRUE(Shown(g.gameUI));
  toggleTwice("game");

  // No closes the panel and lets the game run on; Yes raises the quit request, which the test can
  // read without the process ending.
  PressBack();
  ExitGame().ExitNO();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(app->quitRequested());
  PressBack();
  ExitGame().ExitYES();
  EXPECT_TRUE(app->quitRequested());
}

TEST_F(StartupTest, MenuAndNextExamMoveBetweenScreens) {
  content.schools[0]->customlevels.clear();  // every exam generated, each one reported
  StartGame();
  GamePlayManager& g = game();
  PastSplash();
  g.PlayGameBtnClicked();
  EXPECT_TRUE(Shown(g.gameUI));
  EXPECT_FALSE(g.menuUI->activeSelf());
  EXPECT_FALSE(g.block->activeSelf());
  EXPECT_TRUE(g.examStart);
  ASSERT_FALSE(hits.empty());
  // The category joins the prefix, the school name and the exam number, here 1 for the first exam.
  EXPECT_EQ(hits.back().category, "g_" + Name(0) + " 1");
  EXPECT_EQ(hits.back().action, "e");

  // Started by hand, since no touch is sent. The text shows whole seconds, so 1.5 seconds reads as
  // 0:01.
  g.timeCounter->startTimer = true;
  Wait(1.5f);
  std::string shown = g.timerText->text;
  EXPECT_EQ(shown, "0:01");
  g.Menu();
  EXPECT_TRUE(Shown(g.menuUI));
  EXPECT_FALSE(g.gameUI->activeSelf());
  EXPECT_FALSE(g.timeCounter->startTimer);
  Wait(1.0f);
  EXPECT_EQ(g.timerText->text, shown) << "the menu stops the timer and keeps its text";

  g.PlayGameBtnClicked();  // takes up the exam left unfinished, with its time
  // Counted after the return to the game, so the one extra hit belongs to the next exam alone.
  size_t sent = hits.size();
  g.NextLevelBtnClicked();
  EXPECT_EQ(hits.size(), sent + 1) << "the next exam starts at once";
  EXPECT_EQ(g.timerText->text, "0:00");
  EXPECT_EQ(EffectNames(*g.makeNoise).back(), "Play");
}

TEST_F(StartupTest, OperationsRunByNameAndUnknownNamesDoNothing) {
  StartGame();
  GamePlayManager& g = game();
  // Runs the operation directly, so no splash wait is needed.
  EXPECT_TRUE(g.Invoke("SplashEnded"));
  EXPECT_TRUE(Shown(g.menuUI));
  EXPECT_TRUE(g.Invoke("PlayGame"));
  EXPECT_TRUE(Shown(g.gameUI));
  EXPECT_FALSE(g.Invoke("GoToMenu")) << "private operations are not offered";
  // Names match by exact case.
  EXPECT_FALSE(g.Invoke("playgame"));
  EXPECT_TRUE(Shown(g.gameUI));
  // These operations must stay reachable by name; renaming one breaks this check.
  for (const char* name : {"GenerateLevel", "Menu", "GiveRewardedPi", "Cheeted", "SoundBtnClicked",
                           "MusicBtnClicked", "OpenCloseStore", "DailyQuizBtnClicked", "FillPiCounts"})
    EXPECT_EQ(g.Operations().count(name), 1u) << name;
}

TEST_F(StartupTest, SoundAndMusicSwitchesAreStoredAndTintTheirLabels) {
  StartGame();
  GamePlayManager& g = game();
  g.SoundBtnClicked();
  EXPECT_EQ(store.GetInt(keys::SoundVolume), 0);
  EXPECT_EQ(g.soundBtnText->color, g.soundBtnTextColors[0]);
  g.MusicBtnClicked();
  EXPECT_EQ(store.GetInt(keys::MusicVolume), 0);
  EXPECT_EQ(g.musicBtnText->color, g.musicBtnTextColors[0]);

  // The store outlives the app, so the 0 saved above comes back as a global volume of 0.
  Start(content);  // a restart reads the switches back
  EXPECT_EQ(game().makeNoise->globalVolume, 0);
  EXPECT_EQ(game().soundBtnText->color, game().soundBtnTextColors[0]);
  game().SoundBtnClicked();
  EXPECT_EQ(store.GetInt(keys::SoundVolume), 1);
}

// Any stored value but 0 is "on": it picks the "on" colour and full volume, and stays as stored
// until the player flips the switch, which then stores 0.
TEST_F(StartupTest, StoredSwitchValuesOutsideZeroAndOneCountAsOn) {
  for (int stored : {7, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(stored);
    store.SetInt(keys::MusicVolume, stored);
    store.SetInt(keys::SoundVolume, stored);
    StartGame();
    GamePlayManager& g = game();
    EXPECT_EQ(g.musicBtnText->color, g.musicBtnTextColors[1]);
    EXPECT_EQ(g.soundBtnText->color, g.soundBtnTextColors[1]);
    EXPECT_EQ(g.makeNoise->globalVolume, 1);
    EXPECT_EQ(g.giveMeTheMusic->globalVolume, 1);
    // Start-up reads the value without rewriting it to 1.
    EXPECT_EQ(store.GetInt(keys::MusicVolume), stored);

    // A flip goes to 0 from each of these values, negative ones included.
    g.MusicBtnClicked();
    g.SoundBtnClicked();
    EXPECT_EQ(store.GetInt(keys::MusicVolume), 0);
    EXPECT_EQ(store.GetInt(keys::SoundVolume), 0);
    EXPECT_EQ(g.musicBtnText->color, g.musicBtnTextColors[0]);
    EXPECT_EQ(g.soundBtnText->color, g.soundBtnTextColors[0]);
  }
}
