// The progress code from the player's side: copied from the records panel, entered where exam
// codes are entered, asked about before it replaces anything, and the game going on from it.
#include "progression/progress_transfer.hpp"

#include "platform/components.hpp"
#include "platform/world.hpp"
#include "progression_fixture.hpp"
#include "rules/progress_code.hpp"
#include "rules/progress_keys.hpp"
#include "support/log_capture.hpp"

namespace progression_test {
namespace {

class ProgressTransferTest : public ProgressionTest {
 protected:
  ProgressTransfer& transfer() { return *driver->app().scene().transfer; }
  // Enters the code as the code box does and lets a frame show what it opened.
  void Enter(const std::string& code) {
    driver->EnterCode(code);
    driver->Frames(2);
  }
  std::string Refusal() { return driver->Dump()["codeRefusal"]; }
  // A game on the menu before Alpha's second exam, with the first one's records and pi.
  void StartWithOneExamPlayed(bool persistent = false) {
    Start(AuthoredSchools(2, 3), persistent);
    PastSplash();
    PlayFromMenu();
    FinishExam();
    BackToMenu();
    driver->Wait(1);
    ASSERT_TRUE(Shown("menuPlayBtn"));
    ASSERT_EQ(store().GetInt(keys::CurExam("Alpha")), 2);
    ASSERT_GT(store().GetInt(keys::ExamBestTime("Alpha", 1)), 0);
  }
};

// Another phone's progress: Alpha on its third exam with five completed, a record of exam 2.
const StoredValues kCoded = {{keys::PiCount, 40},
                             {keys::CurExam("Alpha"), 3},
                             {keys::Completed("Alpha"), 5},
                             {keys::ExamBestGrade("Alpha", 2), 4},
                             {keys::ExamBestTime("Alpha", 2), 9000},
                             {keys::HowToPlay, 2},
                             {keys::MusicVolume, 1},
                             {keys::SoundVolume, 1}};

TEST_F(ProgressTransferTest, AYesReplacesTheProgressAndTheGameGoesOnFromTheCodesProgressAlone) {
  StartWithOneExamPlayed(true);
  const int piHere = Pi();
  // Typed in any case, grouped as the panel shows it.
  std::string typed = GroupedProgressCode(EncodeProgressCode(kCoded));
  for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
  Enter(typed);
  ASSERT_TRUE(Shown("importPanel")) << Refusal();
  EXPECT_EQ(transfer().piHere->text, std::to_string(piHere) + " \xCF\x80");
  EXPECT_EQ(transfer().piCoded->text, "40 \xCF\x80");
  EXPECT_EQ(transfer().schoolsHere->text, "0 schools passed");
  EXPECT_EQ(store().GetInt(keys::PiCount), piHere) << "nothing is written before the answer";

  LogCapture log;
  Tap("importYesBtn");
  PastSplash();
  EXPECT_EQ(Pi(), 40);
  EXPECT_EQ(store().GetInt(keys::ExamBestTime("Alpha", 1)), 0) << "the record made here is replaced";
  EXPECT_EQ(store().GetInt(keys::ExamBestTime("Alpha", 2)), 9000);
  EXPECT_EQ(school(0).currentExam, 3);
  EXPECT_FALSE(game().schoolRecords[0].exams[0].any());
  EXPECT_FALSE(log.Has("damaged")) << "a record the code lacks reads as none, quietly";

  // The next exam and its pi go on from the code's progress, not from what this game held.
  PlayFromMenu();
  FinishExam();
  EXPECT_GT(Pi(), 40);
  EXPECT_EQ(store().GetInt(keys::Completed("Alpha")), 6);
  EXPECT_EQ(store().GetInt(keys::Finished("Alpha")), 1) << "the code's third exam was the last";
  EXPECT_EQ(store().GetInt(keys::ExamBestTime("Alpha", 1)), 0);
  EXPECT_EQ(store().GetInt(keys::ExamBestTime("Alpha", 2)), 9000);
}

TEST_F(ProgressTransferTest, ANoOrACodeThatDoesNotReadChangesNothing) {
  const std::string code = EncodeProgressCode(kCoded);
  std::string damaged = code;
  damaged[code.size() / 2] = damaged[code.size() / 2] == 'A' ? 'B' : 'A';
  const struct {
    const char* name;
    std::string typed;
  } cases[] = {{"a NO", code},
               {"a changed letter", damaged},
               {"a code cut short", code.substr(0, code.size() - 9)},
               {"a code of a newer version", "P3" + code.substr(2)},
               {"a letter no code holds", code.substr(0, 8) + "1" + code.substr(8)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartWithOneExamPlayed();
    const StoredValues before = store().All();
    const GamePlayManager* running = &game();
    driver->Key("tab");  // the key focus shows on the menu
    Enter(c.typed);
    const ProgressCodeResult decoded = DecodeProgressCode(c.typed);
    if (decoded.values) {
      ASSERT_TRUE(Shown("importPanel"));
      const KeyFocus& focus = driver->app().world().focus;
      ASSERT_TRUE(focus.shown());
      EXPECT_EQ(focus.focused(), driver->Resolve("importNoBtn")->Get<Button>()) << "the focus rests on the safe choice";
      driver->Key("enter");
      driver->Frames(2);
      EXPECT_EQ(Refusal(), "");
    } else {
      EXPECT_EQ(Refusal(), decoded.error.English());
      EXPECT_FALSE(decoded.error.empty());
    }
    EXPECT_FALSE(Shown("importPanel"));
    driver->Wait(1);
    EXPECT_EQ(&game(), running) << "the game was not started again";
    EXPECT_EQ(store().All(), before);
  }
}

TEST_F(ProgressTransferTest, TheCopiedCodeTakesEveryStoredValueToAnotherStore) {
  StartWithOneExamPlayed();
  Tap("recordsOpenBtn");
  driver->Wait(0.5f);
  Tap("progressCodeBtn");
  driver->Wait(0.5f);
  ASSERT_TRUE(Shown("progressCodePanel"));
  Tap("copyCodeBtn");
  driver->Frames(1);
  const std::vector<std::string> copied = driver->Dump()["copied"];
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(transfer().codeText->text.substr(0, 12), copied[0].substr(0, 12)) << "the panel shows the code copied";
  EXPECT_EQ(transfer().copyNotice->text, "Copied");
  const StoredValues there = store().All();

  Start(AuthoredSchools(2, 3));
  PastSplash();
  Enter(copied[0]);
  Tap("importYesBtn");
  PastSplash();
  for (const auto& [key, value] : there) {
    SCOPED_TRACE(key);
    if (const int32_t* number = std::get_if<int32_t>(&value))
      EXPECT_EQ(store().GetInt(key), *number);
    else
      EXPECT_EQ(store().GetString(key), std::get<std::string>(value));
  }
  EXPECT_EQ(school(0).currentExam, 2);
}

}  // namespace
}  // namespace progression_test
