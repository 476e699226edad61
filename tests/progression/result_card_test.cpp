// The result card: what it tells of an exam, built in one place, and the share control that
// hands it to the device and says what became of it.
#include <functional>

#include "progression/result_card.hpp"
#include "progression/school_records.hpp"
#include "progression_fixture.hpp"
#include "services/kept_shares.hpp"

namespace progression_test {
namespace {

// Checks the text of the result card and the news of a beaten best as plain functions, then shares
// a real card from a finished exam. ScriptedShare takes the place of the device: it keeps each
// text it is given and answers at once or on demand. ResultCardTest plugs it into the controller
// before play starts, and Notice reads back what the player is told. The strings below are the
// board marks, for one, two, three and four operations, then for a board with a bought hint.
const std::string kSky = "\xF0\x9F\x9F\xA6", kGreen = "\xF0\x9F\x9F\xA9", kAmber = "\xF0\x9F\x9F\xA8",
                  kLavender = "\xF0\x9F\x9F\xAA", kBulb = "\xF0\x9F\x92\xA1";

TEST(ResultCardText, TellsTheExamItsGradeTimeMarksAndCode) {
  using Board = ResultCardFacts::Board;
  ResultCardFacts exam{.school = "Primary SCHOOL", .examNumber = 3, .examCount = 8, .grade = "A+", .praise = "GENIUS",
                       .finishTime = "0:12", .boards = {{1}, {2}, {3}, {4}}, .code = "327L8P2325S4PQ"};
  // The daily quiz has neither school nor exam number, and its title takes the place of both.
  ResultCardFacts daily = exam;
  daily.dailyQuiz = true;
  daily.school = "";
  daily.examNumber = 0;
  ResultCardFacts challenge = exam;
  challenge.challenge = true;
  challenge.examNumber = 0;
  ResultCardFacts unnumbered = exam;  // from a code of an exam without a number
  unnumbered.examNumber = 0;
  ResultCardFacts hinted = exam;
  // A bought hint replaces the mark for the operation count: the board of two operations shows the
  // bulb, the one without a hint keeps its own mark. The empty code below removes the whole code
  // line.
  hinted.boards = {Board{2, true}, Board{1, false}};
  hinted.code = "";
  ResultCardFacts slow = exam;
  slow.grade = "C-";
  slow.praise = "GOOD";
  slow.finishTime = "1:2:05";
  // Without boards the line of marks stays, but empty, hence the two line breaks in a row in the
  // expected text.
  slow.boards = {};
  const struct {
    const char* what;
    ResultCardFacts facts;
    std::string text;
  } cases[] = {
      {"an exam of a school", exam,
       "Sumtrail · Primary SCHOOL · Exam 3/8\nA+ GENIUS · 0:12\n" + kSky + kGreen + kAmber + kLavender +
           "\nCode 327L8P2325S4PQ"},
      {"the daily quiz", daily,
       "Sumtrail · Daily Quiz\nA+ GENIUS · 0:12\n" + kSky + kGreen + kAmber + kLavender + "\nCode 327L8P2325S4PQ"},
      {"a challenge", challenge,
       "Sumtrail · Primary SCHOOL · Challenge\nA+ GENIUS · 0:12\n" + kSky + kGreen + kAmber + kLavender +
           "\nCode 327L8P2325S4PQ"},
      {"no exam number", unnumbered,
       "Sumtrail · Primary SCHOOL\nA+ GENIUS · 0:12\n" + kSky + kGreen + kAmber + kLavender + "\nCode 327L8P2325S4PQ"},
      {"a hint bought, no code", hinted, "Sumtrail · Primary SCHOOL · Exam 3/8\nA+ GENIUS · 0:12\n" + kBulb + kSky},
      {"hours, no boards", slow, "Sumtrail · Primary SCHOOL · Exam 3/8\nC- GOOD · 1:2:05\n\nCode 327L8P2325S4PQ"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultCardText(c.facts), c.text) << c.what;
}

TEST(BestNewsText, SaysNewBestWithTheBestItBeat) {
  // The best given here is the one that was beaten, as grade rank and milliseconds. Rank 2 is A-
  // and 14000 ms is 0:14; a zero in either part leaves that part out, and two zeros leave only the
  // headline.
  const struct {
    BestNews news;
    std::string text;
  } cases[] = {
      {{false, {2, 14000}}, ""},
      {{true, {2, 14000}}, "New best\nwas A- in 0:14"},
      {{true, {0, 75000}}, "New best\nwas 1:15"},
      {{true, {6, 0}}, "New best\nwas C-"},
      {{true, {0, 0}}, "New best"},
  };
  for (const auto& c : cases) EXPECT_EQ(BestNewsText(c.news), c.text) << c.text;
}

// Answers a share as a device would: at once, or when `Answer` is called.
class ScriptedShare : public ShareService {
 public:
  bool later = false;
  ShareOutcome outcome = ShareOutcome::Copied;
  std::vector<std::string> texts;
  std::function<void(ShareOutcome)> pending;
  void Share(const std::string& text, std::function<void(ShareOutcome)> done) override {
    texts.push_back(text);
    if (later)
      pending = std::move(done);
    else
      done(outcome);
  }
  void Copy(const std::string& text, std::function<void(ShareOutcome)> done) override { Share(text, std::move(done)); }
  void Answer(ShareOutcome o) { std::exchange(pending, nullptr)(o); }
};

class ResultCardTest : public ProgressionTest {
 protected:
  // The controller holds a bare pointer to this. TearDown destroys the driver while the fixture's
  // members still exist, so the pointer does not outlive its target.
  ScriptedShare share;
  void StartAuthored() {
    Start(AuthoredSchools(1));
    PastSplash();
    game().sharing = &share;
    PlayFromMenu();
  }
  std::string Notice() { return Shown("shareNotice") ? game().shareNotice->text : ""; }
};

TEST_F(ResultCardTest, TheCardListsTheBoardsInTheOrderSolvedAndGivesNoTargetOrFormulaAway) {
  StartAuthored();
  driver->Wait(0.5f);
  Tabela* last = game().tabelas.back();  // one operation
  // Solving the last board first makes the order of solving differ from the order on screen, so
  // the marks can tell the two apart.
  SolveBoard(last);
  FinishExam();
  ASSERT_TRUE(Shown("shareBtn"));
  EXPECT_EQ(game().examCodeText->text, game().examCode);
  const std::string& card = game().resultCard;
  // The authored exam: rows of three, two and one operations, two boards each.
  std::string marks = kSky + kAmber + kAmber + kGreen + kGreen + kSky;
  EXPECT_NE(card.find("\n" + marks + "\n"), std::string::npos) << card;
  EXPECT_EQ(card.find("Sumtrail \xC2\xB7 " + school(0).sName), 0u) << card;
  EXPECT_NE(card.find("Exam 1/3"), std::string::npos) << card;
  EXPECT_NE(card.find("\nCode " + game().examCode), std::string::npos) << card;
  for (const Tabela* t : game().tabelas) {
    EXPECT_EQ(card.find(t->formul), std::string::npos) << t->formul << "\n" << card;
    // The space before and line break after keep a target such as 5 from matching digits inside
    // the code or the time.
    EXPECT_EQ(card.find(" " + std::to_string(t->score) + "\n"), std::string::npos) << t->score << "\n" << card;
  }

  Tap("shareBtn");
  ASSERT_EQ(share.texts, std::vector<std::string>{card});
  EXPECT_EQ(Notice(), "Copied");
  driver->Wait(2.0f);
  EXPECT_EQ(Notice(), "") << "the notice is gone after a moment";
}

TEST_F(ResultCardTest, TheNoticeSaysWhatTheDeviceDidWithTheCard) {
  StartAuthored();
  FinishExam();
  const struct {
    ShareOutcome outcome;
    const char* notice;
  } cases[] = {{ShareOutcome::Shared, "Shared"},
               {ShareOutcome::Failed, "Could not share"},
               {ShareOutcome::Cancelled, ""},
               {ShareOutcome::Copied, "Copied"}};
  for (const auto& c : cases) {
    // Lets the previous notice run out first. Otherwise the cancelled case, which expects none,
    // would still see the text of the failed one.
    driver->Wait(2.0f);
    share.outcome = c.outcome;
    Tap("shareBtn");
    EXPECT_EQ(Notice(), c.notice);
  }
}

TEST_F(ResultCardTest, AShareAnsweredAfterTheNextExamStartedSaysNothing) {
  StartAuthored();
  FinishExam();
  share.later = true;
  Tap("shareBtn");
  EXPECT_EQ(Notice(), "");
  Tap("playBtn");
  driver->Wait(4.0f);
  // The answer belongs to an exam that is no longer on screen, so the controller must drop it.
  share.Answer(ShareOutcome::Shared);
  driver->Wait(0.1f);
  EXPECT_FALSE(Shown("shareNotice"));
  EXPECT_FALSE(Shown("shareBtn")) << "the next exam is being played";
}

}  // namespace
}  // namespace progression_test
