// The analytics hits that play sends, and the file they land in.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "rules/progress_keys.hpp"
#include "progression_fixture.hpp"
#include "services/file_analytics.hpp"

namespace progression_test {
namespace {

using AnalyticsTest = ProgressionTest;

// Parses each line as a JSON document of its own. A malformed line makes the parse throw, which
// fails the calling test, and a file that cannot be opened gives an empty vector, so callers must
// check the size before they index.
std::vector<nlohmann::json> FileLines(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST_F(AnalyticsTest, AGeneratedExamADailyQuizAndARewardedVideoEachSendOneHit) {
  Start(Schools(3), /*persistent=*/true);
  // Progress is written straight into the store, and the restart makes the game read it. Alpha
  // being finished opens a second school, which the daily quiz needs, and the current exam 2 is
  // the number in "g_Alpha 2".
  store().SetInt(keys::Finished("Alpha"), 1);
  store().SetInt(keys::CurExam("Alpha"), 2);
  Restart();

  PlayFromMenu();
  BackToMenu();
  Tap("dailyQuizBtn");
  driver->Wait(0.2f);
  BackToMenu();
  Tap(kStoreOpen);
  Tap("storeVideoRewardBtn");
  // The video has to end as watched: a skipped or failed one sends no g_Rewarded hit.
  ads().FinishNow();

  EXPECT_EQ(HitCategories(), (std::vector<std::string>{"g_Alpha 2", "g_DailyQuiz", "g_Rewarded"}));
  const std::vector<nlohmann::json> lines = FileLines(dataDir + "/analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  for (const nlohmann::json& hit : lines) {
    EXPECT_EQ(hit["action"], "e");
    EXPECT_EQ(hit["label"], "");
    EXPECT_EQ(hit["value"], 0);
    EXPECT_EQ(hit["trackLevelName"], false);
    EXPECT_TRUE(hit["time"].is_string());
  }
  EXPECT_EQ(lines[0]["category"], "g_Alpha 2");
  EXPECT_EQ(lines[2]["category"], "g_Rewarded");
}

TEST_F(AnalyticsTest, ASavedExamAndAnAuthoredExamSendNone) {
  GameContent content = Schools(1, 3);
  CustomLevel authored;
  authored.examNumber = 2;
  authored.scoresCanBeMinus = {false, false};
  authored.usedNumbers = {2, 3, 4};
  authored.signPatern.signs = {Islem::plus, Islem::multiply};
  authored.signCount = 2;
  // Chains are worked out from left to right, without precedence: 2+3X4 is (2+3)X4 = 20, not 14.
  authored.firstRow.tabelas = {{20, "2+3X4"}};
  authored.secondRow.tabelas = {{5, "2+3"}, {12, "3X4"}};
  content.schools[0]->customlevels = {authored};
  Start(std::move(content));
  PastSplash();

  PlayFromMenu();
  // Exam 1 is a generated one and sends the single hit that the later counts of 1 are measured
  // against.
  ASSERT_EQ(HitCategories(), std::vector<std::string>{"g_Alpha 1"});
  BackToMenu();
  PlayFromMenu();
  EXPECT_EQ(HitCategories().size(), 1u) << "the saved exam, resumed";
  FinishExam();

  Tap("playBtn");
  driver->Wait(0.2f);
  EXPECT_EQ(game().usedNumbers, (std::vector<int>{2, 3, 4})) << "exam 2 is the authored one";
  EXPECT_EQ(game().tabelas.size(), 3u);
  EXPECT_EQ(HitCategories().size(), 1u) << "the authored exam";
}

// Two games in one process: each reports to its own analytics client and starts its own
// social-network SDK, and one that ends takes nothing from the other.
TEST_F(AnalyticsTest, TwoGamesInOneProcessEachKeepTheirOwnServices) {
  Start(Schools(1, 3));
  DriverOptions otherOptions;
  otherOptions.content = Schools(1, 3);
  auto other = std::make_unique<Driver>(std::move(otherOptions));
  EXPECT_TRUE(driver->app().social().initialised());
  EXPECT_TRUE(other->app().social().initialised());

  PastSplash();
  PlayFromMenu();
  EXPECT_EQ(HitCategories(), std::vector<std::string>{"g_Alpha 1"});
  // The second game has not been played, so a client shared by both would show the first game's
  // hit here.
  EXPECT_TRUE(other->analyticsHits().empty());

  // Ends the second game while the first is in the middle of an exam. The first must still be able
  // to send "g_Alpha 2" afterwards.
  other.reset();
  FinishExam();
  Tap("playBtn");
  driver->Wait(0.2f);
  EXPECT_EQ(HitCategories(), (std::vector<std::string>{"g_Alpha 1", "g_Alpha 2"}));
}

// The client keeps its hits in memory apart from the file, so a failed write must neither throw
// nor drop the hit from hits().
TEST(FileAnalyticsClient, AnUnwritableDataDirLosesTheLineButNotTheHit) {
  FileAnalyticsClient client("/nonexistent/sumtrail/analytics");
  client.StartTracking();
  client.SendEventHit("g_Rewarded", "e", "", 0, false);
  ASSERT_EQ(client.hits().size(), 1u);
  EXPECT_EQ(client.hits()[0]["category"], "g_Rewarded");
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/sumtrail/analytics/analytics.jsonl"));
}

}  // namespace
}  // namespace progression_test
