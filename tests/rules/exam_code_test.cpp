#include <gtest/gtest.h>

#include <functional>

#include "rules/content.hpp"
#include "rules/exam_code.hpp"
#include "rules/generation.hpp"
#include "rules/level_json.hpp"
#include "rules/limits.hpp"

namespace {

const SchoolList& ShippedSchools() {
  // Loaded on the first call and kept for the whole run, so references into the list stay valid
  // across tests.
  static const SchoolList schools = LoadEmbeddedContent().content.schools;
  return schools;
}

// Turns generator output into the form the encoder takes. School rules and progress fields are not
// filled in here.
CodedExam FromValues(int schoolIndex, int examNumber, const ExamValues& v) {
  CodedExam exam{schoolIndex, {}};
  exam.level.examNumber = examNumber;
  exam.level.usedNumbers = v.usedNumbers;
  for (int code : v.usedSigns) exam.level.signPatern.signs.push_back(static_cast<Islem>(code));
  exam.level.signCount = v.signCount;
  // Pointers into the local exam let one loop fill the three named rows; they are not used after
  // the return.
  CustomColumnPatern* rows[] = {&exam.level.firstRow, &exam.level.secondRow, &exam.level.thirdRow};
  for (size_t r = 0; r < 3; ++r)
    for (const ScorePtr& s : v.rows[r]) rows[r]->tabelas.push_back({s->score, s->formul});
  return exam;
}

// What makes the exam; with `formulas`, also the formulas its boards teach.
nlohmann::json Essence(const CustomLevel& level, bool formulas) {
  // JSON values are used so that one comparison covers all parts and a mismatch is printed
  // readably. Exam number and progress are left out and checked separately.
  nlohmann::json rows = nlohmann::json::array();
  for (const CustomColumnPatern* row : {&level.firstRow, &level.secondRow, &level.thirdRow}) {
    nlohmann::json boards = nlohmann::json::array();
    // A board becomes [score, formula] or the bare score, which lets two exams with different
    // formulas for the same targets compare equal.
    for (const CustomTabela& t : row->tabelas)
      boards.push_back(formulas ? nlohmann::json{t.score, t.formul} : nlohmann::json(t.score));
    rows.push_back(boards);
  }
  return {{"numbers", level.usedNumbers},
          {"signs", IslemCodes(level.signPatern.signs)},
          {"signCount", level.signCount},
          {"rows", rows}};
}

ExamCodeResult RoundTrip(const CodedExam& exam, std::string& code) {
  std::string error;
  code = EncodeExamCode(exam, ShippedSchools(), &error);
  // EXPECT, because ASSERT cannot be used in a function that returns a value. A failed encoding
  // leaves the code empty, and decoding that yields no exam, which ExpectFreshCopy then reports.
  EXPECT_FALSE(code.empty()) << error;
  return DecodeExamCode(code, ShippedSchools());
}

// The same exam from its start. Formulas come from the enumeration: for a generated exam the
// very ones it was drawn with; an authored one may teach another formula of the same target.
void ExpectFreshCopy(const ExamCodeResult& back, const CodedExam& exam, const std::string& code, bool sameFormulas) {
  ASSERT_TRUE(back.exam) << code << ": " << back.error.English();
  EXPECT_EQ(back.exam->schoolIndex, exam.schoolIndex);
  const CustomLevel& level = back.exam->level;
  EXPECT_EQ(level.examNumber, exam.level.examNumber);
  EXPECT_EQ(Essence(level, sameFormulas), Essence(exam.level, sameFormulas)) << code;
  int rowSigns = level.signCount;
  for (const CustomColumnPatern* row : {&level.firstRow, &level.secondRow, &level.thirdRow}) {
    for (const CustomTabela& t : row->tabelas) {
      EXPECT_EQ(EvaluateFormula(t.formul), t.score) << t.formul;
      EXPECT_EQ(FormulaSignCount(t.formul), rowSigns) << t.formul;
    }
    --rowSigns;
  }
  const SchoolSetup& school = *ShippedSchools()[size_t(exam.schoolIndex)];
  EXPECT_EQ(level.maximumScores, school.maximumScores);
  EXPECT_EQ(level.scoresCanBeMinus, school.scoresCanBeMinus);
  EXPECT_EQ(level.currentTime, "");
  for (const CustomColumnPatern* row : {&level.firstRow, &level.secondRow, &level.thirdRow})
    for (const CustomTabela& t : row->tabelas) {
      EXPECT_FALSE(t.solved);
      EXPECT_EQ(t.solveTime, "");
      EXPECT_EQ(t.ipucuUseCount, 0);
    }
}

TEST(ExamCode, GeneratedExamsOfEverySchoolComeBackWithTheirFormulas) {
  size_t longest = 0;
  for (size_t s = 0; s < ShippedSchools().size(); ++s)
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      Random random(seed);
      // Exam numbers cycle through 0 to 7; seed 8, for example, gives 0. All stay within the 8
      // exams of the first school.
      CodedExam exam = FromValues(int(s), int(seed % 8), GenerateExamValues(*ShippedSchools()[s], random));
      std::string code;
      ExamCodeResult back = RoundTrip(exam, code);
      ExpectFreshCopy(back, exam, code, true);
      longest = std::max(longest, code.size());
      // Encoding the decoded exam must give the same text. value_or supplies an empty exam if
      // decoding failed, since the assertion inside the helper does not end this test.
      EXPECT_EQ(EncodeExamCode(back.exam.value_or(CodedExam{}), ShippedSchools()), code) << "one code per exam";
    }
  EXPECT_LE(longest, 40u) << "codes stay short enough to type";
}

TEST(ExamCode, AuthoredAndSavedExamsComeBackFresh) {
  const SchoolSetup& primary = *ShippedSchools()[0];
  ASSERT_FALSE(primary.customlevels.empty());
  CodedExam authored{0, primary.customlevels.front()};
  std::string code;
  ExpectFreshCopy(RoundTrip(authored, code), authored, code, true);

  // A snapshot left half done, with a negative target and a bought hint: the code names the
  // same exam, to be played from its start.
  CodedExam saved{2, {}};
  saved.level.examNumber = 5;
  saved.level.currentTime = "1:2:05";
  saved.level.usedNumbers = {2, 3, 4, 4};
  saved.level.signPatern.signs = {Islem::plus, Islem::multiply, Islem::minus};
  saved.level.signCount = 2;
  // The fields are score, formula, solved, solve time and hint count. The first board is solved
  // and the second has used a hint, and neither fact may survive the code.
  saved.level.firstRow.tabelas = {{20, "2+3X4", true, "0:12", 0}, {10, "2X3+4", false, "", 1}};
  saved.level.secondRow.tabelas = {{-1, "3-4", false, "", 0}};
  ExamCodeResult back = RoundTrip(saved, code);
  // Formulas are not compared here: the code carries targets, so the saved "3-4" for -1 returns as
  // the first formula the enumeration finds, "2-3", because 2 and 3 are tried before 3 and 4.
  ExpectFreshCopy(back, saved, code, false);
  EXPECT_EQ(back.exam->level.secondRow.tabelas[0].formul, "2-3") << "the enumeration's formula for -1";
}

TEST(ExamCode, LettersAreReadInEitherCaseAndAsPeoplePasteThem) {
  CodedExam authored{0, ShippedSchools()[0]->customlevels.front()};
  const std::string code = EncodeExamCode(authored, ShippedSchools());
  for (char c : code) EXPECT_EQ(std::string("0O1I").find(c), std::string::npos) << code;
  std::string lower, fullWidth;
  for (char c : code) {
    lower += char(std::tolower(static_cast<unsigned char>(c)));
    // U+FF10 to U+FF5A: the full-width digits and letters, three bytes each.
    const int point = 0xFF00 + (c - 0x20);
    fullWidth += {char(0xE0 | (point >> 12)), char(0x80 | ((point >> 6) & 0x3F)), char(0x80 | (point & 0x3F))};
  }
  const std::string spaced = code.substr(0, 4) + " " + code.substr(4, 4) + "  " + code.substr(8);
  const std::pair<const char*, std::string> pasted[] = {
      {"lower case on lines of its own", " " + lower + "\n"},
      {"spaces inside", spaced},
      {"dashes", code.substr(0, 4) + "-" + code.substr(4, 4) + "\u2013" + code.substr(8)},
      {"the whole address", "https://sumtrail.example/play/?from=chat#" + code},
      {"full-width", fullWidth},
      {"a zero-width space, a no-break space and a mark of byte order",
       "\uFEFF" + code.substr(0, 3) + "\u200B" + code.substr(3, 3) + "\u00A0" + code.substr(6)},
  };
  for (const auto& [what, text] : pasted) {
    EXPECT_EQ(NormalizeExamCode(text), what == std::string("lower case on lines of its own") ? lower : code) << what;
    EXPECT_TRUE(DecodeExamCode(text, ShippedSchools()).exam) << what;
  }
}

TEST(ExamCode, EveryMistypedLetterAndEverySwapIsCaught) {
  Random random(9);
  CodedExam exam = FromValues(4, 3, GenerateExamValues(*ShippedSchools()[4], random));
  std::string code = EncodeExamCode(exam, ShippedSchools());
  const std::string letters = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  for (size_t i = 1; i < code.size(); ++i) {
    for (char c : letters) {
      if (c == code[i]) continue;
      std::string typo = code;
      typo[i] = c;
      EXPECT_FALSE(DecodeExamCode(typo, ShippedSchools()).exam) << typo;
    }
    if (i + 1 < code.size() && code[i] != code[i + 1]) {
      std::string swapped = code;
      std::swap(swapped[i], swapped[i + 1]);
      EXPECT_EQ(DecodeExamCode(swapped, ShippedSchools()).error.English(),
                "This exam code is mistyped or changed: its check letters do not match.")
          << swapped;
    }
  }
}

struct BadCode {
  const char* name;
  std::function<std::string()> make;
  std::string error;
};

// Returns a new copy on each call, so a case can change its exam without touching the shared
// schools.
CodedExam Authored() { return {0, ShippedSchools()[0]->customlevels.front()}; }

// A well-sealed code of an exam changed by `change`: the check letters match, the content is bad.
std::function<std::string()> Spelt(std::function<void(CodedExam&)> change) {
  // Captures the change by value because the returned function outlives this call's parameter.
  return [change] {
    CodedExam exam = Authored();
    change(exam);
    // SpellExamCode takes no school list and writes out exams that EncodeExamCode would refuse,
    // which is what these cases need.
    return SpellExamCode(exam);
  };
}

// Drops the two check letters at the end, leaving the part that SealExamCode can seal again after
// a change.
std::string Payload(const std::string& code) { return code.substr(0, code.size() - 2); }

class BadCodes : public testing::TestWithParam<BadCode> {};

TEST_P(BadCodes, AreRefusedWithTheirMessage) {
  std::string code = GetParam().make();
  ExamCodeResult result = DecodeExamCode(code, ShippedSchools());
  EXPECT_FALSE(result.exam) << code;
  EXPECT_EQ(result.error.English(), GetParam().error) << code;
}

INSTANTIATE_TEST_SUITE_P(
    ExamCode, BadCodes,
    testing::Values(
        BadCode{"Empty", [] { return std::string("  "); }, "No exam code was given."},
        BadCode{"AmbiguousLetter", [] { return std::string("327L0P"); },
                "This is not an exam code: \"0\" is not one of its letters (2 to 9 and A to Z without I and O)."},
        BadCode{"AnAddressWithoutItsCode", [] { return std::string("https://sumtrail.example/#"); },
                "No exam code was given."},
        BadCode{"AnAddressWithoutAHash", [] { return std::string("https://sumtrail.example/327L"); },
                "This is not an exam code: \":\" is not one of its letters (2 to 9 and A to Z without I and O)."},
        BadCode{"ALetterOfAnotherScriptAsTyped", [] { return std::string("327L\u00C9P"); },
                "This is not an exam code: \"\u00C9\" is not one of its letters (2 to 9 and A to Z without I and "
                "O)."},
        BadCode{"ACharacterOfFourBytesWhole", [] { return std::string("327L\U0001F600"); },
                "This is not an exam code: \"\U0001F600\" is not one of its letters (2 to 9 and A to Z without I "
                "and O)."},
        BadCode{"AnAddressLeftUndecoded", [] { return std::string("%E0%A4%A"); },
                "This is not an exam code: \"%\" is not one of its letters (2 to 9 and A to Z without I and O)."},
        BadCode{"BytesThatAreNoText", [] { return std::string("327L\xE0\xA4"); },
                "This is not an exam code: it holds bytes that are not text."},
        BadCode{"TenKilobytesOfLetters", [] { return std::string(10240, 'A'); },
                "This is too long for an exam code: a code has at most 218 letters."},
        BadCode{"UnknownVersion", [] { return "4" + SpellExamCode(Authored()).substr(1); },
                "This exam code is of version 2, which this game does not know (it reads version 1)."},
        BadCode{"TooShort", [] { return std::string("3Z"); }, "This exam code is too short."},
        BadCode{"Tampered",
                [] {
                  std::string c = SpellExamCode(Authored());
                  c[4] = c[4] == 'A' ? 'B' : 'A';
                  return c;
                },
                "This exam code is mistyped or changed: its check letters do not match."},
        BadCode{"CutShort",
                [] {
                  std::string p = Payload(SpellExamCode(Authored()));
                  return SealExamCode(p.substr(0, p.size() - 3));
                },
                "This exam code is cut short."},
        BadCode{"LettersLeftOver", [] { return SealExamCode(Payload(SpellExamCode(Authored())) + "2"); },
                "This exam code has letters left over."},
        BadCode{"UnreachableTarget", Spelt([](CodedExam& e) { e.level.firstRow.tabelas[0].score = 500; }),
                "This exam code names an exam the game cannot build: the target 500 in the first row cannot be made "
                "from the numbers 2 3 5 with the signs + +."},
        BadCode{"NegativeTargetWithoutMinus", Spelt([](CodedExam& e) { e.level.firstRow.tabelas[1].score = -3; }),
                "This exam code names an exam the game cannot build: the target -3 in the first row cannot be made "
                "from the numbers 2 3 5 with the signs + +."},
        BadCode{"TooManyBoards", Spelt([](CodedExam& e) {
                  e.level.firstRow.tabelas.resize(kBoardsPerRow + 1, {7, "2+5"});
                }),
                "This exam code names an exam the game cannot build: the first row has 5 boards; a row holds at "
                "most 4."},
        BadCode{"RowWithoutOperations", Spelt([](CodedExam& e) {
                  e.level.secondRow.tabelas = {{7, "2+5"}};
                }),
                "This exam code names an exam the game cannot build: the second row's boards need 0 operations, "
                "which the numbers 2 3 5 and the signs + + cannot give."},
        BadCode{"NoBoards", Spelt([](CodedExam& e) { e.level.firstRow.tabelas.clear(); }),
                "This exam code names an exam the game cannot build: it has no boards."},
        BadCode{"UnknownSchool", Spelt([](CodedExam& e) { e.schoolIndex = int(ShippedSchools().size()) + 2; }),
                "This exam code names an exam the game cannot build: it names school " +
                    std::to_string(ShippedSchools().size() + 3) + ", and this game has " +
                    std::to_string(ShippedSchools().size()) + "."},
        BadCode{"ExamBeyondTheSchool", Spelt([](CodedExam& e) { e.level.examNumber = ShippedSchools()[0]->examCount + 1; }),
                "This exam code names an exam the game cannot build: it names exam " +
                    std::to_string(ShippedSchools()[0]->examCount + 1) + " of " + ShippedSchools()[0]->sName +
                    ", which has " + std::to_string(ShippedSchools()[0]->examCount) + "."},
        BadCode{"NotADigit", Spelt([](CodedExam& e) { e.level.usedNumbers[0] = 12; }),
                "This exam code names an exam the game cannot build: it has the number 12; numbers are the digits 1 "
                "to 9."},
        BadCode{"TooManyNumbers", Spelt([](CodedExam& e) { e.level.usedNumbers.resize(7, 1); }),
                "This exam code names an exam the game cannot build: it has 7 numbers; an exam has 1 to 6."},
        BadCode{"TooManySigns", Spelt([](CodedExam& e) { e.level.signPatern.signs.resize(6, Islem::plus); }),
                "This exam code names an exam the game cannot build: it has 6 signs; an exam has at most 5."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExamCode, ExamsTheGameCannotPlayGetNoCode) {
  CodedExam exam = Authored();
  // With one plus, the numbers 2, 3 and 5 reach 8 at most, so 99 cannot be made.
  exam.level.firstRow.tabelas[1].score = 99;
  std::string error;
  // The encoder refuses with an empty string and a reason. The reason is worded as the decoder's
  // is, but opens differently.
  EXPECT_EQ(EncodeExamCode(exam, ShippedSchools(), &error), "");
  EXPECT_EQ(error,
            "This exam cannot have a code: the target 99 in the first row cannot be made from the numbers 2 3 "
            "5 with the signs + +.");
}

TEST(ExamCode, JsonFormNamesTheSchool) {
  CodedExam exam = Authored();
  nlohmann::json j = CodedExamToJson(exam, ShippedSchools());
  EXPECT_EQ(j["school"], "Primary");
  std::string error;
  std::optional<CodedExam> back = CodedExamFromJson(j, ShippedSchools(), error);
  ASSERT_TRUE(back) << error;
  // Compares the full JSON of both levels, so each field that the form writes has to survive.
  EXPECT_EQ(CustomLevelToJson(back->level), CustomLevelToJson(exam.level));
  j["school"] = "Kindergarten";
  EXPECT_FALSE(CodedExamFromJson(j, ShippedSchools(), error));
  EXPECT_EQ(error, "school: no school is named \"Kindergarten\"");
  // Restores the valid school first, so that the next refusal can come from the exam's numbers
  // alone.
  j["school"] = "Primary";
  j["exam"]["usedNumbers"] = {0};
  EXPECT_FALSE(CodedExamFromJson(j, ShippedSchools(), error));
  EXPECT_EQ(error, "exam.usedNumbers: entry [0] is 0, not a digit from 1 to 9");
}

}  // namespace
