/*
 * Checks reading and writing a level as JSON. SampleLevel gives a valid level that is written out,
 * sometimes altered, and read back; the reader returns an empty optional and a message for input
 * it refuses. The broken cases each make one change to the valid JSON, so the sample has to stay
 * valid for their messages to be the expected ones.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rules/level_json.hpp"

namespace {

using nlohmann::json;

// The parts agree with one another, as the reader checks them: 2+3X4 makes 20, 2X3+4 makes 10 and
// 3-4 makes -1, which the second row's minus flag allows. With signCount 2 the first row has two
// operations and the second has one. The third row stays empty.
CustomLevel SampleLevel() {
  CustomLevel level;
  level.examNumber = 3;
  level.currentTime = "1:2:05";
  level.maximumScores = {40, 20};
  level.scoresCanBeMinus = {false, true};
  level.usedNumbers = {2, 3, 4, 4};
  level.signPatern.signs = {Islem::plus, Islem::multiply, Islem::minus};
  level.signCount = 2;
  level.firstRow.tabelas = {{20, "2+3X4", true, "0:12", 0}, {10, "2X3+4", false, "", 2}};
  level.secondRow.tabelas = {{-1, "3-4", false, "", 1}};
  return level;
}

TEST(LevelJson, RoundTripsEveryField) {
  CustomLevel level = SampleLevel();
  std::string error;
  // Goes through text and a fresh parse, so the written form is tested and not just the object in
  // memory.
  std::optional<CustomLevel> back = CustomLevelFromJson(json::parse(CustomLevelToJson(level).dump()), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(CustomLevelToJson(*back), CustomLevelToJson(level));
  // Fields are also checked one by one, since comparing two JSON outputs can't show a field that
  // the writer leaves out.
  EXPECT_EQ(back->firstRow.tabelas[0].solveTime, "0:12");
  EXPECT_EQ(back->firstRow.tabelas[1].ipucuUseCount, 2);
  EXPECT_EQ(back->signPatern.signs, level.signPatern.signs);
  EXPECT_TRUE(back->thirdRow.tabelas.empty());
}

TEST(LevelJson, OptionalFieldsTakeTheirDefaults) {
  json j = CustomLevelToJson(SampleLevel());
  j.erase("currentTime");
  j.erase("maximumScores");
  // Replaces the whole board, so solved, solveTime and ipucuUseCount are gone and have to take
  // their defaults.
  j["firstRow"]["tabelas"][0] = {{"score", 20}, {"formul", "2+3X4"}};
  // The error argument is optional; here the reader runs without it.
  std::optional<CustomLevel> level = CustomLevelFromJson(j);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->currentTime, "");
  EXPECT_TRUE(level->maximumScores.empty());
  EXPECT_FALSE(level->firstRow.tabelas[0].solved);
  EXPECT_EQ(level->firstRow.tabelas[0].ipucuUseCount, 0);
}

// The name becomes the test's name, so it must be unique within the table and made of letters and
// digits.
struct BrokenLevel {
  const char* name;
  // Alters the valid JSON in place; the first case even replaces it with an array.
  std::function<void(json&)> breakIt;
  const char* message;
};

class BrokenLevels : public testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevels, AreRefusedWithTheirMessage) {
  json j = CustomLevelToJson(SampleLevel());
  GetParam().breakIt(j);
  std::string error;
  EXPECT_FALSE(CustomLevelFromJson(j, &error));
  // The whole text is compared, path and index included, so rewording a message in the reader
  // means changing this table.
  EXPECT_EQ(error, GetParam().message);
}

// Values of the right type but out of range get their own messages, while 5000000000 counts as no
// integer at all because it doesn't fit 32 bits. The five boards of TooManyBoards each have a
// formula that makes its score, so the row's length is what is refused. WrongValue fails because
// 2+3X4 makes 20 left to right, not 21. In 0:75 the seconds pass 59, and 90 has no colon. A
// misspelt key such as signPaterns is refused rather than ignored.
INSTANTIATE_TEST_SUITE_P(
    LevelJson, BrokenLevels,
    testing::Values(
        BrokenLevel{"NotAnObject", [](json& j) { j = json::array(); }, "exam: expected an object"},
        BrokenLevel{"MissingRow", [](json& j) { j.erase("thirdRow"); }, "thirdRow: missing"},
        BrokenLevel{"MissingSigns", [](json& j) { j.erase("signPatern"); }, "signPatern: missing"},
        BrokenLevel{"MissingMinus", [](json& j) { j.erase("scoresCanBeMinus"); }, "scoresCanBeMinus: missing"},
        BrokenLevel{"StringNumber", [](json& j) { j["usedNumbers"][1] = "3"; }, "usedNumbers[1]: expected an integer"},
        BrokenLevel{"FloatExamNumber", [](json& j) { j["examNumber"] = 2.5; }, "examNumber: expected an integer"},
        BrokenLevel{"HugeInteger", [](json& j) { j["examNumber"] = 5000000000LL; }, "examNumber: expected an integer"},
        BrokenLevel{"DigitTooLarge", [](json& j) { j["usedNumbers"][0] = 10; },
                    "usedNumbers: entry [0] is 10, not a digit from 1 to 9"},
        BrokenLevel{"TooManyNumbers", [](json& j) { j["usedNumbers"] = {1, 2, 3, 4, 5, 6, 7}; },
                    "usedNumbers: needs 1 to 6 numbers, has 7"},
        BrokenLevel{"SignCode", [](json& j) { j["signPatern"]["signs"][2] = 4; },
                    "signPatern.signs: entry [2] is 4, not an operation 0 to 3"},
        BrokenLevel{"SignCount", [](json& j) { j["signCount"] = 5; }, "signCount: must be 1 to 4, is 5"},
        BrokenLevel{"TooManyBoards", [](json& j) { j["secondRow"]["tabelas"] = json::array({{{"score", 7}, {"formul", "3+4"}}, {{"score", 7}, {"formul", "3+4"}}, {{"score", 7}, {"formul", "3+4"}}, {{"score", 7}, {"formul", "3+4"}}, {{"score", 7}, {"formul", "3+4"}}}); },
                    "secondRow.tabelas: a row holds at most 4 boards, has 5"},
        BrokenLevel{"WrongValue", [](json& j) { j["firstRow"]["tabelas"][0]["score"] = 21; },
                    "firstRow.tabelas[0].formul: \"2+3X4\" makes 20, not the score 21"},
        BrokenLevel{"NotAFormula", [](json& j) { j["firstRow"]["tabelas"][1]["formul"] = "2*3"; },
                    "firstRow.tabelas[1].formul: \"2*3\" is not a formula text"},
        BrokenLevel{"BadTime", [](json& j) { j["currentTime"] = "90"; },
                    "currentTime: \"90\" is not a timer text such as 1:05"},
        BrokenLevel{"BadSolveTime", [](json& j) { j["firstRow"]["tabelas"][0]["solveTime"] = "0:75"; },
                    "firstRow.tabelas[0].solveTime: \"0:75\" is not a timer text such as 1:05"},
        BrokenLevel{"NegativeHints", [](json& j) { j["secondRow"]["tabelas"][0]["ipucuUseCount"] = -1; },
                    "secondRow.tabelas[0].ipucuUseCount: must be 0 or more"},
        BrokenLevel{"UnknownField", [](json& j) { j["signPaterns"] = json::array(); }, "signPaterns: unknown field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
