// Building chains from the keyboard: keys take the same step as a finger over a button, so a typed
// chain and a dragged one leave the game in the same state; keys the chain cannot use change nothing.
#include <nlohmann/json.hpp>

#include "play_fixture.hpp"

namespace playtest {
namespace {

using nlohmann::json;

// Alpha's first exam: numbers 6 2 3 4 1 5 on numberBtns[0..5], "/" and "+" on signBtns[0..1];
// boards 7 (6/2+4), 3 (6/2) and 9 (6+3).
class KeyboardChainTest : public PlayTest {
 protected:
  void SetUp() override { Start(); }

  // A fresh game at Alpha's first exam, its reveal over.
  void Start() {
    Boot();
    PlayFromMenu();
    driver->Wait(0.5f);
  }

  void Type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) driver->Key(k);
  }

  // What a chain leaves behind: the controller's chain, every used button's look, the sounds,
  // the triggers and the boards (their times aside: a drag takes more frames than keys do).
  json State() {
    json d = driver->Dump();
    json s = {{"controller", d["controller"]}, {"sounds", d["sounds"]}, {"animators", d["animators"]},
              {"store", d["store"]}, {"result", d["labels"]["resultText"]}};
    s["controller"].erase("touched");  // held by a finger, not by keys
    s["tabelas"] = json::array();
    for (json board : d["tabelas"]) {
      board.erase("timeText");
      s["tabelas"].push_back(board);
    }
    GamePlayManager& gm = c();
    auto look = [](const ConnectLine& b) {
      return json{{"alpha", b.alphaGroup->alpha},
                  {"enabled", b.hitArea->enabled},
                  {"face", {b.image->color.r, b.image->color.g, b.image->color.b}},
                  {"linePoints", b.line->points.size()}};
    };
    for (size_t i = 0; i < gm.usedNumbers.size(); ++i) s["numbers"].push_back(look(number(i)));
    for (size_t i = 0; i < gm.usedSigns.size(); ++i) s["signs"].push_back(look(sign(i)));
    return s;
  }
};

TEST_F(KeyboardChainTest, TypedChainsLeaveTheStateThatDraggedOnesDo) {
  struct Case {
    const char* what;
    std::vector<std::string> path;  // the drag, released at its end
    std::vector<std::string> keys;
  };
  // A solve through the division rule, a step back, a solve on a trailing sign, and a fail.
  const Case cases[] = {
      {"6/2+4 solves 7", {N(0), S(0), N(1), S(1), N(3)}, {"6", "/", "2", "+", "4", "enter"}},
      {"a step back", {N(0), S(1), N(2), S(1)}, {"6", "+", "3", "backspace", "space"}},
      {"6/2 on a trailing sign", {N(0), S(0), N(1), S(1)}, {"6", "/", "2", "+", "enter"}},
      {"2+3 fails", {N(1), S(1), N(2)}, {"2", "+", "3", "enter"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start();
    driver->Press(k.path.front());
    for (size_t i = 1; i < k.path.size(); ++i) driver->Move(k.path[i]);
    json heldByDrag = State();
    driver->Release();
    driver->Wait(1);
    json afterDrag = State();

    Start();
    Type({k.keys.begin(), k.keys.end() - 1});
    EXPECT_EQ(State(), heldByDrag);
    driver->Key(k.keys.back());
    driver->Wait(1);
    EXPECT_EQ(State(), afterDrag);
  }
}

TEST_F(KeyboardChainTest, KeysTheChainCannotUseChangeNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::string key;
  };
  const Case cases[] = {
      {"a sign first", {}, "+"},
      {"release with no chain", {}, "enter"},
      {"a number after a number", {"6"}, "2"},
      {"a digit no button shows", {"6", "+"}, "7"},
      {"an operation the exam lacks", {"6"}, "*"},
      {"a sign after a sign", {"6", "+"}, "/"},
      {"a number that does not divide", {"6", "/"}, "4"},
      {"the only 6 is taken", {"6", "+"}, "6"},
      {"backspace on one button", {"6"}, "backspace"},
      {"backspace on no chain", {}, "backspace"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start();
    Type(k.before);
    json before = State();
    driver->Key(k.key);
    EXPECT_EQ(State(), before);
  }
}

TEST_F(KeyboardChainTest, DigitsTakeTheLeftmostFreeButtonShowingThem) {
  // Alpha's first exam with two 4s to choose from.
  GameContent content = TestContent();
  content.schools[0]->customlevels[0].usedNumbers = {4, 2, 4, 1, 5, 3};
  DriverOptions options;
  options.content = content;
  driver = std::make_unique<Driver>(std::move(options));
  WaitFor([&] { return c().menuUI->activeSelf(); }, "the menu");
  PlayFromMenu();
  GamePlayManager& gm = c();
  ConnectLine* left = &number(0);
  ConnectLine* right = &number(2);
  if (right->element->WorldPosition().x < left->element->WorldPosition().x) std::swap(left, right);

  Type({"4", "+", "4"});
  ASSERT_EQ(gm.selectedConnectLines.size(), 3u);
  EXPECT_EQ(gm.selectedConnectLines[0], left);
  EXPECT_EQ(gm.selectedConnectLines[2], right);
  EXPECT_EQ(gm.resultText->text, "8");
}

TEST_F(KeyboardChainTest, AKeyedChainIgnoresAHoveringPointerAndWaitsBehindPanels) {
  GamePlayManager& gm = c();
  Type({"6"});
  // A mouse resting over a sign between keys is no finger: the sign does not join.
  driver->Move(S(1));
  driver->Frames(3);
  EXPECT_EQ(gm.selectedConnectLines.size(), 1u);
  EXPECT_FALSE(gm.touched);

  // The exit panel covers the buttons: keys neither extend nor release the chain under it.
  driver->Key("back");
  ASSERT_TRUE(driver->Resolve("exitPanel")->activeInHierarchy());
  Type({"+", "enter"});
  EXPECT_EQ(gm.selectedConnectLines.size(), 1u);
  driver->Key("back");
  Type({"+", "3", "enter"});
  EXPECT_EQ(gm.solveCount, 1);
  EXPECT_TRUE(gm.secondRowTabelas[1]->solved);  // 6+3 = 9
}

// Keys pressed on the very frames where a drag joined, stepped back and released its chains.
class SameFramesTest : public PlayTest {
 protected:
  // Every frame of a run as the game saw it: the buttons in the chain after the frame
  // ("N0 S1 N2"), the timer's exact count and the boards solved.
  json frames = json::array();

  void SetUp() override {}

  void Boot() {
    DriverOptions options;
    options.content = TestContent();
    options.frame = [this](GameApp& app, const InputState& input) {
      app.Frame(Driver::kFrame, input);
      GamePlayManager& gm = app.controller();
      json chain = json::array();
      for (const ConnectLine* b : gm.selectedConnectLines) chain.push_back(NameOf(gm, *b));
      frames.push_back({{"chain", chain}, {"seconds", gm.timeCounter->secondsCount}, {"solved", gm.solveCount}});
    };
    driver = std::make_unique<Driver>(std::move(options));
    WaitFor([&] { return c().menuUI->activeSelf(); }, "the menu");
    PlayFromMenu();
  }

  static std::string NameOf(const GamePlayManager& gm, const ConnectLine& b) {
    const std::vector<ConnectLine*>& row = b.number ? gm.numberBtns : gm.signBtns;
    return (b.number ? N : S)(static_cast<int>(std::find(row.begin(), row.end(), &b) - row.begin()));
  }

  // The key that names a button: its digit, or its operation's sign.
  std::string KeyFor(const std::string& name) {
    const ConnectLine& b = *driver->Resolve(name)->Get<ConnectLine>();
    if (b.number) return std::to_string(b.numberValue);
    static const char* kSigns[] = {"+", "-", "x", "/"};
    return kSigns[static_cast<size_t>(b.islem)];
  }

  // All that a player and the game's owner see of an exam: each board's time, the grade, the
  // finish time, the pi, the sounds asked for and the analytics sent.
  json Outcome() {
    json o;
    for (Tabela* t : c().tabelas) o["times"].push_back(t->timeText->text);
    o["grade"] = driver->Resolve("derece.label")->Get<Label>()->text;
    o["finish"] = driver->Resolve("finishTime.label")->Get<Label>()->text;
    o["pi"] = Pi();
    for (const MakeNoise::Request& r : c().makeNoise->requests) o["sounds"].push_back({r.name, r.variant});
    o["analytics"] = driver->analyticsHits();
    return o;
  }
};

TEST_F(SameFramesTest, KeysOnTheFramesOfADragPlayAWholeExamAlike) {
  // The drag: each board's formula, with a step back and a failed release on the way.
  Boot();
  const size_t start = frames.size();
  driver->Drag({N(1), S(1), N(2)});                      // 2+3 fails
  driver->Drag({N(0), S(1), N(2), S(1), N(0), S(0), N(1), S(1), N(3)});  // 6+3, back to 6, /2+4 solves 7
  driver->Drag({N(0), S(0), N(1)});                      // 6/2 solves 3
  driver->Drag({N(0), S(1), N(2)});                      // 6+3 solves 9
  driver->Wait(3);
  ASSERT_EQ(c().solveCount, 3);
  const json dragged(frames.begin() + static_cast<long>(start), frames.end());
  const json byDrag = Outcome();

  // The keys, one on each frame where the drag joined, stepped back or released a chain.
  frames.clear();
  Boot();
  ASSERT_EQ(frames.size(), start);
  size_t held = 0;
  for (const json& f : dragged) {
    const json& chain = f["chain"];
    if (chain.size() > held)
      driver->Key(KeyFor(chain.back()));
    else if (!chain.empty() && chain.size() < held)
      driver->Key("backspace");
    else if (chain.empty() && held > 0)
      driver->Key("enter");
    else
      driver->Frames(1);
    held = chain.size();
  }
  const json typed(frames.begin() + static_cast<long>(start), frames.end());
  EXPECT_EQ(typed, dragged);
  EXPECT_EQ(Outcome(), byDrag);
}

}  // namespace
}  // namespace playtest
