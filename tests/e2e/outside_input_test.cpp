// What a person hands the game and its tools from outside (arguments, codes, scripts, content,
// an exam's JSON), with characters of more than one byte and with bytes that are no UTF-8: every
// refusal quotes whole characters or escapes the bytes, every message stays valid UTF-8, and a
// file too large is refused before it is read whole, by the real binaries.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/quoted_text.hpp"
#include "support/temp_dir.hpp"

namespace outside_input {

namespace fs = std::filesystem;

constexpr const char* kE = "\xC3\xA9";  // é
constexpr const char* kStray = "\xC3";  // the first byte of é alone

struct Outcome {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

bool ValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t bytes = CharacterBytes(text);
    if (bytes == 0) return false;
    text.remove_prefix(bytes);
  }
  return true;
}

class OutsideInput : public TempDirTest {
 protected:
  // A shell command in the test's folder: "{bin}" is the game, on a terminal in English whatever
  // the machine's language, "{tool}" sumtrail-tool.
  Outcome Run(std::string command) const {
    const std::string game = std::string("env -u LANGUAGE LC_ALL=C '") + SUMTRAIL_BIN + "'";
    for (auto [name, path] : {std::pair{"{bin}", game}, std::pair{"{tool}", "'" + std::string(SUMTRAIL_TOOL) + "'"}})
      for (size_t at; (at = command.find(name)) != std::string::npos;)
        command.replace(at, std::string(name).size(), path);
    FILE* pipe = ::popen(("cd '" + dir_.string() + "' && " + command + " 2>&1").c_str(), "r");
    Outcome run;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
};

struct InputCase {
  const char* name;
  std::string command;
  int exitCode;
  std::string said;  // a part of what the command says
};

TEST_F(OutsideInput, EveryRefusalQuotesWholeCharactersOrEscapesBytes) {
  const std::string e = kE, stray = kStray;
  Write("stray.json", "{\"schools\": \"" + stray + "\"}");
  Write("wide.json", "{\"schools\": \"" + e + e + "\" x}");
  Write("exam.json", "{\"usedNumbers\": [1], \"usedSigns\": [0], \"signCount\": 1, \"rows\": []}");
  Write("stray-exam.json", "{\"school\": \"" + stray + "\"}");
  Write("exam-step.json", "{\"steps\": [{\"exam\": \"" + e + "\"}]}");
  Write("tap-step.json", "{\"steps\": [{\"tap\": \"" + e + "\"}]}");
  Write("stray-step.json", "{\"steps\": [{\"tap\": \"" + stray + "\"}]}");
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += e;
  Write("long-step.json", "{\"steps\": [{\"tap\": \"" + longName + "\"}]}");
  const std::string notALetter = "This is not an exam code: ";
  const InputCase cases[] = {
      {"ToolDecodesAWideCharacter", "{tool} code decode '" + e + "'", 1, notALetter + "\"" + e + "\""},
      {"ToolDecodesAStrayByte", "{tool} code decode '" + stray + "'", 1, notALetter + "it holds bytes that are not text"},
      {"ToolDecodesAStrayByteInACode", "{tool} code decode '2" + stray + "A'", 1, notALetter + "it holds bytes"},
      {"ToolEvaluatesAWideCharacter", "{tool} evaluate '" + e + "'", 2, "\"" + e + "\" is not a formula text"},
      {"ToolEvaluatesAStrayByte", "{tool} evaluate '" + stray + "'", 2, "\"\\xC3\" is not a formula text"},
      {"ToolTakesAStrayOption", "{tool} generate '--" + stray + "'", 2, "unknown option \"--\\xC3\""},
      {"ContentWithAStrayByte", "{tool} check-content stray.json", 1, "stray.json: malformed JSON at line 1, column 15"},
      {"ContentWithWideCharacters", "{tool} check-content wide.json", 1, "wide.json: malformed JSON at line 1, column 18"},
      {"AnExamOfAWideSchool", "{tool} code encode --school '" + e + "' exam.json", 1, "no school is named or numbered \"" + e + "\""},
      {"AnExamWithAStrayByte", "{tool} code encode stray-exam.json", 1, "the exam is not JSON: malformed JSON at line 1, column 14"},
      {"DesktopOpensAWideCode", "{bin} --exam '" + e + "'", 2, "--exam: " + notALetter + "\"" + e + "\""},
      {"DesktopOpensAStrayCode", "{bin} --exam '" + stray + "'", 2, "--exam: " + notALetter + "it holds bytes"},
      {"DesktopTakesAStraySeed", "{bin} --seed '" + stray + "'", 2, "not \"\\xC3\""},
      {"DesktopTakesAStrayArgument", "{bin} '" + stray + "'", 2, "unknown argument \"\\xC3\""},
      {"HeadlessTakesAStraySeed", "{bin} --headless --data-dir data --autoplay 1 --seed '" + stray + "'", 2, "not \"\\xC3\""},
      {"ScriptOpensAWideCode", "{bin} --headless --data-dir data --script exam-step.json", 0, notALetter + "\"" + e + "\""},
      {"ScriptTapsAWideTarget", "{bin} --headless --data-dir data --script tap-step.json", 2, "unknown target \"" + e + "\""},
      {"ScriptWithAStrayByte", "{bin} --headless --data-dir data --script stray-step.json", 2, "malformed JSON at line 1, column 22"},
      {"ALongStepIsCutBetweenCharacters", "{bin} --headless --data-dir data --script long-step.json", 2, e + "...: unknown target"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Run(c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_TRUE(ValidUtf8(run.out)) << run.out;
  }
}

// The refusal of a code with a character of two bytes stands in the dump as it was said.
TEST_F(OutsideInput, ADumpAfterARefusedWideCodeHoldsTheRefusal) {
  Write("script.json", std::string("{\"steps\": [{\"exam\": \"") + kE + "\"}, {\"dump\": \"d.json\"}]}");
  const Outcome run = Run("{bin} --headless --script script.json --data-dir data");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::ifstream in(dir_ / "d.json");
  const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << "the dump is not JSON";
  EXPECT_NE(dump.dump().find(std::string("\\\"") + kE + "\\\""), std::string::npos) << dump.dump();
}

// Read from a device that never ends, every reader stops at its limit and says so.
TEST_F(OutsideInput, AFileTooLargeIsRefusedBeforeItIsReadWhole) {
  const InputCase cases[] = {
      {"CheckContent", "{tool} check-content /dev/zero", 1, "/dev/zero: is larger than 1 MiB, the most it may be"},
      {"Generate", "{tool} generate --content /dev/zero --school 0 --seed 1", 1, "/dev/zero: is larger than 1 MiB"},
      {"Decode", "{tool} code decode --content /dev/zero 2", 1, "/dev/zero: is larger than 1 MiB"},
      {"Encode", "{tool} code encode /dev/zero", 2, "/dev/zero is larger than 64 KiB, the most it may be"},
      {"EncodeFromStdin", "{tool} code encode < /dev/zero", 2, "the exam on stdin is larger than 64 KiB"},
      {"Script", "{bin} --headless --script /dev/zero --data-dir data", 2,
       "the script /dev/zero is larger than 1 MiB, the most it may be"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Run(c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
  }
}

}  // namespace outside_input
