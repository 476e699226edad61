#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/generation.hpp"

namespace {

struct ToolRun {
  int exitCode;
  std::string out;  // stdout only, or stderr only when asked for
};

ToolRun Tool(const std::string& arguments, bool stderrOnly = false) {
  std::string command =
      std::string("'") + SUMTRAIL_TOOL + "' " + arguments + (stderrOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct ToolCase {
  const char* name;
  const char* arguments;
  int exitCode;
  const char* out;
};

class ToolCommands : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolCommands, AnswerAsDocumented) {
  ToolRun r = Tool(GetParam().arguments);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << GetParam().arguments;
  // An exact match, so for refused arguments the empty text also checks that nothing went to
  // standard output.
  EXPECT_EQ(r.out, GetParam().out) << GetParam().arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ToolCommands,
    testing::Values(
        ToolCase{"Evaluate", "evaluate 3+4X2", 0, "14\n"},
        ToolCase{"EvaluateTruncates", "evaluate 1-8/3", 0, "-2\n"},
        ToolCase{"EvaluateNotAFormula", "evaluate 3+", 2, ""},
        ToolCase{"EvaluateZeroDigit", "evaluate 3/0", 2, ""},
        ToolCase{"Enumerate", "enumerate --numbers 2,3,4 --signs 0,2 --sign-count 2 --max 20 --no-zero --no-minus", 0,
                 "20 2+3X4\n10 2X3+4\n18 2+4X3\n11 2X4+3\n14 3+4X2\n"},
        ToolCase{"EnumerateNegatives", "enumerate --numbers 6,3,2 --signs 3,1 --sign-count 1 --max 9 --no-zero", 0,
                 "4 6-2\n-3 3-6\n1 3-2\n-1 2-3\n-4 2-6\n"},
        ToolCase{"EnumerateDivisionOfOne", "enumerate --numbers 5,1,2 --signs 3,1 --sign-count 2 --max 20 --no-zero", 0,
                 "3 5/1-2\n-2 1-5/2\n-3 2/1-5\n"},
        ToolCase{"EnumerateNumberOutOfRange", "enumerate --numbers 1,10 --signs 0 --sign-count 1 --max 9", 2, ""},
        ToolCase{"EnumerateSignOutOfRange", "enumerate --numbers 1,2 --signs 4 --sign-count 1 --max 9", 2, ""},
        ToolCase{"EnumerateTooFewNumbers", "enumerate --numbers 1,2 --signs 0,1 --sign-count 2 --max 9", 2, ""},
        ToolCase{"EnumerateNegativeCount", "enumerate --numbers 1,2 --signs 0 --sign-count -1 --max 9", 2, ""},
        ToolCase{"EnumerateMissingOption", "enumerate --numbers 1,2 --signs 0 --max 9", 2, ""},
        ToolCase{"EnumerateBadList", "enumerate --numbers 1,,2 --signs 0 --sign-count 1 --max 9", 2, ""},
        ToolCase{"GenerateBadSchool", "generate --school 99 --seed 1", 2, ""},
        ToolCase{"CheckShippedContent", "check-content '" SUMTRAIL_SOURCE_DIR "/content/schools.json'", 0, "ok\n"},
        ToolCase{"CheckMissingFile", "check-content /nonexistent.json", 1, "/nonexistent.json: cannot be read\n"},
        ToolCase{"CodeDecodeRefused", "code decode 3O", 1, ""},
        ToolCase{"CodeWithoutDirection", "code", 2, ""},
        ToolCase{"CodeDecodeWithoutCode", "code decode", 2, ""},
        ToolCase{"ProgressDecodeRefused", "progress decode 327L8P2325S4PQ", 1, ""},
        ToolCase{"ProgressDecodeWithoutCode", "progress decode", 2, ""},
        ToolCase{"ProgressEncodeMissingFile", "progress encode /nonexistent.json", 2, ""},
        ToolCase{"ProgressWithoutDirection", "progress", 2, ""},
        ToolCase{"UnknownCommand", "solve 3", 2, ""}, ToolCase{"NoCommand", "", 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tool, HelpPrintsTheUsageAndSucceeds) {
  ToolRun r = Tool("--help");
  EXPECT_EQ(r.exitCode, 0);
  // Finding the text at position 0 makes this a prefix check, so the rest of the usage may grow
  // freely.
  EXPECT_EQ(r.out.rfind("usage:\n  sumtrail-tool evaluate TEXT\n", 0), 0u) << r.out;
}

TEST(Tool, GenerateRepeatsTheGameDrawForASeed) {
  ToolRun first = Tool("generate --school 2 --seed 42");
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_EQ(Tool("generate --school 2 --seed 42").out, first.out);
  nlohmann::json j = nlohmann::json::parse(first.out);
  ASSERT_EQ(j.size(), 4u);
  // Key order is checked on the raw text because nlohmann::json sorts the keys of an object when
  // it parses.
  EXPECT_EQ(first.out.find("{\"usedNumbers\":"), 0u) << "the keys keep the documented order";
  EXPECT_LT(first.out.find("\"usedSigns\""), first.out.find("\"signCount\""));
  EXPECT_LT(first.out.find("\"signCount\""), first.out.find("\"rows\""));
  ASSERT_EQ(j["rows"].size(), 3u);
  size_t boards = 0;
  for (int row = 0; row < 3; ++row)
    for (const auto& board : j["rows"][row]) {
      ++boards;
      std::string formul = board["formul"].get<std::string>();
      EXPECT_EQ(EvaluateFormula(formul), board["score"].get<int>());
      // Row 0 uses signCount operations and each later row one less.
      EXPECT_EQ(FormulaSignCount(formul), j["signCount"].get<int>() - row);
    }
  EXPECT_GE(boards, 1u);
}

TEST(Tool, CheckContentListsEveryProblem) {
  std::string path = testing::TempDir() + "sumtrail_broken.json";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it. Its two faults, a short gameId and a school without examCount, must both be
  // reported in one run.
  std::ofstream(path) << R"({"ads": {"gameId": "12", "testMode": true}, "schools": [{"sName": "A"}]})";
  ToolRun r = Tool("check-content '" + path + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find(path + ": ads.gameId: expected seven decimal digits"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(path + ": school \"A\": examCount: missing"), std::string::npos) << r.out;
  std::ofstream(path) << "{ \"ads\": ";
  r = Tool("check-content '" + path + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("malformed JSON at line 1"), std::string::npos) << r.out;
  // Numbers beyond a double and nesting beyond the limit are malformed input too, not a crash.
  std::ofstream(path) << "{\"ads\": {\"gameId\": \"1234567\"},\n \"schools\": [{\"examCount\": 1e400}]}";
  r = Tool("check-content '" + path + "'");
  EXPECT_EQ(r.exitCode, 1);
  // Column 28 is where the number itself begins on the second line, counting from 1.
  EXPECT_NE(r.out.find(path + ": malformed JSON at line 2, column 28: the number 1e400 is out of range"),
            std::string::npos)
      << r.out;
  std::ofstream(path) << "{\"schools\": " + std::string(100000, '[');
  r = Tool("check-content '" + path + "'");
  EXPECT_EQ(r.exitCode, 1);
  // The object is level 1 and its first bracket stands in column 13, so the bracket in column 44
  // is the 32nd and opens level 33.
  EXPECT_NE(r.out.find(path + ": malformed JSON at line 1, column 44: nested deeper than 32 levels"),
            std::string::npos)
      << r.out;
  std::remove(path.c_str());
}

TEST(Tool, GenerateFromAContentFile) {
  std::string path = testing::TempDir() + "sumtrail_one_school.json";
  std::ofstream(path) << R"({"ads": {"gameId": "1234567", "testMode": true}, "schools": [
    {"sName": "Only", "color": "#FFFFFF", "examCount": 1, "signCount": 1, "numbers": [2, 3], "numberCount": 2,
     "signPaterns": [[2]], "maximumScores": [99], "scoresCanBeMinus": [false], "columnPatern": [4, 0, 0]}]})";
  ToolRun r = Tool("generate --content '" + path + "' --school 0 --seed 7");
  EXPECT_EQ(r.exitCode, 0);
  nlohmann::json j = nlohmann::json::parse(r.out);
  // The one product of 2 and 3 is 6, so there is a single candidate, and the first row gets it for
  // any seed. The seed does decide the order of the drawn digits, and with it whether the text
  // reads 2X3 or 3X2.
  EXPECT_EQ(j["rows"][0], nlohmann::json::parse(R"([{"score": 6, "formul": "2X3"}])")) << r.out;
  std::remove(path.c_str());
}

TEST(Tool, CodeEncodesAnExamAndDecodesItBack) {
  std::string path = testing::TempDir() + "sumtrail_exam.json";
  // Carries no maximumScores, so the limits found after decoding have to come from the school that
  // is named.
  nlohmann::json exam = {{"school", "Middle"},
                         {"exam", {{"examNumber", 4}, {"usedNumbers", {2, 3, 4}}, {"signPatern", {{"signs", {0, 2}}}},
                                   {"scoresCanBeMinus", {false, false}}, {"signCount", 2},
                                   {"firstRow", {{"tabelas", {{{"score", 20}, {"formul", "2+3X4"}}}}}},
                                   {"secondRow", {{"tabelas", {{{"score", 6}, {"formul", "2X3"}}}}}},
                                   {"thirdRow", {{"tabelas", nlohmann::json::array()}}}}}};
  std::ofstream(path) << exam.dump();
  ToolRun encoded = Tool("code encode '" + path + "'");
  ASSERT_EQ(encoded.exitCode, 0);
  ASSERT_EQ(encoded.out.back(), '\n');
  // The newline is cut off so that the code can stand as one argument on the next command line.
  std::string code = encoded.out.substr(0, encoded.out.size() - 1);
  EXPECT_EQ(Tool("code encode < '" + path + "'").out, encoded.out) << "the JSON may come on stdin";

  ToolRun decoded = Tool("code decode " + code);
  ASSERT_EQ(decoded.exitCode, 0);
  nlohmann::json back = nlohmann::json::parse(decoded.out);
  EXPECT_EQ(back["school"], "Middle");
  EXPECT_EQ(back["exam"]["examNumber"], 4);
  EXPECT_EQ(back["exam"]["maximumScores"], nlohmann::json::parse("[40, 20]")) << "the school's own fields";
  EXPECT_EQ(back["exam"]["firstRow"]["tabelas"][0]["formul"], "2+3X4");
  EXPECT_EQ(back["exam"]["secondRow"]["tabelas"][0]["score"], 6);

  // The formula does make 24, but it has two operations, while signCount 2 leaves the second row
  // one.
  exam["exam"]["secondRow"]["tabelas"][0] = {{"score", 24}, {"formul", "2X3X4"}};
  std::ofstream(path) << exam.dump();
  EXPECT_EQ(Tool("code encode '" + path + "'").exitCode, 1) << "a board of the second row has one operation";
  std::remove(path.c_str());
}

// The forms an exam's JSON comes in: what `generate` prints and a saved exam from the store,
// beside what `code decode` prints; the two that name no school take --school.
TEST(Tool, CodeEncodeTakesWhatGenerateAndTheStoreHold) {
  const std::string path = testing::TempDir() + "sumtrail_forms.json";
  ToolRun generated = Tool("generate --school 2 --seed 42");
  ASSERT_EQ(generated.exitCode, 0);
  std::ofstream(path) << generated.out;
  ToolRun fromGenerate = Tool("code encode --school 2 '" + path + "'");
  ASSERT_EQ(fromGenerate.exitCode, 0);
  nlohmann::json decoded = nlohmann::json::parse(Tool("code decode " + fromGenerate.out).out);
  const nlohmann::json drawn = nlohmann::json::parse(generated.out);
  EXPECT_EQ(decoded["exam"]["usedNumbers"], drawn["usedNumbers"]);
  EXPECT_EQ(decoded["exam"]["firstRow"]["tabelas"].size(), drawn["rows"][0].size());

  nlohmann::json saved = decoded["exam"];
  saved["currentTime"] = "0:07";
  std::ofstream(path) << saved.dump();
  EXPECT_EQ(Tool("code encode --school '" + decoded["school"].get<std::string>() + "' '" + path + "'").out,
            fromGenerate.out);

  const std::pair<const char*, const char*> refusals[] = {
      {"", "this form names no school: give --school NAME or INDEX"},
      {"--school Nowhere", "--school: no school is named or numbered \"Nowhere\""},
  };
  for (const auto& [option, message] : refusals) {
    ToolRun refused = Tool("code encode " + std::string(option) + " '" + path + "'", true);
    EXPECT_NE(refused.out.find(message), std::string::npos) << refused.out;
  }
  std::ofstream(path) << R"({"rows_": []})";
  EXPECT_NE(Tool("code encode '" + path + "'", true).out.find("the JSON that `generate` prints"), std::string::npos);
  std::remove(path.c_str());
}

// The browser's stored document to a progress code and back; a document of another form is refused.
TEST(Tool, ProgressEncodesAStoredDocumentAndDecodesItBack) {
  std::string path = testing::TempDir() + "sumtrail_progress.json";
  const nlohmann::json stored = {{"format", 1},
                                 {"values", {{"PiCount", 120}, {"PrimaryFinished", 1}, {"MiddleSavedLevel", "{\"examNumber\":3}"}}}};
  std::ofstream(path) << stored.dump();
  ToolRun encoded = Tool("progress encode '" + path + "'");
  ASSERT_EQ(encoded.exitCode, 0);
  ASSERT_EQ(encoded.out.rfind("P", 0), 0u) << encoded.out;
  EXPECT_EQ(Tool("progress encode < '" + path + "'").out, encoded.out) << "the document may come on stdin";
  ToolRun decoded = Tool("progress decode " + encoded.out.substr(0, encoded.out.size() - 1));
  ASSERT_EQ(decoded.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(decoded.out), stored);

  for (const char* other : {R"({"format": 2, "values": {}})", R"({"values": {"PiCount": 1.5}})", "not json"}) {
    std::ofstream(path) << other;
    EXPECT_EQ(Tool("progress encode '" + path + "'").exitCode, 1) << other;
  }
  std::remove(path.c_str());
}

}  // namespace
