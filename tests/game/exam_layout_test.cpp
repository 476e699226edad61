// An exam laid out on the real scene: buttons, rows, boards, rewards, colours and tabelas.
#include <tuple>

#include "effects/shake.hpp"
#include "exams/tabela.hpp"
#include "game_fixture.hpp"
#include "play/connect_line.hpp"
#include "play/time_counter.hpp"

namespace {
// The five arguments fill Score in the order of its fields, so a reordered struct needs this list
// changed too. The defaults describe a board not yet solved, with no stored time and no hints
// bought.
ScorePtr Target(int score, std::string formul, bool solved = false, std::string time = "", int hints = 0) {
  return std::make_shared<Score>(Score{score, std::move(formul), solved, std::move(time), hints});
}

// The pointers lead into the manager's own vectors, so they must not outlive it. Index 0 is the
// first row, the order by which PlayLaysOutTheGeneratedExam pairs boards with scores.
std::vector<std::vector<Tabela*>*> Rows(GamePlayManager& g) {
  return {&g.firstRowTabelas, &g.secondRowTabelas, &g.thirdRowTabelas};
}
}  // namespace

class ExamLayoutTest : public GameFixture {
 protected:
  void SetUp() override {
    Start();
    PastSplash();
    game().PlayGameBtnClicked();  // boards count as shown only on the game screen
  }

  // Lays out an exam of our own: three operations in the first row, two in the second,
  // and no third row.
  void LayOutTwoRows() {
    // SetUp has already laid out a generated exam, so the boards are reset before the new values
    // go in. Fill then works from these fields, which is why it comes last.
    GamePlayManager& g = game();
    g.ResetTabela();
    g.usedNumbers = {3, 5, 2, 7};
    g.usedSigns = {0, 2, 1};
    // This is the count for the first row; each row below works with one operation fewer, so the
    // second row gets 3 - 1 = 2.
    g.signCount = 3;
    // Targets follow from their formulas worked strictly left to right: 2-5 = -3, times 3 = -9,
    // plus 2 = -7, and (3+5)X5 = 40. The three boards cover a negative target, a restored solve
    // and a bought hint.
    g.firstRowScores = {Target(-7, "2-5X3+2"), Target(40, "3+5X5", true, "0:12"), Target(11, "3+5X2-5", false, "", 1)};
    g.secondRowScores = {Target(16, "3+5X2")};
    g.thirdRowScores = {};
    g.solveCount = 0;
    g.Fill();
  }
};

TEST_F(ExamLayoutTest, ButtonsTakeTheExamsNumbersAndSigns) {
  GamePlayManager& g = game();
  LayOutTwoRows();
  for (size_t i = 0; i < g.usedNumbers.size(); ++i) {
    ConnectLine& b = *g.numberBtns[i];
    EXPECT_EQ(b.numberValue, g.usedNumbers[i]);
    EXPECT_EQ(b.numberText->text, std::to_string(g.usedNumbers[i]));
    EXPECT_EQ(b.alphaGroup->alpha, 1);
    EXPECT_TRUE(b.hitArea->enabled);
  }
  for (size_t i = 0; i < g.usedSigns.size(); ++i) {
    ConnectLine& b = *g.signBtns[i];
    // The same code picks the operation, the colour and the icon child. The second button has code
    // 2, so of its four icons just child 2 is active.
    int code = g.usedSigns[i];
    EXPECT_EQ(static_cast<int>(b.islem), code);
    EXPECT_EQ(b.image->color, g.signColors[code]);
    for (int icon = 0; icon < 4; ++icon) EXPECT_EQ(b.element->child(icon)->activeSelf(), icon == code);
    EXPECT_EQ(b.alphaGroup->alpha, 0.5f) << "a chain begins with a number";
    EXPECT_FALSE(b.hitArea->enabled);
  }
}

TEST_F(ExamLayoutTest, RowsWithoutTargetsStayHiddenAndTabelasListsTheShownBoards) {
  GamePlayManager& g = game();
  LayOutTwoRows();
  EXPECT_TRUE(Shown(g.firstRow));
  EXPECT_TRUE(Shown(g.secondRow));
  EXPECT_FALSE(g.thirsRow->activeSelf());

  // The list runs row by row and holds the boards themselves, so comparing pointers checks both
  // identity and order.
  std::vector<Tabela*> expected = {g.firstRowTabelas[0], g.firstRowTabelas[1], g.firstRowTabelas[2],
                                   g.secondRowTabelas[0]};
  EXPECT_EQ(g.tabelas, expected);
  for (size_t i = 3; i < g.firstRowTabelas.size(); ++i) EXPECT_FALSE(g.firstRowTabelas[i]->element->activeSelf());
  EXPECT_EQ(g.solveCount, 1) << "a restored solved board counts at once";
}

TEST_F(ExamLayoutTest, BoardsShowTheirTargetRewardAndState) {
  GamePlayManager& g = game();
  LayOutTwoRows();
  const std::string pi = g.piChar;

  Tabela& negative = *g.firstRowTabelas[0];
  EXPECT_EQ(negative.score, -7);
  EXPECT_EQ(negative.scoreText->text, "-7");
  EXPECT_EQ(negative.signCount, 3);
  // Three operations give 45 seconds, and a negative target stretches that by half: 45 x 1.5 =
  // 67.5.
  EXPECT_FLOAT_EQ(negative.solveTime, 67.5f);
  EXPECT_EQ(negative.piCount, 5);
  EXPECT_EQ(negative.piCountText->text, "+5" + pi);
  EXPECT_FALSE(negative.piCountText->element->activeSelf()) << "shown only by the solve";
  EXPECT_TRUE(negative.scoreText->element->activeSelf());
  EXPECT_TRUE(negative.underline->element->activeSelf());
  EXPECT_FALSE(negative.circle->element->activeSelf());
  EXPECT_TRUE(negative.formulBtn->activeSelf()) << "three operations offer a hint";
  EXPECT_FALSE(negative.formulText->element->activeSelf());

  // The colour index is the operation count less one: 2 for this three-operation board, 1 for the
  // second row's board below.
  Color c = g.islemColors[2];
  EXPECT_EQ(negative.scoreText->color, c);
  EXPECT_EQ(negative.piCountText->color, c);
  EXPECT_EQ(negative.underline->color, c.WithAlpha(0.6f));
  EXPECT_EQ(negative.circle->color, c.WithAlpha(0.6f));
  // The exact angle is left open; it has to be a whole number of degrees from 0 up to but not
  // including 360.
  float turn = negative.circle->element->rotationZ;
  EXPECT_TRUE(turn >= 0 && turn < 360 && turn == std::floor(turn)) << turn;

  // A restored solve swaps the target for the stored time and draws the circle, and its hint
  // button goes away.
  Tabela& solved = *g.firstRowTabelas[1];
  EXPECT_TRUE(solved.solved);
  EXPECT_EQ(solved.timeText->text, "0:12");
  EXPECT_TRUE(solved.timeText->element->activeSelf());
  EXPECT_TRUE(solved.circle->element->activeSelf());
  EXPECT_EQ(solved.circle->element->Get<Animator>()->lastTrigger, "LineIn");
  EXPECT_FALSE(solved.scoreText->element->activeSelf());
  EXPECT_FALSE(solved.formulBtn->activeSelf());

  Tabela& hinted = *g.firstRowTabelas[2];
  EXPECT_EQ(hinted.ipucuUseCount, 1);
  EXPECT_TRUE(hinted.formulText->element->activeSelf()) << "a bought hint shows at once";
  EXPECT_TRUE(hinted.formulBtn->activeSelf()) << "one hint of two bought";

  Tabela& second = *g.secondRowTabelas[0];
  EXPECT_EQ(second.signCount, 2);
  EXPECT_FLOAT_EQ(second.solveTime, 10);
  EXPECT_EQ(second.scoreText->color, g.islemColors[1]);
}

TEST_F(ExamLayoutTest, ParTimeAndRewardFollowTheOperationCount) {
  GamePlayManager& g = game();
  Tabela& t = *g.firstRowTabelas[0];
  struct Case {
    int signCount, score;
    bool daily;
    float parTime;
    int pi;
  };
  // A negative target multiplies the time by 1.5 at counts 1 to 4, and adds 2 to the reward at
  // three and four operations but nothing at one and two. The daily quiz doubles the reward and
  // leaves the time alone: 5 becomes 10. Zero counts as not negative, and counts of 0 and 5 yield
  // no time and no reward.
  const Case cases[] = {
      {1, 5, false, 2, 1},    {1, -5, false, 3, 1},   {2, 8, false, 10, 2},  {2, -1, false, 15, 2},
      {3, 0, false, 45, 3},   {3, -7, false, 67.5f, 5}, {3, -7, true, 67.5f, 10}, {4, 9, false, 120, 4},
      {4, -9, false, 180, 6}, {4, 9, true, 120, 8},   {0, 3, false, 0, 0},   {5, 3, true, 0, 0},
  };
  // One board serves the whole table without a reset, so each case sets the sign count, the score
  // and the daily flag afresh.
  for (const Case& c : cases) {
    t.signCount = c.signCount;
    t.score = c.score;
    g.dailyQuiz = c.daily;
    g.SetSolveTimePiCount(&t);
    EXPECT_FLOAT_EQ(t.solveTime, c.parTime) << c.signCount << " " << c.score;
    EXPECT_EQ(t.piCount, c.pi) << c.signCount << " " << c.score << " daily " << c.daily;
  }
}

TEST_F(ExamLayoutTest, OneOperationNeverOffersAHintAndFourOfferThree) {
  GamePlayManager& g = game();
  // The first entry names std::tuple so that the plain braces after it take the same type. A board
  // offers one hint fewer than its operations: with four, two bought leaves one, and three bought
  // leaves none.
  for (auto [signCount, hints, offered] : {std::tuple{1, 0, false}, {4, 0, true}, {4, 2, true}, {4, 3, false}}) {
    Tabela& t = *g.firstRowTabelas[0];
    g.ResetTabelaValues(&t);
    g.SetTabelaValues(&t, Score{6, "6", false, "", hints}, signCount);
    EXPECT_EQ(t.formulBtn->activeSelf(), offered) << signCount << " operations, " << hints << " hints";
  }
}

TEST_F(ExamLayoutTest, ResetClearsEveryBoardAndHidesTheRows) {
  GamePlayManager& g = game();
  LayOutTwoRows();
  g.ResetTabela();
  for (Element* row : {g.firstRow, g.secondRow, g.thirsRow}) EXPECT_FALSE(row->activeSelf());
  for (auto* row : Rows(g))
    for (Tabela* t : *row) {
      EXPECT_FALSE(t->element->activeSelf());
      EXPECT_EQ(t->score, 0);
      EXPECT_EQ(t->scoreText->text, "");
      EXPECT_EQ(t->formul, "");
      EXPECT_FALSE(t->solved);
      EXPECT_EQ(t->piCount, 0);
      EXPECT_EQ(t->solveTime, 0);
      EXPECT_FALSE(t->formulBtn->activeSelf());
      for (Element* p : t->numberParticles->numberParticles) EXPECT_FALSE(p->activeSelf());
      for (Element* p : t->signParticles->signParticles) EXPECT_FALSE(p->activeSelf());
    }
}

TEST_F(ExamLayoutTest, PlayLaysOutTheGeneratedExam) {
  GamePlayManager& g = game();
  EXPECT_EQ(g.timerText->text, "0:00");
  EXPECT_FALSE(g.timeCounter->startTimer) << "the timer waits for the first touch";
  EXPECT_FALSE(g.usedNumbers.empty());
  EXPECT_FALSE(g.firstRowScores.empty());

  SchoolSetup& s = School(0);
  // The tag goes on a second line, and without one there is no trailing line break.
  std::string title = s.sNameSchoolTag.empty() ? s.sName : s.sName + "\n" + s.sNameSchoolTag;
  EXPECT_EQ(g.examSchoolName->text, title);
  EXPECT_EQ(g.examSchoolName->color, s.color);
  EXPECT_EQ(g.examCounter->text, "1/" + std::to_string(s.examCount));

  const std::vector<ScorePtr>* scores[] = {&g.firstRowScores, &g.secondRowScores, &g.thirdRowScores};
  Element* rows[] = {g.firstRow, g.secondRow, g.thirsRow};
  std::vector<Tabela*> shown;
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(rows[r]->activeSelf(), !scores[r]->empty()) << "row " << r;
    const auto& boards = *Rows(g)[r];
    for (size_t i = 0; i < boards.size(); ++i) {
      // Boards fill from the left: with two scores in a row, boards 0 and 1 are used and the later
      // ones must stay inactive.
      bool used = i < scores[r]->size();
      EXPECT_EQ(boards[i]->element->activeSelf(), used) << "row " << r << " board " << i;
      if (!used) continue;
      shown.push_back(boards[i]);
      EXPECT_EQ(boards[i]->score, (*scores[r])[i]->score);
      EXPECT_EQ(boards[i]->formul, (*scores[r])[i]->formul);
      EXPECT_EQ(boards[i]->signCount, g.signCount - r);
      EXPECT_GT(boards[i]->solveTime, 0);
    }
  }
  EXPECT_EQ(g.tabelas, shown);
}
