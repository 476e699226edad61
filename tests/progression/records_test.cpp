// The player's records: kept beside the progress, in the same store batch, read back at
// start-up, and a damaged value costs that value only.
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "progression_fixture.hpp"
#include "support/log_capture.hpp"

namespace progression_test {
namespace {

class RecordsTest : public ProgressionTest {
 protected:
  const SchoolRecords& records(int school) { return game().schoolRecords[size_t(school)]; }
  // Plays the exam shown, first letting `seconds` pass on the running timer of its first board.
  void PlayExamTaking(float seconds) {
    driver->Wait(0.5f);
    Tap("numberBtns[0]");  // a lone number: the timer runs, nothing is solved
    driver->Wait(seconds);
    FinishExam();
  }
  std::string OpenedCode() {
    std::string code = game().examCode;
    Tap(Shown("playBtn") ? kGameMenu : "dailyQuizEndBtn");
    EXPECT_EQ(game().OpenExamCode(code).English(), "");
    return code;
  }
};

TEST_F(RecordsTest, ACompletedExamCountsForItsSchoolAndSetsTheBestOfItsNumber) {
  Start(AuthoredSchools(1));
  PastSplash();
  PlayFromMenu();
  PlayExamTaking(2.0f);
  const SchoolRecords& r = records(0);
  EXPECT_EQ(r.ordinary.completed, 1);
  int rank = GradeRank(game().derece->child(0)->Get<Label>()->text);
  // Ranks count from 1, so rank - 1 is the index into the grades and kGrades; a rank of 0 would
  // index before the start.
  ASSERT_GE(rank, 1);
  EXPECT_EQ(r.ordinary.grades[size_t(rank - 1)], 1);
  EXPECT_EQ(r.exams[0].grade, rank);
  EXPECT_GE(r.exams[0].milliseconds, 2000) << "board times count in whole seconds";
  EXPECT_FALSE(game().bestNews.newBest) << "a first completion sets the best; none falls";
  EXPECT_EQ(r.challenge.completed, 0);
  EXPECT_FALSE(r.exams[1].any());

  EXPECT_EQ(store().GetInt(keys::Completed("Alpha")), 1);
  EXPECT_EQ(store().GetInt(keys::CompletedWithGrade("Alpha", kGrades[size_t(rank - 1)])), 1);
  // After a single exam the school's total and that exam's best are the same time.
  EXPECT_EQ(store().GetInt(keys::TotalTime("Alpha")), r.exams[0].milliseconds);
  EXPECT_EQ(store().GetInt(keys::ExamBestGrade("Alpha", 1)), rank);
  EXPECT_EQ(store().GetInt(keys::ExamBestTime("Alpha", 1)), r.exams[0].milliseconds);

  Restart();
  EXPECT_EQ(records(0).ordinary.completed, 1);
  EXPECT_EQ(records(0).exams[0].milliseconds, store().GetInt(keys::ExamBestTime("Alpha", 1)));
}

TEST_F(RecordsTest, TheProgressAndTheRecordsOfAnExamLandTogetherOrNotAtAll) {
  Start(AuthoredSchools(1));
  PastSplash();
  PlayFromMenu();
  driver->Solve(Unsolved() - 1);
  driver->Wait(1.0f);  // the boards' pi is paid, each on its own
  std::map<std::string, KeyValueStore::Value> before = store().All();
  dynamic_cast<MemoryStore&>(store()).FailNextBatchAfter(2);
  ::testing::internal::CaptureStderr();
  driver->Solve(1);
  std::string err = ::CapturedStderr();
  EXPECT_NE(err.find("could not store the completed exam"), std::string::npos) << err;
  EXPECT_EQ(store().All(), before);
  EXPECT_EQ(school(0).currentExam, 2) << "the run goes on with what was earned";
  EXPECT_EQ(records(0).ordinary.completed, 1);
}

TEST_F(RecordsTest, ChallengeExamsAndDailyQuizzesHaveTheirOwnFigures) {
  GameContent content = AuthoredSchools(3);
  content.schools[1]->forceUnlock = true;
  Start(std::move(content));
  // Both flags must be stored before the restart, which is when the school takes up challenge
  // mode.
  store().SetInt(keys::Finished("Alpha"), 1);
  store().SetInt(keys::Challenge("Alpha"), 1);
  Restart();
  ASSERT_TRUE(school(0).challengeMode);
  PlayFromMenu();
  FinishExam();
  EXPECT_EQ(records(0).challenge.completed, 1);
  // Challenge figures use the same key functions as ordinary ones, with the challenge prefix in
  // place of the school name.
  EXPECT_EQ(store().GetInt(keys::Completed(keys::ChallengePrefix("Alpha"))), 1);
  EXPECT_EQ(records(0).ordinary.completed, 0);
  for (const ExamBest& best : records(0).exams) EXPECT_FALSE(best.any()) << "a challenge exam has no number";

  BackToMenu();
  ASSERT_TRUE(Shown("dailyQuizBtn"));
  Tap("dailyQuizBtn");
  FinishExam();
  EXPECT_EQ(game().dailyQuizzesPlayed, 1);
  EXPECT_EQ(store().GetInt(keys::DailyQuizzesPlayed), 1);
  EXPECT_EQ(records(0).challenge.completed, 1);
}

TEST_F(RecordsTest, AnExamPlayedFromItsCodeHasTheCodesOwnBestApartFromTheSchools) {
  Start(AuthoredSchools(1));
  PastSplash();
  PlayFromMenu();
  PlayExamTaking(0.0f);
  const ExamBest school = records(0).exams[0];

  std::string code = OpenedCode();
  PlayExamTaking(3.0f);
  EXPECT_FALSE(game().bestNews.newBest) << "the code's first completion sets its best";
  int32_t slow = store().GetInt(keys::CodeBestTime(code));
  EXPECT_GE(slow, 3000);

  OpenedCode();
  PlayExamTaking(0.0f);
  EXPECT_TRUE(game().bestNews.newBest);
  EXPECT_EQ(game().bestNews.before.milliseconds, slow);
  EXPECT_LT(store().GetInt(keys::CodeBestTime(code)), slow - 2000);

  EXPECT_EQ(records(0).exams[0].milliseconds, school.milliseconds);
  EXPECT_EQ(store().GetInt(keys::ExamBestTime("Alpha", 1)), school.milliseconds);
  EXPECT_EQ(store().GetInt(keys::ExamBestGrade("Alpha", 1)), school.grade);
  EXPECT_EQ(records(0).ordinary.completed, 1) << "a replay is no exam of the school's own";
}

TEST_F(RecordsTest, DamagedRecordValuesCountAsNoneWithAMessage) {
  Start(AuthoredSchools(1));
  store().SetInt(keys::ExamBestGrade("Alpha", 1), 9);
  store().SetInt(keys::ExamBestTime("Alpha", 1), 4000);
  store().SetString(keys::Completed("Alpha"), "many");
  store().SetInt(keys::CompletedWithGrade("Alpha", "B+"), -3);
  store().SetInt(keys::CompletedWithGrade("Alpha", "A+"), 2);
  store().SetString(keys::DailyQuizzesPlayed, "");
  ::testing::internal::CaptureStderr();
  Restart();
  std::string err = ::CapturedStderr();
  for (const char* key : {"AlphaExam1BestGrade", "AlphaCompleted", "AlphaCompletedB+", "DailyQuizzesPlayed"})
    EXPECT_NE(err.find(std::string("the record \"") + key + "\" is damaged and counts as none"), std::string::npos)
        << key << "\n"
        << err;
  EXPECT_EQ(records(0).exams[0].grade, 0);
  EXPECT_EQ(records(0).exams[0].milliseconds, 4000);
  EXPECT_EQ(records(0).ordinary.completed, 0);
  EXPECT_EQ(records(0).ordinary.grades[0], 2);
  EXPECT_EQ(records(0).ordinary.grades[2], 0);
  EXPECT_EQ(game().dailyQuizzesPlayed, 0);
}

TEST_F(RecordsTest, AStoreWithoutRecordsOpensUnchanged) {
  Start(AuthoredSchools(2));
  // Progress as the game kept it before it had records.
  KeyValueStore::Batch today{{keys::SchoolIndex, int32_t{1}},        {keys::PiCount, int32_t{7}},
                             {keys::MusicVolume, int32_t{0}},        {keys::SoundVolume, int32_t{1}},
                             {keys::CurExam("Alpha"), int32_t{3}},   {keys::Finished("Alpha"), int32_t{1}},
                             {keys::Challenge("Alpha"), int32_t{1}}, {keys::CurExam("Beta"), int32_t{2}}};
  ASSERT_TRUE(store().Apply(today));
  std::map<std::string, KeyValueStore::Value> before = store().All();
  ::testing::internal::CaptureStderr();
  Restart();
  EXPECT_EQ(::CapturedStderr(), "");
  EXPECT_EQ(store().All(), before);
  EXPECT_TRUE(school(0).challengeMode);
  EXPECT_EQ(school(1).currentExam, 2);
  EXPECT_EQ(Pi(), 7);
  EXPECT_EQ(records(0).ordinary.completed, 0);
  EXPECT_EQ(records(1).exams.size(), 3u);
}

}  // namespace
}  // namespace progression_test
