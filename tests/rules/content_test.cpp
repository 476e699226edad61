/*
 * Feeds the content loader good, damaged and shipped JSON and checks what it returns. The damaged
 * files all start from one valid text: each case parses it afresh, alters it through a small edit
 * function, serialises it and loads it, so cases cannot affect each other. A load yields both the
 * schools and a list of error strings, and a refusal must leave the schools empty. The last group
 * loads the content built into the program, compares it with the JSON in the source tree, and
 * generates seeded exams from each of its schools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "rules/content.hpp"
#include "rules/limits.hpp"
#include "rules/generation.hpp"

namespace {

using nlohmann::json;

// Two small schools that load cleanly; each broken file below changes one thing in them.
const char* kValid = R"({"ads": {"gameId": "1234567", "testMode": true},
 "schools": [
  {"sName": "Primary", "sNameSchoolTag": "SCHOOL", "color": "#4FC3F7", "examCount": 8, "forceUnlock": true,
   "signCount": 1, "numbers": [1, 2, 3, 4, 5, 6, 7, 8, 9], "numberCount": 3, "signPaterns": [[0, 0], [0, 2]],
   "maximumScores": [20], "scoresCanBeMinus": [false], "columnPatern": [4, 0, 0],
   "customlevels": [{"examNumber": 1, "scoresCanBeMinus": [false], "usedNumbers": [2, 3, 5],
     "signPatern": {"signs": [0, 0]}, "signCount": 1, "firstRow": {"tabelas": [{"score": 7, "formul": "2+5"}]},
     "secondRow": {"tabelas": []}, "thirdRow": {"tabelas": []}}]},
  {"sName": "Middle", "sNameSchoolTag": "", "color": "#81C784", "examCount": 10,
   "signCount": 2, "numbers": [1, 2, 3, 4, 5, 6, 7, 8, 9], "numberCount": 4, "signPaterns": [[0, 1], [0, 2, 3]],
   "maximumScores": [40, 20], "scoresCanBeMinus": [false, true], "columnPatern": [3, 3, 0]}]})";

TEST(Content, AValidFileLoadsEveryField) {
  ContentResult r = LoadContent(kValid, "valid.json");
  // The streamed text is evaluated only when the assertion fails, so errors.front() is not called
  // on the empty list of a good load.
  ASSERT_TRUE(r.ok()) << r.errors.front();
  // ASSERT rather than EXPECT, because the lines below index both schools and must not run on a
  // shorter list.
  ASSERT_EQ(r.content.schools.size(), 2u);
  const SchoolSetup& primary = *r.content.schools[0];
  EXPECT_EQ(primary.sName, "Primary");
  EXPECT_TRUE(primary.forceUnlock);
  // Signs are written in the JSON as codes, 0 plus, 1 minus, 2 multiply and 3 divide, so the
  // second pattern [0, 2] has to arrive as plus, multiply.
  EXPECT_EQ(primary.signPaterns[1].signs, (std::vector<Islem>{Islem::plus, Islem::multiply}));
  EXPECT_FLOAT_EQ(primary.columnPatern.x, 4);
  ASSERT_EQ(primary.customlevels.size(), 1u);
  EXPECT_EQ(primary.customlevels[0].firstRow.tabelas[0].formul, "2+5");
  // The second school leaves forceUnlock out of its JSON, so this checks that the field is
  // optional and reads as false when absent.
  EXPECT_FALSE(r.content.schools[1]->forceUnlock);
  EXPECT_EQ(r.content.schools[1]->sNameSchoolTag, "");
  EXPECT_EQ(r.content.ads.gameId, "1234567");
}

// One way to damage the valid file, with the error it has to cause. An edit should leave
// everything else acceptable, or the expected message may be hidden behind another complaint.
struct BrokenFile {
  // Becomes the last part of the generated test's name, so it must be unique in the list and use
  // letters, digits or underscores.
  const char* name;
  std::function<void(json&)> breakIt;
  const char* message;  // the loader's message, after "broken.json: "
};

// Returns a reference into the caller's document, so an assignment through it changes the file
// about to be loaded. The non-const operator[] adds a key that is absent, which is how the
// MisspeltField case plants sNameTag.
json& Middle(json& j) { return j["schools"][1]; }
// The one authored exam in kValid. It belongs to the first school, so errors in it are reported
// under "Primary".
json& Authored(json& j) { return j["schools"][0]["customlevels"][0]; }

class BrokenFiles : public testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFiles, AreRefusedNamingFileSchoolAndField) {
  // A fresh parse for each case keeps one case's damage out of the next.
  json j = json::parse(kValid);
  GetParam().breakIt(j);
  ContentResult r = LoadContent(j.dump(1), "broken.json");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.content.schools.empty()) << "a refused file gives no schools";
  // Looks for the exact message anywhere in the list instead of comparing the whole list, because
  // one edit can break several rules: signCount 5 also leaves numberCount 4 below signCount + 1.
  // The file name is put in front here so that the cases need not repeat it.
  EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), std::string("broken.json: ") + GetParam().message),
            r.errors.end())
      << testing::PrintToString(r.errors);
}

// Messages locate the fault by school name and field path; a school without a name is given by its
// zero-based position, so the second one is #1. The key collisions come from joining a name and a
// suffix: "PrimaryHas" with "SavedLevel" spells the same key as "Primary" with "HasSavedLevel".
// Cases at a limit go just past it, such as 17 schools where 16 are allowed, while numberCount 2
// falls one short of the 3 numbers that two signs need.
INSTANTIATE_TEST_SUITE_P(
    Content, BrokenFiles,
    testing::Values(
        BrokenFile{"DuplicateName", [](json& j) { Middle(j)["sName"] = "Primary"; },
                   "school \"Primary\": sName: used by another school; progress keys would collide"},
        BrokenFile{"NamesWhoseKeysCollide",
                   [](json& j) { Middle(j)["sName"] = "PrimaryHas"; },
                   "school \"PrimaryHas\": sName: its stored key \"PrimaryHasSavedLevel\" is also used by school \"Primary\""},
        BrokenFile{"RecordKeysCollide", [](json& j) { Middle(j)["sName"] = "PrimaryChallenge"; },
                   "school \"PrimaryChallenge\": sName: its stored key \"PrimaryChallengeCompleted\" is also used by "
                   "school \"Primary\""},
        BrokenFile{"AuthoredExamWithoutACode",
                   [](json& j) {
                     // Numbers, sign and board change together so that the exam agrees with
                     // itself: 1/1 does make 1 and uses buttons the exam has. What remains wrong
                     // is that the target 1 is also one of the drawn numbers, and the enumeration
                     // does not list such a result. update() replaces these two keys and keeps the
                     // others.
                     Authored(j).update({{"usedNumbers", {1, 1, 2}}, {"signPatern", {{"signs", {3}}}}});
                     // A braced list of string-keyed pairs becomes a JSON object, so this replaces
                     // the whole board, score and formula together.
                     Authored(j)["firstRow"]["tabelas"][0] = {{"score", 1}, {"formul", "1/1"}};
                   },
                   "school \"Primary\": customlevels[0]: This exam cannot have a code: the target 1 in the first row "
                   "cannot be made from the numbers 1 1 2 with the signs /."},
        BrokenFile{"NotADigit", [](json& j) { Middle(j)["numbers"][0] = 0; },
                   "school \"Middle\": numbers[0]: 0 is not a digit from 1 to 9"},
        BrokenFile{"TooFewNumbersDrawn", [](json& j) { Middle(j)["numberCount"] = 2; },
                   "school \"Middle\": numberCount: must be at least signCount + 1 (3)"},
        BrokenFile{"MoreNumbersThanButtons", [](json& j) { Middle(j)["numberCount"] = 7; },
                   "school \"Middle\": numberCount: at most 6 number buttons fit"},
        BrokenFile{"SignCountAboveFour", [](json& j) { Middle(j)["signCount"] = 5; },
                   "school \"Middle\": signCount: must be 1 to 4"},
        BrokenFile{"PatternTooShort", [](json& j) { Middle(j)["signPaterns"][0] = {0}; },
                   "school \"Middle\": signPaterns[0]: needs at least signCount (2) signs"},
        BrokenFile{"PatternTooLong", [](json& j) { Middle(j)["signPaterns"][0] = {0, 1, 2, 3, 0, 1}; },
                   "school \"Middle\": signPaterns[0]: at most 5 sign buttons fit"},
        BrokenFile{"NoPattern", [](json& j) { Middle(j)["signPaterns"] = json::array(); },
                   "school \"Middle\": signPaterns: needs at least one pattern"},
        BrokenFile{"RuleArrayTooShort", [](json& j) { Middle(j)["maximumScores"] = {40}; },
                   "school \"Middle\": maximumScores: needs an entry for each of the 2 rows with operations"},
        BrokenFile{"MoreBoardsThanTheRow", [](json& j) { Middle(j)["columnPatern"] = {5, 1, 0}; },
                   "school \"Middle\": columnPatern[0]: must be 0 to 4 boards"},
        BrokenFile{"BoardsBeyondAFloat", [](json& j) { Middle(j)["columnPatern"] = {1e300, 1, 0}; },
                   "school \"Middle\": columnPatern: expected three numbers [x, y, z]"},
        BrokenFile{"Colour", [](json& j) { Middle(j)["color"] = "green"; },
                   "school \"Middle\": color: expected \"#RRGGBB\", got \"green\""},
        BrokenFile{"NoExams", [](json& j) { Middle(j)["examCount"] = 0; },
                   "school \"Middle\": examCount: must be 1 or more"},
        BrokenFile{"DrawWithoutTargets",
                   [](json& j) { Middle(j).update({{"numbers", {1, 1, 1, 1}}, {"signPaterns", {{3, 3}}}, {"numberCount", 3}}); },
                   "school \"Middle\": signPaterns[0]: the numbers 1,1,1 reach no allowed target in any row, so such "
                   "an exam would have no boards"},
        BrokenFile{"MisspeltField", [](json& j) { Middle(j)["sNameTag"] = "x"; },
                   "school \"Middle\": sNameTag: unknown field"},
        BrokenFile{"MissingField", [](json& j) { Middle(j).erase("numbers"); }, "school \"Middle\": numbers: missing"},
        BrokenFile{"UnnamedSchool", [](json& j) { Middle(j).erase("sName"); }, "school #1: sName: missing"},
        BrokenFile{"GameId", [](json& j) { j["ads"]["gameId"] = "12345"; },
                   "ads.gameId: expected seven decimal digits, got \"12345\""},
        BrokenFile{"TestMode", [](json& j) { j["ads"]["testMode"] = "yes"; }, "ads.testMode: expected true or false"},
        BrokenFile{"NoSchools", [](json& j) { j["schools"] = json::array(); },
                   "schools: expected a list of at least one school"},
        BrokenFile{"AuthoredScore", [](json& j) { Authored(j)["firstRow"]["tabelas"][0]["score"] = 8; },
                   "school \"Primary\": customlevels[0].firstRow.tabelas[0].formul: \"2+5\" makes 7, not the score 8"},
        BrokenFile{"AuthoredSignCount", [](json& j) { Authored(j)["signCount"] = 2; },
                   "school \"Primary\": customlevels[0].signCount: must equal the school's signCount 1"},
        BrokenFile{"AuthoredExamNumber", [](json& j) { Authored(j)["examNumber"] = 9; },
                   "school \"Primary\": customlevels[0].examNumber: must be 1 to examCount (8)"},
        BrokenFile{"AuthoredOffTheButtons",
                   [](json& j) { Authored(j)["firstRow"]["tabelas"][0] = {{"score", 9}, {"formul", "4+5"}}; },
                   "school \"Primary\": customlevels[0].firstRow.tabelas[0].formul: \"4+5\" cannot be built from the "
                   "exam's buttons"},
        BrokenFile{"DrawWithoutTargetsInAFullPool",
                   [](json& j) {
                     // 61 sevens and three ones make exactly 64 entries, the largest pool allowed,
                     // so the size check passes and the search for draws without targets has to
                     // cope with a full pool. The ones stand last, yet the draw 1,1,1 must still
                     // be the one reported.
                     std::vector<int> pool(61, 7);
                     pool.insert(pool.end(), {1, 1, 1});
                     // numberCount 3 is the least that signCount 2 permits, and it lets the three
                     // ones form a whole draw. Dividing them can give nothing but 1, which is
                     // itself a drawn number and so no target.
                     Middle(j).update({{"numbers", pool}, {"signPaterns", {{3, 3}}}, {"numberCount", 3}});
                   },
                   "school \"Middle\": signPaterns[0]: the numbers 1,1,1 reach no allowed target in any row, so such "
                   "an exam would have no boards"},
        BrokenFile{"PoolPastTheLimit", [](json& j) { Middle(j)["numbers"] = std::vector<int>(1000, 5); },
                   "school \"Middle\": numbers: at most 64 entries, has 1000"},
        BrokenFile{"PatternsPastTheLimit", [](json& j) { Middle(j)["signPaterns"] = std::vector<std::vector<int>>(17, {0, 1}); },
                   "school \"Middle\": signPaterns: at most 16 patterns, has 17"},
        BrokenFile{"ExamsPastTheLimit", [](json& j) { Middle(j)["examCount"] = 1000; },
                   "school \"Middle\": examCount: at most 999"},
        BrokenFile{"SchoolsPastTheLimit",
                   [](json& j) {
                     while (j["schools"].size() < 17) j["schools"].push_back(Middle(j));
                   },
                   "schools: at most 16 schools, has 17"},
        BrokenFile{"AuthoredAllSolved",
                   [](json& j) {
                     // Iterates by reference so that the flags land in the document. The other two
                     // rows of this exam are empty, so marking the first row solves every board.
                     for (json& t : Authored(j)["firstRow"]["tabelas"]) t["solved"] = true;
                   },
                   "school \"Primary\": customlevels[0]: every board is already solved, so the exam could never end"},
        BrokenFile{"AuthoredRowMissing", [](json& j) { Authored(j).erase("thirdRow"); },
                   "school \"Primary\": customlevels[0].thirdRow: missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Content, MalformedJsonNamesLineAndColumn) {
  // Column 31 is the second of the two commas: the value "1234567" with its quotes fills columns
  // 21 to 29 and the first comma is at 30. Columns count from 1, and changing the spacing of this
  // text moves the expected number.
  ContentResult r = LoadContent("{\n  \"ads\": {\"gameId\": \"1234567\",,\n}", "bad.json");
  // A syntax error leaves no document to check field by field, so exactly one problem is expected.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "bad.json: malformed JSON at line 2, column 31");
}

// The two mistakes sit in different schools, so a loader that stopped at the first bad school
// would fail here. The bound is "at least 2" because signCount 7 breaks more than one rule: it is
// above 4 and also asks for more numbers than numberCount 4 gives.
TEST(Content, EveryProblemIsReported) {
  json j = json::parse(kValid);
  Middle(j)["signCount"] = 7;
  j["schools"][0]["color"] = "red";
  EXPECT_GE(LoadContent(j.dump(), "broken.json").errors.size(), 2u);
}

TEST(Content, AnUnreadableFileIsAProblem) {
  // The failure to open the file comes back as an ordinary error entry starting with the path, not
  // as an exception.
  ContentResult r = LoadContentFile("/nonexistent/schools.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "/nonexistent/schools.json: cannot be read");
}

// The game's own content: it loads, it is what the game has compiled in, and it makes a
// difficulty curve that every school of it can generate exams from.
TEST(ShippedContent, LoadsAndIsCompiledIn) {
  // SUMTRAIL_SOURCE_DIR must be defined by the build as a string literal, since it is joined to
  // the path by literal concatenation.
  ContentResult file = LoadContentFile(SUMTRAIL_SOURCE_DIR "/content/schools.json");
  ASSERT_TRUE(file.ok()) << testing::PrintToString(file.errors);
  ContentResult embedded = LoadEmbeddedContent();
  ASSERT_TRUE(embedded.ok());
  // Equal sizes are asserted first because the loop uses one index for both lists. Matching by
  // index makes the order of the schools count as well.
  ASSERT_EQ(embedded.content.schools.size(), file.content.schools.size());
  for (size_t i = 0; i < file.content.schools.size(); ++i)
    EXPECT_EQ(embedded.content.schools[i]->sName, file.content.schools[i]->sName);
}

TEST(ShippedContent, MakesADifficultyCurve) {
  ContentResult r = LoadEmbeddedContent();
  ASSERT_TRUE(r.ok());
  const auto& schools = r.content.schools;
  ASSERT_GE(schools.size(), 6u);
  EXPECT_TRUE(schools[0]->forceUnlock);
  // Just the first school may be open from the start; the name is streamed so that a failure tells
  // which later school is unlocked.
  for (size_t i = 1; i < schools.size(); ++i) EXPECT_FALSE(schools[i]->forceUnlock) << schools[i]->sName;
  std::set<int> signCounts;
  bool emptyTag = false, authored = false;
  for (size_t i = 0; i < schools.size(); ++i) {
    signCounts.insert(schools[i]->signCount);
    if (i > 0) {
      // Sign counts may stay level from one school to the next but must not drop.
      EXPECT_GE(schools[i]->signCount, schools[i - 1]->signCount) << schools[i]->sName;
    }
    emptyTag = emptyTag || schools[i]->sNameSchoolTag.empty();
    authored = authored || !schools[i]->customlevels.empty();
  }
  // Comparing whole sets demands that each count from 1 to 4 is used by some school and that no
  // other count appears.
  EXPECT_EQ(signCounts, (std::set<int>{1, 2, 3, 4}));
  EXPECT_TRUE(emptyTag);
  EXPECT_TRUE(authored);
  // The first school is gentle: no division, no negative targets.
  for (const SignPaternSetup& p : schools[0]->signPaterns)
    EXPECT_EQ(std::count(p.signs.begin(), p.signs.end(), Islem::divide), 0);
  // The flags are held per row, so every row of the first school has to refuse negative targets.
  for (bool minus : schools[0]->scoresCanBeMinus) EXPECT_FALSE(minus);
}

TEST(ShippedContent, EverySchoolGeneratesExamsWithBoards) {
  ContentResult r = LoadEmbeddedContent();
  ASSERT_TRUE(r.ok());
  for (const auto& school : r.content.schools)
    for (uint64_t seed = 0; seed < 20; ++seed) {
      // A new generator for each seed keeps an exam independent of those generated before it.
      Random random(seed);
      ExamValues exam = GenerateExamValues(*school, random);
      // Boards are summed over the rows because a single row may be empty; an exam needs at least
      // one board in total.
      size_t boards = exam.rows[0].size() + exam.rows[1].size() + exam.rows[2].size();
      EXPECT_GE(boards, 1u) << school->sName << " seed " << seed;
      for (const auto& row : exam.rows) EXPECT_LE(row.size(), static_cast<size_t>(kBoardsPerRow));
    }
}

}  // namespace
