// `sumtrail --import CODE`: it says what the import replaces and asks; a yes puts the code's
// progress in place of the progress here, a no or a refused code leaves the store as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "platform/sqlite/sqlite_store.hpp"
#include "rules/progress_code.hpp"
#include "rules/progress_keys.hpp"
#include "support/temp_dir.hpp"

namespace {

using Import = TempDirTest;

struct ImportRun {
  int exitCode;
  std::string out;
};

// The terminal the game is run on: its environment's language (English unless a case says
// otherwise, whatever the machine's) and more arguments.
struct Terminal {
  std::string environment = "LC_ALL=C";
  std::string arguments;
};

// The game run with `--import code`, `answer` typed on the terminal.
ImportRun RunImport(const std::string& dataDir, const std::string& code, const std::string& answer, const std::string& outFile,
                    const Terminal& terminal = {}) {
  const std::string command = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + terminal.environment + " '" +
                              SUMTRAIL_BIN + "' --data-dir '" + dataDir + "' --import '" + code + "'" + terminal.arguments +
                              " > '" + outFile + "' 2>&1";
  FILE* in = popen(command.c_str(), "w");
  if (!in) return {-1, ""};
  std::fputs(answer.c_str(), in);
  const int status = pclose(in);
  std::stringstream out;
  out << std::ifstream(outFile).rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out.str()};
}

StoredValues Stored(const std::string& dataDir) {
  SqliteStore store(dataDir + "/progress.db");
  return store.All();
}

TEST_F(Import, AYesReplacesTheProgressHereAndANoOrABadCodeChangesNothing) {
  const std::string dataDir = PathIn("data");
  const StoredValues here = {{keys::PiCount, 7}, {keys::Finished("Primary"), 1}, {keys::CurExam("Middle"), 2}};
  {
    std::filesystem::create_directories(dataDir);
    SqliteStore store(dataDir + "/progress.db");
    ASSERT_TRUE(store.Apply(ImportBatch({}, here)));
  }
  const StoredValues coded = {{keys::PiCount, 120}, {keys::Finished("High"), 1}, {keys::Finished("Middle"), 1}};
  const std::string code = EncodeProgressCode(coded);
  const std::string question =
      "This replaces the progress here (7 pi, 1 school passed) with the code's (120 pi, 2 schools passed). Import it? [y/N] ";

  ImportRun no = RunImport(dataDir, code, "n\n", PathIn("no.txt"));
  EXPECT_EQ(no.exitCode, 1);
  EXPECT_EQ(no.out, question + "Nothing was imported.\n");
  EXPECT_EQ(Stored(dataDir), here);

  std::string damaged = code;
  damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
  ImportRun refused = RunImport(dataDir, damaged, "y\n", PathIn("refused.txt"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.out.find("--import: This progress code is damaged or cut short"), std::string::npos) << refused.out;
  EXPECT_EQ(Stored(dataDir), here);

  ImportRun yes = RunImport(dataDir, code, "y\n", PathIn("yes.txt"));
  EXPECT_EQ(yes.exitCode, 0) << yes.out;
  EXPECT_EQ(yes.out, question + "Imported.\n");
  StoredValues expected = coded;
  expected[keys::Finished("Primary")] = 0;
  expected[keys::CurExam("Middle")] = 0;
  EXPECT_EQ(Stored(dataDir), expected);
}

// The terminal is answered in its language: the system's, or the one --lang asks for, in the
// question, the answer and a refused code's reason (the pseudo-language spells no word of two
// plain ASCII letters).
TEST_F(Import, TheTerminalIsAnsweredInItsLanguage) {
  const std::string dataDir = PathIn("data");
  const std::string code = EncodeProgressCode({{keys::PiCount, 120}});
  const std::regex englishWord("[A-Za-z]{2}");

  ImportRun german = RunImport(dataDir, code, "n\n", PathIn("de.txt"), {"LANG=de_DE.UTF-8", ""});
  EXPECT_EQ(german.exitCode, 1);
  EXPECT_EQ(german.out.find("This replaces"), std::string::npos) << german.out;
  EXPECT_NE(german.out.find("120"), std::string::npos) << german.out;

  ImportRun pseudo = RunImport(dataDir, code, "n\n", PathIn("pseudo.txt"), {"LANG=de_DE.UTF-8", " --lang xx-pseudo"});
  EXPECT_EQ(pseudo.exitCode, 1);
  EXPECT_FALSE(std::regex_search(pseudo.out, englishWord)) << pseudo.out;

  std::string damaged = code;
  damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
  ImportRun refused = RunImport(dataDir, damaged, "y\n", PathIn("refused.txt"), {"LC_ALL=C", " --lang xx-pseudo"});
  EXPECT_EQ(refused.exitCode, 2);
  const std::string prefix = "sumtrail: --import: ";
  ASSERT_EQ(refused.out.rfind(prefix, 0), 0u) << refused.out;
  const std::string reason = refused.out.substr(prefix.size(), refused.out.find('\n') - prefix.size());
  EXPECT_FALSE(std::regex_search(reason, englishWord)) << reason;
}

}  // namespace
