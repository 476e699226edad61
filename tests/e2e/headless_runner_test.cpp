// The headless runner end to end, as CI uses it: the real binary, scripts on disk, dumps and
// screenshots read back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Outcome {
  // Keeps -1 when the command ends by a signal instead of exiting, so such an end matches neither
  // the 0 nor the 2 that the tests expect.
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

// Runs the binary inside the test's own folder, so a script, dump or data folder can be given by
// its bare name and read back through Path.
class HeadlessRunner : public TempDirTest {
 protected:
  fs::path Path(const std::string& name) const { return dir_ / name; }

  // The script and autoplay tests come through here; the usage test calls Run itself, because it
  // also needs runs without --headless.
  Outcome Sumtrail(const std::string& args) const { return Run("--headless " + args); }

  // `sumtrail` with these arguments, in the test's folder.
  Outcome Run(const std::string& args) const {
    // SUMTRAIL_BIN must be a string literal, as it is joined to its neighbours at compile time.
    // The && keeps the binary from running in the wrong folder if cd fails, and 2>&1 is needed
    // because the pipe carries stdout alone, while error messages may go to stderr.
    std::string command = "cd '" + dir_.string() + "' && '" SUMTRAIL_BIN "' " + args + " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // The pipe is drained to its end before pclose, otherwise a child with much to say could block
    // on a full pipe. Appending by the count read keeps the output exact, since fread adds no
    // terminator.
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    // pclose waits for the command and returns a wait status, not an exit code: the code has to be
    // taken out with WEXITSTATUS, which means something only if WIFEXITED holds.
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // Wraps the bare list of steps in the {"steps": ...} object the runner reads. Each call
  // overwrites script.json, so a test may run several scripts in turn.
  Outcome Script(const json& steps, const std::string& extra = "") const {
    // The stream is a temporary: it closes at the end of this statement, which puts the script on
    // disk before the binary opens it.
    std::ofstream(Path("script.json")) << json{{"steps", steps}}.dump();
    return Sumtrail("--script script.json " + extra);
  }

  // A dump that was not written, or is not valid JSON, makes parse throw, which fails the test.
  // Tests therefore assert the exit code first, so that the runner's own message is what gets
  // shown.
  json ReadDump(const std::string& name) const {
    std::ifstream in(Path(name));
    return json::parse(in);
  }
};

// Distinct colours in a sample of the image: a blank or single-colour shot has one or two.
size_t DistinctColours(const fs::path& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  // An unreadable image counts as no colours, so the caller's minimum fails without a special
  // case.
  if (!loaded) return 0;
  // One fixed format of 32 bits a pixel lets a whole pixel be compared as a single integer,
  // however the PNG was stored.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::set<uint32_t> colours;
  auto* pixels = static_cast<const uint32_t*>(s->pixels);
  // Every fourth pixel of every fourth row is enough of a sample. The pitch is in bytes and may
  // include padding, so the row step is pitch / 4 and not the width: with a pitch of 3376, row 4
  // starts at index 4 * 844 = 3376.
  for (int y = 0; y < s->h; y += 4)
    for (int x = 0; x < s->w; x += 4) colours.insert(pixels[y * (s->pitch / 4) + x]);
  SDL_FreeSurface(s);
  return colours.size();
}

// Each inner pair of braces makes an object of one member, such as {"wait":3}. The waits give the
// menu, then the exam, time to appear; tests copy this list and add their own steps.
const json kToTheExam = json::array({{{"wait", 3}}, {{"tap", "menuPlayBtn"}}, {{"wait", 1}}});

TEST_F(HeadlessRunner, PlayFromTheMenuLaysOutAnExamAndShootsIt) {
  json steps = kToTheExam;
  steps.push_back({{"dump", "game.json"}});
  steps.push_back({{"shot", "game.png"}});
  Outcome run = Script(steps);
  ASSERT_EQ(run.exitCode, 0) << run.out;

  json d = ReadDump("game.json");
  EXPECT_EQ(d["screen"], "game");
  EXPECT_TRUE(d["controller"]["examStart"]);
  EXPECT_EQ(d["controller"]["solveCount"], 0);
  EXPECT_TRUE(d["store"].contains("MusicVolume"));
  EXPECT_TRUE(d["store"].contains("SoundVolume"));
  EXPECT_EQ(d["elements"]["gameUI"]["activeInHierarchy"], true);
  EXPECT_EQ(d["elements"]["menuUI"]["activeInHierarchy"], false);

  const json& numbers = d["controller"]["usedNumbers"];
  // Without this an empty list would skip the loop below and the test would pass having checked no
  // button.
  ASSERT_FALSE(numbers.empty());
  for (size_t i = 0; i < numbers.size(); ++i) {
    // The dump uses the same names as a tap step: index 0 gives "numberBtns[0]".
    std::string button = "numberBtns[" + std::to_string(i) + "]";
    EXPECT_TRUE(d["elements"][button]["activeInHierarchy"]) << button;
  }
  ASSERT_FALSE(d["tabelas"].empty());
  for (const json& board : d["tabelas"]) {
    EXPECT_FALSE(board["solved"]);
    // The target the player reads has to agree with the score the game keeps.
    EXPECT_EQ(board["scoreText"], std::to_string(board["score"].get<int>())) << board.dump();
    EXPECT_GT(board["solveTime"].get<float>(), 0) << board.dump();
    // Single-character numbers alternate with signs, starting and ending on a number: "2+5" has
    // one sign and 2 * 1 + 1 = 3 characters, "2+5X3" has two and 5.
    EXPECT_EQ(board["formul"].get<std::string>().size(), 2 * board["signCount"].get<size_t>() + 1) << board.dump();
  }

  EXPECT_GT(DistinctColours(Path("game.png")), 8u);
}

// The game plays on through a turn of the screen: a drag right after it (a solve is a drag
// through a board's formula) aims at where the buttons stand in the new layout, on each shape.
TEST_F(HeadlessRunner, ADragRightAfterATurnOfTheScreenSolves) {
  for (const json& screen : {json::array({844, 390}), json::array({960, 1280})}) {
    SCOPED_TRACE(screen.dump());
    json steps = kToTheExam;
    steps.push_back({{"wait", 1}});
    steps.push_back({{"screen", screen}});
    steps.push_back({{"solve", 1}});
    steps.push_back({{"dump", "turned.json"}});
    Outcome run = Script(steps);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadDump("turned.json")["controller"]["solveCount"], 1);
  }
}

TEST_F(HeadlessRunner, KeysAlonePlayTheFirstExam) {
  // The first exam of "Primary" is authored: 7 = 2+5 and 8 = 3+5.
  json steps = json::array({{{"wait", 3}}, {{"key", "tab"}}, {{"key", "down"}}, {{"dump", "menu.json"}},
                            {{"key", "enter"}}, {{"wait", 1}}});
  // One formula is entered with enter and the other with space, so both keys are shown to submit a
  // chain. The solve count of 2 below holds only if each worked.
  for (const char* key : {"2", "+", "5", "enter", "3", "+", "5", "space"}) steps.push_back({{"key", key}});
  steps.push_back({{"wait", 1.5}});
  // Moves the focus to the exam end's play button, which the enter after the dump then presses to
  // start the next exam.
  steps.push_back({{"key", "down"}});
  steps.push_back({{"dump", "end.json"}});
  steps.push_back({{"key", "enter"}});
  steps.push_back({{"wait", 1}});
  steps.push_back({{"dump", "next.json"}});
  Outcome run = Script(steps);
  ASSERT_EQ(run.exitCode, 0) << run.out;

  EXPECT_EQ(ReadDump("menu.json")["focus"], "menuPlayBtn");
  json end = ReadDump("end.json");
  EXPECT_EQ(end["controller"]["solveCount"], 2);
  EXPECT_FALSE(end["controller"]["examStart"]);
  EXPECT_EQ(end["focus"], "playBtn");
  json next = ReadDump("next.json");
  EXPECT_TRUE(next["controller"]["examStart"]);
  // The counter has moved from exam 1 to exam 2, so enter went on to the next exam and did not
  // repeat the solved one.
  EXPECT_EQ(next["labels"]["examCounter"], "2/8");
}

TEST_F(HeadlessRunner, BadScriptsAndUnknownTargetsNameTheStep) {
  struct Case {
    const char* what;
    std::string script;
    std::string expected;  // in the message
  };
  const Case cases[] = {
      {"unknown target", R"({"steps":[{"wait":0.1},{"tap":"noSuchButton"}]})", "step 1 {\"tap\":\"noSuchButton\"}"},
      {"unknown step", R"({"steps":[{"jump":1}]})", "step 0"},
      {"bad key", R"({"steps":[{"key":"f1"}]})", "step 0"},
      {"drag of nothing", R"({"steps":[{"drag":[]}]})", "step 0"},
      {"not JSON", R"({"steps":[)", "not valid JSON"},
      {"no steps", R"({"moves":[]})", "steps"},
      {"nested too deep", R"({"steps":[{"wait":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
       "nested deeper than"},
      {"number too large", R"({"steps":[{"wait":1e400}]})", "out of range"},
      // Each step past its limit is refused before the first step runs (the dump never happens).
      {"wait that wraps the frame count", R"({"steps":[{"dump":"ran.json"},{"wait":1e9}]})", "step 1 {\"wait\":"},
      {"wait of a year", R"({"steps":[{"dump":"ran.json"},{"wait":3e7}]})", "wait needs a number of seconds, 0 to 86400"},
      {"solve count that wraps", R"({"steps":[{"dump":"ran.json"},{"solve":4294967297}]})", "step 1 {\"solve\":4294967297}"},
      {"solve of more boards than an exam has", R"({"steps":[{"dump":"ran.json"},{"solve":13}]})", "1 to 12"},
      {"screen of no height", R"({"steps":[{"dump":"ran.json"},{"screen":[844,0]}]})", "screen needs [width, height], each 1 to 16384"},
      {"screen of one side", R"({"steps":[{"dump":"ran.json"},{"screen":[844]}]})", "step 1 {\"screen\":[844]}"},
      {"point of one coordinate", R"({"steps":[{"dump":"ran.json"},{"press":[40]}]})", "needs a target name or a point [x, y]"},
      {"no keys at once", R"({"steps":[{"dump":"ran.json"},{"key":[]}]})", "key needs a key name or a list of 1 to 16"},
      {"a stored key of no whole number", R"({"steps":[{"dump":"ran.json"},{"restart":{"PiCount":1.5}}]})",
       "restart's stored key \"PiCount\" needs a 32-bit whole number or a text"},
  };
  for (const Case& c : cases) {
    std::ofstream(Path("bad.json")) << c.script;
    Outcome run = Sumtrail("--script bad.json");
    EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_FALSE(std::filesystem::exists(Path("ran.json"))) << c.what;
  }
}

TEST_F(HeadlessRunner, HelpPrintsTheUsageAndSucceedsAndABadArgumentFails) {
  // The same mistake is worded differently with and without --headless, so each mode has its own
  // rows.
  const struct {
    const char* args;
    int exitCode;
    const char* expected;  // in the output
  } cases[] = {
      {"--help", 0, "usage: sumtrail [--data-dir DIR] [--seed N]"},
      {"--headless --help", 0, "usage: sumtrail --headless --script FILE"},
      {"--seed x", 2, "--seed takes a whole number 0 or more, not \"x\""},
      {"--headless --seed -1", 2, "--seed needs a whole number, not \"-1\""},
  };
  for (const auto& c : cases) {
    Outcome run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.args << "\n" << run.out;
  }
}

TEST_F(HeadlessRunner, UnsolvableRequestFailsTheStepLoudly) {
  // A solve with no exam running cannot be carried out: the step is named, nothing is faked.
  Outcome run = Script(json::array({{{"wait", 3}}, {{"solve", 1}}}));
  // The count of 1 is within the permitted 1 to 12, so the script itself is well formed and the
  // step can only fail when its turn comes. It still ends with the code used for a bad script.
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find("step 1 {\"solve\":1}"), std::string::npos) << run.out;
}

TEST_F(HeadlessRunner, RestartKeepsStoredProgressInTheDataDir) {
  json steps = kToTheExam;
  for (json s : json::array({{{"solve", 1}}, {{"wait", 1}}, {{"tap", "gameMenuBtn"}}, {{"wait", 0.5}},
                             {{"dump", "before.json"}}, {{"restart", true}}, {{"wait", 3}}, {{"dump", "after.json"}},
                             {{"tap", "menuPlayBtn"}}, {{"wait", 1}}, {{"dump", "resumed.json"}}}))
    steps.push_back(s);
  Outcome run = Script(steps, "--data-dir data");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(fs::exists(Path("data/progress.db")));

  json before = ReadDump("before.json"), after = ReadDump("after.json"), resumed = ReadDump("resumed.json");
  // Solving a board has earned something, so the comparison of stores below is not between two
  // untouched ones.
  EXPECT_GT(before["store"]["PiCount"].get<int>(), 0);
  EXPECT_EQ(after["store"], before["store"]);
  EXPECT_EQ(after["screen"], "menu");
  EXPECT_TRUE(after["schools"][0]["hasSavedLevel"]);
  // The exam left with one board solved comes back as it stood.
  EXPECT_EQ(resumed["controller"]["solveCount"], 1);
  // The same numbers show that the saved exam was restored and not replaced by a new one.
  EXPECT_EQ(resumed["controller"]["usedNumbers"], before["controller"]["usedNumbers"]);
}

// The steps the monkey takes beyond a player's script: progress set up at a restart, the pointer
// anywhere, keys that go down together. Checked on every frame (--check), they break nothing.
TEST_F(HeadlessRunner, PointsKeysTogetherAndARestartWithProgress) {
  Outcome run = Script(json::array({{{"restart", {{"PrimaryCurExam", 5}, {"PiCount", 40}}}},
                                    {{"wait", 3}},
                                    {{"key", {"back", "back", "back"}}},
                                    {{"wait", 0.5}},
                                    {{"dump", "open.json"}},
                                    {{"press", {5, 5}}},
                                    {{"move", {700, 1270}}},
                                    {{"release", true}},
                                    {{"key", "back"}},
                                    {{"wait", 0.5}},
                                    {{"dump", "closed.json"}}}),
                       "--check");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const json open = ReadDump("open.json"), closed = ReadDump("closed.json");
  EXPECT_EQ(open["schools"][0]["currentExam"], 5);
  EXPECT_EQ(open["store"]["PiCount"], 40);
  EXPECT_TRUE(open["elements"]["exitPanel"]["activeSelf"]) << "three backs in one frame leave the panel open";
  EXPECT_FALSE(closed["elements"]["exitPanel"]["activeSelf"]) << "back closes it";
  EXPECT_EQ(closed["screen"], "menu");
}

TEST_F(HeadlessRunner, AutoplayCompletesEveryExamItIsAskedFor) {
  Outcome run = Sumtrail("--autoplay 3 --data-dir data");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::istringstream lines(run.out);
  std::string line;
  int exams = 0;
  while (std::getline(lines, line))
    if (line.rfind("exam ", 0) == 0) {
      ++exams;
      EXPECT_NE(line.find(" grade="), std::string::npos) << line;
      // A space straight after the equals sign means the grade was left empty, which the check
      // before this one would let through.
      EXPECT_EQ(line.find(" grade= "), std::string::npos) << "no grade shown: " << line;
    }
  EXPECT_EQ(exams, 3) << run.out;
}

// Past the first graduation the bot comes back, plays the daily quiz that the new run offers
// and climbs to the second school, starting it at its first exam.
TEST_F(HeadlessRunner, LongAutoplayClimbsToTheNextSchool) {
  // The first school has eight exams, and the quiz and the climb need two more lines, so 11 leaves
  // one to spare.
  Outcome run = Sumtrail("--autoplay 11");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::istringstream lines(run.out);
  std::vector<std::string> exams;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("exam ", 0) == 0) exams.push_back(line);
  ASSERT_EQ(exams.size(), 11u) << run.out;

  // Returns the field with its name and quotes, such as school="Daily Quiz". Cutting at " exam="
  // and not at the first space keeps names of several words whole.
  auto school = [](const std::string& line) {
    size_t from = line.find("school=");
    return line.substr(from, line.find(" exam=") - from);
  };
  auto graduation =
      std::find_if(exams.begin(), exams.end(), [](const std::string& l) { return l.ends_with(" graduated"); });
  ASSERT_NE(graduation, exams.end()) << run.out;
  // The distance includes the graduation line itself, so 3 means that two lines follow it. With 11
  // lines, graduation must be among the first nine, otherwise the two reads below would run past
  // the end.
  ASSERT_GE(std::distance(graduation, exams.end()), 3) << "the first school took too long to graduate:\n" << run.out;
  const std::string& quiz = *(graduation + 1);
  const std::string& climbed = *(graduation + 2);
  EXPECT_EQ(school(quiz), "school=\"Daily Quiz\"") << quiz;
  EXPECT_NE(quiz.find(" exam=daily "), std::string::npos) << quiz;
  EXPECT_NE(school(climbed), school(exams.front())) << climbed;
  EXPECT_NE(climbed.find(" exam=1/"), std::string::npos) << climbed;
}

// An exam played again from its code keeps the code's own best, apart from its school's: a
// faster replay sets a new best, which the exam end says and which stays after a restart; a
// slower replay leaves it standing. A bad code changes nothing. The result card shared from the
// exam end is the one the dump keeps.
TEST_F(HeadlessRunner, AnExamPlayedAgainFromItsCodeSetsANewBestOfItsOwnThatOutlivesARestart) {
  auto play = [](float thinking) {
    return json::array({{{"wait", 0.5}}, {{"tap", "numberBtns[0]"}}, {{"wait", thinking}}, {{"solve", 2}}, {{"wait", 3}}});
  };
  json first = json::array({{{"wait", 3}}, {{"tap", "menuPlayBtn"}}});
  for (auto& step : play(0)) first.push_back(step);
  first.push_back({{"dump", "first.json"}});
  Outcome run = Script(first, "--data-dir data");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  json school = ReadDump("first.json");
  std::string code = school["controller"]["examCode"];
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(school["records"]["schools"][0]["ordinary"]["completed"], 1);

  json again = json::array({{{"wait", 3}}, {{"exam", "3ZZZZZZ"}}, {{"dump", "refused.json"}}, {{"exam", code}}});
  for (auto& step : play(4)) again.push_back(step);
  again.push_back({{"dump", "slow.json"}});
  again.push_back({{"exam", code}});
  for (auto& step : play(0)) again.push_back(step);
  again.push_back({{"dump", "fast.json"}});
  again.push_back({{"tap", "shareBtn"}});
  again.push_back({{"dump", "shared.json"}});
  again.push_back({{"restart", true}});
  again.push_back({{"wait", 3}});
  again.push_back({{"dump", "restarted.json"}});
  again.push_back({{"exam", code}});
  for (auto& step : play(5)) again.push_back(step);
  again.push_back({{"dump", "slower.json"}});
  run = Script(again, "--data-dir data");
  ASSERT_EQ(run.exitCode, 0) << run.out;

  json refused = ReadDump("refused.json");
  EXPECT_EQ(refused["codeRefusal"], "This exam code is mistyped or changed: its check letters do not match.");
  EXPECT_EQ(refused["store"], school["store"]);
  EXPECT_EQ(refused["screen"], "menu");

  const std::string bestTime = "Code" + code + "BestTime";
  json slow = ReadDump("slow.json");
  EXPECT_FALSE(slow["controller"]["bestNews"]["newBest"]) << "the code's first completion sets its best";
  EXPECT_EQ(slow["records"], school["records"]) << "the school's records are its own exams'";
  ASSERT_GE(slow["store"][bestTime].get<int>(), 4000) << slow["store"];

  json fast = ReadDump("fast.json");
  EXPECT_TRUE(fast["controller"]["bestNews"]["newBest"]) << fast["controller"];
  json before = fast["controller"]["bestNews"]["before"];
  EXPECT_EQ(before["milliseconds"], slow["store"][bestTime]);
  EXPECT_LT(fast["store"][bestTime].get<int>(), slow["store"][bestTime].get<int>() - 3000);
  EXPECT_EQ(fast["records"], school["records"]);
  EXPECT_EQ(fast["store"]["PrimaryCurExam"], school["store"]["PrimaryCurExam"]) << "a replay advances no school";
  EXPECT_EQ(fast["labels"]["examCodeText"], code);
  EXPECT_EQ(fast["labels"]["newBestText"],
            "New best\nwas " + before["grade"].get<std::string>() + " in " + before["time"].get<std::string>());

  json shared = ReadDump("shared.json");
  EXPECT_EQ(shared["shared"], json::array({fast["controller"]["resultCard"]}));
  EXPECT_EQ(shared["labels"]["shareNotice"], "Copied");
  EXPECT_TRUE(shared["elements"]["shareNotice"]["activeInHierarchy"]);

  json restarted = ReadDump("restarted.json");
  EXPECT_EQ(restarted["store"][bestTime], fast["store"][bestTime]);

  json slower = ReadDump("slower.json");
  EXPECT_FALSE(slower["controller"]["bestNews"]["newBest"]);
  EXPECT_EQ(slower["labels"]["newBestText"], "");
  EXPECT_EQ(slower["controller"]["bestNews"]["before"]["milliseconds"], fast["store"][bestTime]);
  EXPECT_EQ(slower["store"][bestTime], fast["store"][bestTime]);
}

}  // namespace
