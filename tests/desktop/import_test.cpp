// `sumtrail --import CODE`: it says what the import replaces and asks; a yes puts the code's
// progress in place of the progress here, a no or a refused code leaves the store as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The game run with `--import code`, `answer` typed on the terminal.
ImportRun RunImport(const std::string& dataDir, const std::string& code, const std::string& answer, const std::string& outFile) {
  const std::string command = std::string("'") + SUMTRAIL_BIN + "' --data-dir '" + dataDir + "' --import '" + code +
                              "' > '" + outFile + "' 2>&1";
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

}  // namespace
