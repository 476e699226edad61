// Exams passed on by their code: every exam shows one, and a code opens its exam as an extra
// exam that pays pi, advances no school and leaves the saved exams alone.
#include "rules/exam_code.hpp"

#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "progression_fixture.hpp"

namespace progression_test {
namespace {

using Boards = std::vector<std::pair<int32_t, std::string>>;

class ExamCodeTest : public ProgressionTest {
 protected:
  SchoolList SchoolsShown() {
    SchoolList schools;
    for (const SchoolBtn* b : game().schoolBtns) schools.push_back(b->school);
    return schools;
  }
  CodedExam Decoded(const std::string& code) {
    ExamCodeResult r = DecodeExamCode(code, SchoolsShown());
    EXPECT_TRUE(r.exam) << code << ": " << r.error.English();
    return r.exam.value_or(CodedExam{});
  }
  // The targets and formulas of the boards shown, row by row.
  Boards BoardsShown() {
    Boards out;
    for (const std::vector<Tabela*>* row : {&game().firstRowTabelas, &game().secondRowTabelas, &game().thirdRowTabelas})
      for (const Tabela* t : *row)
        if (t->element->activeSelf()) out.push_back({t->score, t->formul});
    return out;
  }
  static Boards BoardsOf(const CustomLevel& level) {
    Boards out;
    for (const CustomColumnPatern* row : {&level.firstRow, &level.secondRow, &level.thirdRow})
      for (const CustomTabela& t : row->tabelas) out.push_back({t.score, t.formul});
    return out;
  }
  // `sameFormulas`: an authored exam may teach another formula of a target than the
  // enumeration, which works out a code's formulas.
  void ExpectShownExamIs(const CodedExam& exam, bool sameFormulas = true) {
    EXPECT_EQ(game().usedNumbers, exam.level.usedNumbers);
    EXPECT_EQ(game().usedSigns, IslemCodes(exam.level.signPatern.signs));
    EXPECT_EQ(game().signCount, exam.level.signCount);
    Boards shown = BoardsShown(), coded = BoardsOf(exam.level);
    if (!sameFormulas)
      for (Boards* boards : {&shown, &coded})
        for (auto& board : *boards) board.second.clear();
    EXPECT_EQ(shown, coded);
  }
  // A code of the second school's first exam, from a game played elsewhere.
  std::string CodeFromElsewhere() {
    CodedExam exam{1, {}};
    exam.level.examNumber = 1;
    exam.level.signCount = 2;
    exam.level.signPatern.signs = {Islem::plus, Islem::multiply};
    exam.level.usedNumbers = {2, 3, 4};
    exam.level.firstRow.tabelas = {{20, "2+3X4"}, {10, "2X3+4"}};
    exam.level.secondRow.tabelas = {{6, "2X3"}};
    std::string error;
    std::string code = EncodeExamCode(exam, SchoolsShown(), &error);
    EXPECT_FALSE(code.empty()) << error;
    return code;
  }
};

TEST_F(ExamCodeTest, EveryKindOfExamShowsTheCodeOfItself) {
  // Three operations: the second and third rows hold a board each at least, so one can be
  // solved and the exam still saved, whatever the draws.
  GameContent content = Schools(3, 3, 3);
  content.schools[1]->forceUnlock = true;  // two schools open: the daily quiz is offered
  Start(std::move(content));
  PastSplash();
  PlayFromMenu();  // generated
  driver->Wait(1.0f);
  CodedExam generated = Decoded(game().examCode);
  EXPECT_EQ(generated.schoolIndex, 0);
  EXPECT_EQ(generated.level.examNumber, 1);
  ExpectShownExamIs(generated);

  // Saved with a board solved, and resumed: the same exam, the same code.
  std::string first = game().examCode;
  SolveBoard(game().tabelas[0]);
  BackToMenu();
  ASSERT_TRUE(school(0).hasSavedLevel);
  PlayFromMenu();
  EXPECT_EQ(game().examCode, first);
  BackToMenu();

  // The daily quiz comes from the school beyond the open ones and has no exam number.
  ASSERT_TRUE(Shown("dailyQuizBtn"));
  Tap("dailyQuizBtn");
  driver->Wait(0.2f);
  CodedExam quiz = Decoded(game().examCode);
  EXPECT_EQ(quiz.schoolIndex, 2);
  EXPECT_EQ(quiz.level.examNumber, 0);
  ExpectShownExamIs(quiz);
}

TEST_F(ExamCodeTest, AnAuthoredExamShowsItsCodeAndTheCodeOpensIt) {
  Start(AuthoredSchools(2));
  PastSplash();
  PlayFromMenu();
  std::string code = game().examCode;
  ExpectShownExamIs(Decoded(code), /*sameFormulas=*/false);
  BackToMenu();

  ASSERT_EQ(game().OpenExamCode(code).English(), "");
  EXPECT_TRUE(game().codedExam);
  EXPECT_EQ(game().examCode, code);
  ExpectShownExamIs(Decoded(code));
}

TEST_F(ExamCodeTest, ACodedExamPaysAsUsualAndLeavesProgressAndTheSavedExamAlone) {
  Start(AuthoredSchools(2), /*persistent=*/true);
  PastSplash();
  PlayFromMenu();
  driver->Wait(1.0f);
  SolveBoard(game().tabelas[0]);
  BackToMenu();  // the first school now holds a saved exam
  std::string saved = store().GetString(keys::SavedLevel("Alpha")).value_or("");
  ASSERT_FALSE(saved.empty());
  driver->Wait(1.0f);  // the solved board's pi is paid
  int piBefore = Pi();

  ASSERT_EQ(game().OpenExamCode(CodeFromElsewhere()).English(), "");
  EXPECT_TRUE(Shown("gameUI"));
  EXPECT_EQ(game().examSchoolName->text, "Beta\nSchool");
  EXPECT_EQ(game().examCounter->text, "1/3");
  int pays = 0;
  for (const Tabela* t : game().tabelas) pays += t->piCount;
  EXPECT_EQ(pays, 2 + 2 + 1) << "two boards of two operations and one of one, not doubled";
  FinishExam();
  EXPECT_EQ(Pi(), piBefore + pays);
  EXPECT_TRUE(Shown("dailyQuizEndBtn"));
  EXPECT_FALSE(Shown("playBtn"));

  EXPECT_EQ(school(0).currentExam, 1);
  EXPECT_EQ(school(1).currentExam, 1);
  EXPECT_FALSE(store().HasKey(keys::CurExam("Alpha")));
  EXPECT_FALSE(store().HasKey(keys::CurExam("Beta")));
  EXPECT_TRUE(school(0).hasSavedLevel);
  EXPECT_EQ(store().GetString(keys::SavedLevel("Alpha")), saved);

  Tap("dailyQuizEndBtn");
  EXPECT_TRUE(Shown("menuUI"));
  EXPECT_FALSE(game().codedExam);
  PlayFromMenu();
  EXPECT_FALSE(game().codedExam) << "the play control goes on with the school's own exams";
  EXPECT_EQ(game().solveCount, 1) << "the saved exam, with its solved board";
}

TEST_F(ExamCodeTest, ACodePaysEachBoardOnceAndWritesNoRecordOfTheSchoolsExam) {
  Start(AuthoredSchools(2), /*persistent=*/true);
  PastSplash();
  const std::string code = CodeFromElsewhere();  // Beta is locked
  const int piBefore = Pi();
  ASSERT_EQ(game().OpenExamCode(code).English(), "");
  int pays = 0;
  for (const Tabela* t : game().tabelas) pays += t->piCount;
  driver->Wait(1.0f);
  SolveBoard(game().tabelas[0]);
  driver->Wait(1.0f);
  const int firstBoard = Pi() - piBefore;
  ASSERT_GT(firstBoard, 0);

  // Key A plays the code's exam again: the board paid shows and pays nothing more.
  driver->Key("a");
  EXPECT_EQ(game().tabelas[0]->piCount, 0);
  EXPECT_EQ(game().tabelas[0]->piCountText->text, "+0" + game().piChar);
  FinishExam();
  EXPECT_EQ(Pi(), piBefore + pays);

  // Opened again, after a restart too, the code pays nothing at all.
  Restart();
  PastSplash();
  ASSERT_EQ(game().OpenExamCode(code).English(), "");
  FinishExam();
  EXPECT_EQ(Pi(), piBefore + pays);

  for (const std::string& key : keys::SchoolRecordKeys("Beta", school(1).examCount)) EXPECT_FALSE(store().HasKey(key)) << key;
  EXPECT_TRUE(store().HasKey(keys::CodeBestGrade(code)));
  EXPECT_TRUE(store().HasKey(keys::CodeBestTime(code)));
}

TEST_F(ExamCodeTest, OpeningACodeLeavesTheExamPlayedAsTheMenuDoesAndACodedExamIsNeverSaved) {
  Start(AuthoredSchools(2));
  PastSplash();
  PlayFromMenu();
  driver->Wait(1.0f);
  SolveBoard(game().tabelas[0]);
  ASSERT_EQ(game().OpenExamCode(CodeFromElsewhere()).English(), "");
  EXPECT_TRUE(school(0).hasSavedLevel) << "the exam being played was left through the menu, and saved";
  EXPECT_EQ(game().solveCount, 0);
  driver->Wait(1.0f);

  SolveBoard(game().tabelas[0]);
  BackToMenu();
  EXPECT_FALSE(school(1).hasSavedLevel);
  EXPECT_FALSE(store().HasKey(keys::HasSavedLevel("Beta")));
  PlayFromMenu();
  EXPECT_EQ(game().solveCount, 1) << "the first school's own saved exam";
}

TEST_F(ExamCodeTest, ACodeOpenedDuringTheSplashWaitsForIt) {
  Start(AuthoredSchools(2));
  std::string code = CodeFromElsewhere();
  ASSERT_EQ(game().OpenExamCode(code).English(), "");
  EXPECT_TRUE(Shown("splashUI"));
  PastSplash();
  EXPECT_TRUE(Shown("gameUI"));
  EXPECT_EQ(game().examCode, code);
}

TEST_F(ExamCodeTest, ARefusedCodeChangesNothing) {
  Start(AuthoredSchools(2));
  PastSplash();
  PlayFromMenu();
  driver->Wait(1.0f);
  SolveBoard(game().tabelas[0]);
  std::map<std::string, KeyValueStore::Value> before = store().All();
  std::string code = CodeFromElsewhere();
  code[3] = code[3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(game().OpenExamCode(code).English(), "This exam code is mistyped or changed: its check letters do not match.");
  EXPECT_EQ(game().OpenExamCode("hello").English(),
            "This is not an exam code: \"o\" is not one of its letters (2 to 9 and A to Z without I and O).");
  EXPECT_EQ(store().All(), before);
  EXPECT_TRUE(Shown("gameUI"));
  EXPECT_FALSE(game().codedExam);
  EXPECT_EQ(game().solveCount, 1);
  EXPECT_FALSE(school(0).hasSavedLevel);
}

}  // namespace
}  // namespace progression_test
