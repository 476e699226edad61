// The records panel: opened from the menu, it shows the selected school's figures and charts,
// and a value that is missing or damaged shows as none.
#include "presentation/records_view.hpp"
#include "progression/school_records.hpp"
#include "progression_fixture.hpp"
#include "support/log_capture.hpp"
#include "rules/progress_keys.hpp"

namespace progression_test {
namespace {

// Drives the records panel through the menu and compares its texts and bars with the records held
// by the game. View finds the panel's component in the element tree, Open brings the panel up, and
// Stub tells an empty bar from one with a value. One test plays two exams between two openings;
// another plants bad values and restarts, because records are read at start-up. The last checks
// the text helpers without a game.
class RecordsPanelTest : public ProgressionTest {
 protected:
  RecordsView& View() {
    RecordsView* found = nullptr;
    ForEachElement(driver->app().world().root(), [&](Element& e) {
      if (auto* v = e.Get<RecordsView>()) found = v;
    });
    EXPECT_NE(found, nullptr);
    return *found;
  }
  void Open() {
    Tap("recordsOpenBtn");
    driver->Wait(0.5f);
    ASSERT_TRUE(Shown("recordsPanel"));
  }
  // A bar at most 6 high is the mark of a zero or missing value; the tests rely on it in both
  // directions.
  static bool Stub(const RecordsView::Bar& b) { return b.bar->size.y <= 6; }
};

TEST_F(RecordsPanelTest, ShowsTheSelectedSchoolsFiguresAndCharts) {
  Start(AuthoredSchools(2));
  PastSplash();
  Open();
  RecordsView& view = View();
  EXPECT_EQ(view.school->text, school(0).sName + " " + school(0).sNameSchoolTag);
  for (const RecordsView::Mode* mode : {&view.ordinary, &view.challenge}) {
    EXPECT_EQ(mode->completed->text, "0");
    EXPECT_EQ(mode->average->text, "none");
    for (const RecordsView::Bar& b : mode->grades) EXPECT_TRUE(Stub(b));
  }
  EXPECT_EQ(view.dailyQuizzes->text, "0");
  Tap("recordsCloseBtn");
  driver->Wait(0.5f);
  EXPECT_FALSE(Shown("recordsPanel"));

  PlayFromMenu();
  FinishExam();
  Tap("playBtn");
  driver->Wait(0.5f);
  FinishExam();
  BackToMenu();
  Open();
  const SchoolRecords& r = game().schoolRecords[0];
  EXPECT_EQ(view.ordinary.completed->text, "2");
  EXPECT_EQ(view.ordinary.average->text, AverageTimeText(r.ordinary));
  EXPECT_NE(view.ordinary.average->text, "none");
  for (size_t g = 0; g < view.ordinary.grades.size(); ++g) {
    EXPECT_EQ(view.ordinary.grades[g].value->text, std::to_string(r.ordinary.grades[g])) << kGrades[g];
    // Equality checks both ways: a grade never earned must be a stub, and an earned one must rise
    // above it.
    EXPECT_EQ(Stub(view.ordinary.grades[g]), r.ordinary.grades[g] == 0) << kGrades[g];
  }
  // The school has three exams: two played, one without a best.
  int shown = 0;
  for (size_t i = 0; i < view.bestTimes.size(); ++i) shown += view.bestTimes[i].bar->activeInHierarchy();
  EXPECT_EQ(shown, 3);
  // Which of the two exams was slower is not fixed, so the test asks only that they are not both
  // stubs.
  EXPECT_FALSE(Stub(view.bestTimes[0]) && Stub(view.bestTimes[1])) << "the slower best stands at full height";
  EXPECT_TRUE(Stub(view.bestTimes[2]));
}

TEST_F(RecordsPanelTest, DamagedValuesShowAsNone) {
  Start(AuthoredSchools(1));
  store().SetInt(keys::Completed("Alpha"), 4);
  store().SetString(keys::TotalTime("Alpha"), "long");
  store().SetInt(keys::ExamBestTime("Alpha", 1), -5);
  store().SetString(keys::DailyQuizzesPlayed, "?");
  ::testing::internal::CaptureStderr();
  Restart();
  ::CapturedStderr();
  Open();
  RecordsView& view = View();
  EXPECT_EQ(view.ordinary.completed->text, "4");
  EXPECT_EQ(view.ordinary.average->text, "none") << "the total the average needs is damaged";
  EXPECT_TRUE(Stub(view.bestTimes[0]));
  EXPECT_EQ(view.dailyQuizzes->text, "0");
}

TEST(RecordTexts, TimesAndAveragesOfNothingAreNone) {
  EXPECT_EQ(RecordTimeText(0), "none");
  EXPECT_EQ(RecordTimeText(75000), "1:15");
  EXPECT_EQ(AverageTimeText(ModeRecords{}), "none");
  // 30000 ms over 2 exams is 15000 ms each, shown as 0:15.
  ModeRecords two{.completed = 2, .totalMilliseconds = 30000};
  EXPECT_EQ(AverageTimeText(two), "0:15");
  // Exams without any total time give no average, rather than one of 0:00.
  ModeRecords lostTotal{.completed = 2, .totalMilliseconds = 0};
  EXPECT_EQ(AverageTimeText(lostTotal), "none");
}

}  // namespace
}  // namespace progression_test
