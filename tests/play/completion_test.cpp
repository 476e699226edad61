// Solving boards, completing and grading an exam, and the sequences that present it.
#include <cmath>

#include "effects/shake.hpp"
#include "play/grading.hpp"
#include "play_fixture.hpp"
#include "support/recording_painter.hpp"

namespace playtest {
namespace {

// The grade depends on the ratio of total to par, and each upper limit still belongs to the better
// grade: 1, 1.5, 2, 2.5 and 3 times par.
TEST(Grading, GradeFollowsTotalAgainstPar) {
  struct Case {
    float total, par;
    const char* grade;
    const char* praise;
  };
  // Most rows sit on a limit or just past it: 15 s against 10 s is exactly 1.5 times par and gets
  // A-, 15.5 s already gets B+. With a par of 67.5 s the limits fall on fractions, 101.25 s and
  // 202.5 s. A par of zero is legal input: 0 s still earns A+, while 1 s drops straight to C-.
  const Case cases[] = {
      {12, 12, "A+", "GENIUS"},        {0, 0, "A+", "GENIUS"},
      {15, 10, "A-", "CLEVER"},        {15.5f, 10, "B+", "PERFECT"},
      {20, 10, "B+", "PERFECT"},       {25, 10, "B-", "GREAT"},
      {30, 10, "C+", "WONDERFUL"},     {31, 10, "C-", "GOOD"},
      {101.25f, 67.5f, "A-", "CLEVER"}, {203, 67.5f, "C-", "GOOD"},
      {202.5f, 67.5f, "C+", "WONDERFUL"}, {1, 0, "C-", "GOOD"},
  };
  for (const Case& k : cases) {
    ExamGrade g = GradeExam(k.total, k.par);
    EXPECT_EQ(g.grade, k.grade) << k.total << " s against " << k.par << " s";
    EXPECT_EQ(g.praise, k.praise) << k.total << " s against " << k.par << " s";
  }
}

TEST(Grading, TotalAndFinishTimeFromBoardTimes) {
  struct Case {
    std::vector<std::string> times;
    float total;
    const char* finish;
  };
  // Times read as minutes and seconds, or hours, minutes and seconds: "1:2:05" is 3600 + 120 + 5 =
  // 3725. Fields of 60 are accepted and carried, so "0:60" and "60:00" add up to 3660 and come out
  // as "1:1:00". Only the seconds are padded to two digits, the hours appear only when there are
  // some, and no boards at all give "0:00".
  const Case cases[] = {
      {{"0:05", "0:07"}, 12, "0:12"},
      {{"0:40", "1:15", "0:20"}, 135, "2:15"},
      {{"0:59", "0:59"}, 118, "1:58"},
      {{"1:2:05"}, 3725, "1:2:05"},
      {{"1:0:00", "15:00"}, 4500, "1:15:00"},
      {{"0:60", "60:00"}, 3660, "1:1:00"},
      {{}, 0, "0:00"},
  };
  for (const Case& k : cases) {
    float total = TotalSolveSeconds(k.times);
    EXPECT_EQ(total, k.total);
    EXPECT_EQ(FinishTimeText(total), k.finish);
  }
}

// Alpha's first exam: 3 = 6/2 and 9 = 6+3 (par 2 s each), 7 = 6/2+4 (par 10 s).
class CompletionTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    PlayFromMenu();
  }

  // Waits with the finger already on the first button, so the seconds count on the running exam
  // timer before the rest of the path is dragged. The path needs at least one button.
  void Hold(const std::vector<std::string>& path, float seconds) {
    driver->Press(path[0]);
    driver->Wait(seconds);
    for (size_t i = 1; i < path.size(); ++i) driver->Move(path[i]);
    driver->Release();
  }
};

TEST_F(CompletionTest, AWholeExamSolvedByDrags) {
  GamePlayManager& gm = c();
  Tabela* three = gm.secondRowTabelas[0];
  Tabela* nine = gm.secondRowTabelas[1];
  Tabela* seven = gm.firstRowTabelas[0];

  // The timer waits for the first touch.
  driver->Wait(1);
  EXPECT_FALSE(gm.timeCounter->startTimer);
  EXPECT_EQ(gm.timerText->text, "0:00");
  driver->Press(N(0));
  EXPECT_TRUE(gm.timeCounter->startTimer);
  driver->Wait(5);
  driver->Move(S(0));
  driver->Move(N(1));
  driver->Release();

  EXPECT_TRUE(three->solved);
  EXPECT_EQ(three->timeText->text, "0:05");
  EXPECT_EQ(gm.timerText->text, "0:00") << "reset after the solve";
  EXPECT_TRUE(gm.timeCounter->startTimer) << "and still running";
  EXPECT_EQ(LastSound(), "Solve");
  // A solved board swaps its labels in two steps: the score gives way to the pi count at once, and
  // the pi count gives way to the time only when the reward arrives.
  EXPECT_TRUE(three->circle->element->activeSelf());
  EXPECT_FALSE(three->scoreText->element->activeSelf());
  EXPECT_TRUE(three->piCountText->element->activeSelf());

  // The pi arrives 0.75 s after the solve.
  EXPECT_EQ(Pi(), 0);
  // 44 frames at 60 a second are 0.733 s, just short of the 0.75 s wait; the two frames after them
  // make 0.767 s, just past it.
  driver->Frames(44);
  EXPECT_EQ(Pi(), 0);
  driver->Frames(2);
  EXPECT_EQ(Pi(), three->piCount);
  EXPECT_FALSE(three->piCountText->element->activeSelf());
  EXPECT_TRUE(three->timeText->element->activeSelf());

  // The timer restarted at the first solve, so the 46 frames above, this pause, the 19 s hold and
  // the drag's own frames all count towards the second board's time and carry it past 20 s.
  driver->Wait(0.2f);
  Hold({N(0), S(1), N(2)}, 19);  // 6+3, about 20.1 s after the first solve
  EXPECT_TRUE(nine->solved);
  EXPECT_EQ(nine->timeText->text, "0:20");
  EXPECT_TRUE(gm.examStart);

  // The last board's own time is in place before the times are added up.
  Hold({N(0), S(0), N(1), S(1), N(3)}, 3);  // 6/2+4
  ASSERT_TRUE(seven->solved);
  EXPECT_EQ(seven->timeText->text, "0:03");
  EXPECT_FALSE(gm.examStart);
  EXPECT_FALSE(gm.timeCounter->startTimer);
  // The par times of the three boards added up: 2 + 2 + 10.
  EXPECT_EQ(gm.geniusSolveTime, 14.0f);
  // 28 s is exactly twice the par time of 14 s.
  EXPECT_EQ(gm.temenni->GetInChildren<Label>()->text, "PERFECT");
  EXPECT_EQ(gm.derece->child(0)->Get<Label>()->text, "B+");
  // The sum of the times shown on the boards: 5 + 20 + 3.
  EXPECT_EQ(gm.finishTime->child(0)->Get<Label>()->text, "0:28");
  EXPECT_EQ(driver->store().GetInt(keys::CurExam("Alpha")), 2);
  EXPECT_EQ(gm.SelectedSchool().currentExam, 2);
  EXPECT_FALSE(driver->store().HasKey(keys::Finished("Alpha")));

  // No chain can be built after the exam is complete.
  driver->Press(N(0));
  EXPECT_TRUE(gm.selectedConnectLines.empty());
  driver->Release();

  WaitFor([&] { return gm.playBtn->activeSelf(); }, "the next-exam button", 2);
  EXPECT_FALSE(gm.dailyQuizEndBtn->activeSelf());
  EXPECT_FALSE(gm.block->activeSelf());
  EXPECT_EQ(LastTrigger(gm.playBtn->child(1)), "LineIn");
  // The last board's reward has its own 0.75 s wait, so this also requires that it was paid by the
  // time the button shows.
  EXPECT_EQ(Pi(), 1 + 1 + 2);

  // The next exam is Alpha's second.
  driver->Tap("playBtn");
  WaitForButtons();
  EXPECT_EQ(gm.tabelas.size(), 2u);
  EXPECT_EQ(gm.solveCount, 0);
}

// Records, frame by frame, the game time from the exam's end at which each thing first holds.
class Timeline {
 public:
  explicit Timeline(double start) : start_(start) {}
  // The condition is kept and called on later samples, so whatever it captures by reference must
  // outlive the timeline's last sample.
  void Watch(const std::string& name, std::function<bool()> holds) { watches_.push_back({name, std::move(holds)}); }
  // Call it after every frame: a time is only as exact as the gap between samples. Once a watch
  // has its time it is not tested again, so a thing that hides later keeps the moment it first
  // showed.
  void Sample(double now) {
    for (auto& w : watches_)
      if (w.at < 0 && w.holds()) w.at = now - start_;
  }
  // Gives -1 for a condition that never held, and also for a name that was never watched.
  double At(const std::string& name) const {
    for (auto& w : watches_)
      if (w.name == name) return w.at;
    return -1;
  }

 private:
  struct W {
    std::string name;
    std::function<bool()> holds;
    double at = -1;
  };
  double start_;
  std::vector<W> watches_;
};

// About 25 ms at 60 frames a second: an event is seen only at a frame's end, up to a frame late.
// It is still well below the 0.1 s between the closest distinct steps of the graduation.
constexpr double kFrameSlack = 1.5 * Driver::kFrame;

class GraduationTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    PlayAlphaExam(2);
    // Each pulse shows for exactly one frame at 1 + value, so pulses can be counted.
    c().shake->camShake = AnimationCurve({{0, 1}});
    c().shake->time = 0.1f;
  }
};

TEST_F(GraduationTest, TheLastExamGraduatesTheSchool) {
  GamePlayManager& gm = c();
  driver->Solve(2);
  // Taken straight after the last solve, before another frame runs, because every expected time
  // below is counted from here.
  double end = world().time();
  SchoolSetup& alpha = gm.SelectedSchool();
  EXPECT_TRUE(alpha.finised);
  EXPECT_EQ(alpha.currentExam, 2);
  EXPECT_EQ(driver->store().GetInt(keys::Finished("Alpha")), 1);
  EXPECT_EQ(driver->store().GetInt(keys::CurExam("Alpha")), 2);
  EXPECT_TRUE(gm.block->activeSelf());
  EXPECT_TRUE(gm.graduateBtn->interactable);

  Timeline line(end);
  line.Watch("temenni", [&] { return gm.temenni->activeSelf(); });
  line.Watch("derece", [&] { return gm.derece->activeSelf(); });
  line.Watch("finishTime", [&] { return gm.finishTime->activeSelf(); });
  line.Watch("graduateText", [&] { return gm.graduateText->activeSelf(); });
  line.Watch("graduateCap", [&] { return gm.graduateCap->element->activeSelf(); });
  line.Watch("graduateParticle", [&] { return gm.graduateParticle->activeSelf(); });
  line.Watch("graduateSname", [&] { return gm.graduateSname->element->activeSelf(); });
  line.Watch("block hidden", [&] { return !gm.block->activeSelf(); });
  std::vector<double> shakes;
  bool pulsing = false;
  // Runs past the last expected event, the block hiding at 3.05 s.
  while (world().time() - end < 3.3) {
    driver->Frames(1);
    double now = world().time();
    line.Sample(now);
    // A pulse is counted where the scale rises to its peak, not on every frame it stays there, so
    // one pulse gives one entry in the list.
    bool up = std::fabs(gm.shake->element->localScale.x - 1.02f) < 1e-4f;
    if (up && !pulsing) shakes.push_back(now - end);
    pulsing = up;
  }

  const std::pair<const char*, double> expected[] = {
      {"temenni", 0.1},         {"derece", 0.5},           {"finishTime", 0.6},
      {"graduateText", 1.45},   {"graduateCap", 1.65},     {"graduateParticle", 1.65},
      {"graduateSname", 1.75},  {"block hidden", 3.05},
  };
  for (auto& [name, at] : expected) EXPECT_NEAR(line.At(name), at, kFrameSlack) << name;
  // The timeline keeps only first appearances, so the hiding of the grade and its companions has
  // to be checked separately.
  EXPECT_FALSE(gm.temenni->activeSelf());
  EXPECT_FALSE(gm.derece->activeSelf());
  EXPECT_FALSE(gm.finishTime->activeSelf());
  EXPECT_FALSE(gm.playBtn->activeSelf());
  EXPECT_FALSE(gm.dailyQuizEndBtn->activeSelf());
  EXPECT_EQ(gm.graduateSname->text, "Alpha\nSchool");
  EXPECT_EQ(gm.graduateCap->color, alpha.color);
  EXPECT_EQ(gm.graduateParticle->Get<ParticleEmitter>()->startColor, alpha.color);

  // Seven pulses 0.2 s apart: the first comes with the cap, and the last is 0.2 s before the block
  // hides.
  const double shakeTimes[] = {1.65, 1.85, 2.05, 2.25, 2.45, 2.65, 2.85};
  // Must stop the test on a mismatch, since the loop below indexes the expected times by the
  // number of shakes recorded.
  ASSERT_EQ(shakes.size(), std::size(shakeTimes));
  for (size_t i = 0; i < shakes.size(); ++i) EXPECT_NEAR(shakes[i], shakeTimes[i], kFrameSlack) << "shake " << i;

  // Back in the menu the school enters challenge mode; its exams no longer graduate.
  driver->Tap("graduateBtn");
  WaitFor([&] { return gm.menuUI->activeSelf(); }, "the menu");
  ASSERT_TRUE(alpha.challengeMode);
  PlayFromMenu();
  driver->Solve(2);
  WaitFor([&] { return gm.playBtn->activeSelf(); }, "the next-exam button", 2);
  EXPECT_FALSE(gm.graduateText->activeSelf());
  EXPECT_FALSE(gm.block->activeSelf());
  EXPECT_EQ(alpha.currentExam, 2);
  EXPECT_EQ(driver->store().GetInt(keys::CurExam("Alpha")), 2);
}

// What is drawn eases from the exam's end into the graduation: the end card is still drawn,
// fading, as the graduation comes in over it, and the way on is drawn last, after the name.
TEST_F(GraduationTest, TheGraduationCrossFadesInAndShowsItsWayOnLast) {
  GamePlayManager& gm = c();
  driver->Solve(2);
  const std::string praise = gm.temenni->Get<Label>()->text;
  WaitFor([&] { return gm.graduateText->activeSelf(); }, "the graduation", 3);
  const double shown = world().time();
  std::vector<float> praiseDrawn;
  double nameAt = -1, wayOnAt = -1;
  while (world().time() - shown < 1.2) {
    RecordingPainter painter;
    driver->app().Render(painter);
    const double t = world().time() - shown;
    if (t < 0.5) praiseDrawn.push_back(painter.AlphaOf(praise));
    if (nameAt < 0 && painter.AlphaOf(gm.graduateSname->text) > 0) nameAt = t;
    if (wayOnAt < 0 && painter.AlphaOf("CONTINUE") > 0) wayOnAt = t;
    driver->Frames(1);
  }
  ASSERT_FALSE(praiseDrawn.empty());
  EXPECT_GT(praiseDrawn.front(), 0.9f) << "the end card is still there as the graduation starts";
  EXPECT_GT(praiseDrawn[praiseDrawn.size() / 4], 0) << "and fading under it";
  EXPECT_FLOAT_EQ(praiseDrawn.back(), 0);
  ASSERT_GE(nameAt, 0);
  EXPECT_GT(wayOnAt, nameAt) << "CONTINUE shows after the school's name";
}

TEST_F(PlayTest, TheExamStartRevealsTheUsedSlotsOneByOne) {
  // Written before the restart so that the restarted game finds the second exam as the current
  // one.
  driver->store().SetInt(keys::CurExam("Alpha"), 2);  // 4 numbers of 6 slots, 2 signs of 5
  driver->Restart();
  WaitFor([&] { return c().menuUI->activeSelf(); }, "the menu");
  GamePlayManager& gm = c();
  driver->Tap("menuPlayBtn");
  double start = world().time();
  Timeline line(start);
  // Every slot is watched, the unused ones too, so that their never appearing can be checked. The
  // index is captured by value because the conditions run after this loop has ended.
  for (size_t i = 0; i < gm.numberBtns.size(); ++i)
    line.Watch(N(static_cast<int>(i)), [&gm, i] { return gm.numberBtns[i]->element->activeSelf(); });
  for (size_t j = 0; j < gm.signBtns.size(); ++j)
    line.Watch(S(static_cast<int>(j)), [&gm, j] { return gm.signBtns[j]->element->activeSelf(); });
  while (world().time() - start < 1) {
    driver->Frames(1);
    line.Sample(world().time());
  }
  // Every slot, used or not, takes one 0.01 s pause: one frame each at 60 frames a second.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(line.At(N(i)), 0.3 + i * Driver::kFrame, kFrameSlack) << N(i);
  // The signs follow all six number slots, so the first one is due at 0.3 + 6/60 = 0.4 s although
  // only four numbers are used.
  for (int j = 0; j < 2; ++j) EXPECT_NEAR(line.At(S(j)), 0.3 + (6 + j) * Driver::kFrame, kFrameSlack) << S(j);
  for (int i = 4; i < 6; ++i) {
    EXPECT_EQ(line.At(N(i)), -1) << "unused " << N(i);
    EXPECT_TRUE(gm.numberDots[i]->activeSelf());
  }
  for (int j = 2; j < 5; ++j) EXPECT_TRUE(gm.signDots[j]->activeSelf());
  EXPECT_FALSE(gm.numberDots[0]->activeSelf());
}

TEST_F(PlayTest, AnExamStartedBeforeThePreviousEndIsShownKeepsItsEndButtonsHidden) {
  GamePlayManager& gm = c();
  PlayFromMenu();
  driver->Solve(static_cast<int>(gm.tabelas.size()));
  // Leaves for the menu while the finished exam's end sequence is still under way, before its
  // button has shown.
  driver->Wait(0.3f);
  driver->Tap("gameMenuBtn");
  PlayFromMenu();
  driver->Wait(1.0f);  // past the moment the earlier exam's end would show its button
  EXPECT_FALSE(gm.playBtn->activeSelf());
  EXPECT_FALSE(gm.derece->activeSelf());
  EXPECT_TRUE(gm.examStart);
}

// The pi of a solve arrives 0.75 s later; a new exam started within that wait resets the board.
TEST_F(PlayTest, ARewardIsPaidOnceAsEarnedWhenANewExamStartsWithinTheWait) {
  const std::vector<std::pair<const char*, std::function<void()>>> routes = {
      {"the menu, then play", [&] {
         driver->Tap("gameMenuBtn");
         PlayFromMenu();
       }},
      {"key A", [&] { driver->Key("a"); }},
  };
  for (const auto& [route, startAnother] : routes) {
    SCOPED_TRACE(route);
    // Each route gets a game of its own, so the pi and saved exam of the route before do not carry
    // over.
    Boot();
    PlayFromMenu();
    GamePlayManager& gm = c();
    driver->Solve(1);
    // Read before the other exam starts, because that resets the boards.
    int earned = 0;
    for (const Tabela* t : gm.tabelas)
      if (t->solved) earned = t->piCount;
    // With nothing earned, the comparison below would pass even if the reward were lost.
    ASSERT_GT(earned, 0);
    const int before = Pi();

    startAnother();
    // Twice the reward's wait, so a second payment would show up in the sum as well as a missing
    // one.
    driver->Wait(1.5f);
    EXPECT_EQ(Pi(), before + earned);
    for (const Tabela* t : gm.tabelas)
      EXPECT_TRUE(t->solved || !t->timeText->element->activeSelf()) << "the new exam's unsolved board shows no time";
  }
}

// Quitting within the wait still pays what was earned.
TEST_F(PlayTest, ARewardStillOwedWhenTheGameClosesIsPaid) {
  PlayFromMenu();
  driver->Solve(1);
  int earned = 0;
  for (const Tabela* t : c().tabelas)
    if (t->solved) earned = t->piCount;
  const int before = Pi();
  // No frames are waited after the solve, so the reward is still pending when the game closes and
  // has to survive into the next run.
  driver->Restart();
  EXPECT_EQ(Pi(), before + earned);
}

// Content may author the same exam number twice: the later one is played.
TEST_F(PlayTest, OfTwoAuthoredExamsWithOneNumberTheLaterIsPlayed) {
  DriverOptions options;
  options.content = ContentOf({School("Alpha", {0.9f, 0.2f, 0.2f, 1}, true, 2,
                                      {Exam(1, {6, 2, 3, 4}, {Islem::plus}, 1, {Board(8, "6+2")}),
                                       Exam(1, {3, 4, 2, 5}, {Islem::minus}, 1, {Board(1, "4-3")})})});
  // Replaces the game the fixture started, since content is handed over when a driver is made.
  driver = std::make_unique<Driver>(std::move(options));
  WaitFor([&] { return c().menuUI->activeSelf(); }, "the menu");
  PlayFromMenu();
  EXPECT_EQ(c().usedNumbers, (std::vector<int>{3, 4, 2, 5}));
  EXPECT_EQ(c().firstRowTabelas[0]->formul, "4-3");
}

// The two end buttons exclude each other: an ordinary exam ends with the next-exam button, the
// quiz with this one.
TEST_F(PlayTest, ADailyQuizEndsWithItsOwnButton) {
  GamePlayManager& gm = c();
  ASSERT_TRUE(gm.dailyQuizBtn->activeSelf()) << "two open schools of three offer the quiz";
  driver->Tap("dailyQuizBtn");
  WaitForButtons();
  ASSERT_TRUE(gm.dailyQuiz);
  driver->Solve(static_cast<int>(gm.tabelas.size()));
  WaitFor([&] { return gm.dailyQuizEndBtn->activeSelf(); }, "the daily-quiz end button", 2);
  EXPECT_FALSE(gm.playBtn->activeSelf());
  EXPECT_EQ(LastTrigger(gm.dailyQuizEndBtn->child(1)), "LineIn");
  // The selected school advances, although the quiz came from another school.
  EXPECT_EQ(driver->store().GetInt(keys::CurExam("Alpha")), 2);
}

}  // namespace
}  // namespace playtest
