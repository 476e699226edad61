// What a screen reader is told: the screens and panels, an exam's targets, the chain as keys
// build it, solves, misses, the grade, the balance and the focused control, each once, in words.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "controller/game_play_manager.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "play/connect_line.hpp"
#include "progression/progress_transfer.hpp"
#include "rules/grades.hpp"
#include "rules/progress_keys.hpp"
#include "services/simulated_ads.hpp"

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return out;
}

// A formula as it is said: "2+5X3" is "2 plus 5 times 3".
std::string FormulaWords(const std::string& formula) {
  const std::map<char, std::string> signs{{'+', "plus"}, {'-', "minus"}, {'X', "times"}, {'/', "divided by"}};
  std::string words;
  for (char ch : formula) words += (words.empty() ? "" : " ") + (signs.count(ch) ? signs.at(ch) : std::string(1, ch));
  return words;
}

class Announcements : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  void Start() {
    driver = std::make_unique<Driver>(DriverOptions{});
    driver->Wait(3);
    ASSERT_TRUE(c().menuUI->activeInHierarchy());
  }

  GamePlayManager& c() { return driver->controller(); }

  // Everything said since the (re)start, an announcement a frame.
  std::vector<std::string> All() {
    const nlohmann::json dump = driver->Dump();
    std::vector<std::string> said;
    for (const auto& a : dump["announcements"]) said.push_back(a["text"]);
    return said;
  }
  // The last thing said, once what was just shown is settled (it is told a frame later).
  std::string Last() {
    driver->Frames(1);
    std::vector<std::string> said = All();
    return said.empty() ? "" : said.back();
  }
  // What was said since the last call, settled.
  std::vector<std::string> Since() {
    driver->Frames(1);
    std::vector<std::string> said = All();
    std::vector<std::string> fresh(said.begin() + static_cast<long>(std::min(heard, said.size())), said.end());
    heard = said.size();
    return fresh;
  }

  void Keys(const std::string& text) {
    for (char ch : text) driver->Key(ch == 'X' ? "x" : std::string(1, ch));
  }

  void StartExam() {
    driver->Tap("menuPlayBtn");
    for (int i = 0; i < 120 && !c().numberBtns[c().usedNumbers.size() - 1]->element->activeInHierarchy(); ++i)
      driver->Frames(1);
    driver->Wait(0.3f);
  }

  std::vector<std::string> Targets(bool unsolvedOnly) {
    std::vector<std::string> targets;
    for (const Tabela* t : c().tabelas)
      if (!unsolvedOnly || !t->solved) targets.push_back(std::to_string(t->score));
    return targets;
  }

  std::unique_ptr<Driver> driver;
  size_t heard = 0;
};

TEST_F(Announcements, AnExamPlayedByKeysIsToldStepByStep) {
  // A slow best of the first exam stands, for this one to beat.
  driver->store().SetInt(keys::ExamBestGrade("Primary", 1), kGradeCount);
  driver->store().SetInt(keys::ExamBestTime("Primary", 1), 599000);
  // The lessons learnt already: what they say is in tests/e2e/teaching_test.cpp.
  driver->store().SetInt(keys::HowToPlay, static_cast<int>(Lesson::Done));
  driver->Restart();
  driver->Wait(3);
  ASSERT_FALSE(All().empty());
  EXPECT_EQ(All().front(), "Sumtrail. Trace the sum. Hit the target.");
  EXPECT_EQ(Last(), "Menu. Primary SCHOOL, exam 1 of 8.");
  driver->Key("tab");
  driver->Key("down");
  EXPECT_EQ(Last(), "PLAY.");
  Since();
  driver->Key("enter");
  std::vector<std::string> numbers, signs;
  for (size_t i = 0; i < c().usedNumbers.size(); ++i) numbers.push_back(std::to_string(c().numberBtns[i]->numberValue));
  for (size_t i = 0; i < c().usedSigns.size(); ++i)
    signs.push_back(FormulaWords(std::string(1, IslemChar(c().signBtns[i]->islem))));
  const std::vector<std::string> targets = Targets(false);
  ASSERT_GE(targets.size(), 2u);
  // The focus, its control gone with the menu, moves unseen and so is not told.
  EXPECT_EQ(Since(), std::vector<std::string>{"Primary SCHOOL, exam 1 of 8. Targets " + Joined(targets) + ". Numbers " +
                                              Joined(numbers) + ". Signs " + Joined(signs) + "."});
  driver->Wait(1);

  // A number released alone hits nothing.
  Keys(numbers[0]);
  EXPECT_EQ(Last(), numbers[0] + ".");
  driver->Key("enter");
  EXPECT_EQ(Last(), numbers[0] + " hits no target.");

  int pi = driver->store().GetInt(keys::PiCount);
  for (Tabela* t : std::vector<Tabela*>(c().tabelas)) {
    SCOPED_TRACE(t->formul);
    Keys(t->formul.substr(0, 2));
    EXPECT_EQ(Last(), FormulaWords(t->formul.substr(0, 2)) + ".");
    Keys(t->formul.substr(2));
    EXPECT_EQ(Last(), FormulaWords(t->formul) + " is " + std::to_string(t->score) + ", a target.");
    Since();
    driver->Key("enter");
    const std::vector<std::string> left = Targets(true);
    const std::string solved = "Solved " + std::to_string(t->score) + " for " + std::to_string(t->piCount) + " pi.";
    EXPECT_EQ(Since(), std::vector<std::string>{left.empty() ? solved
                                                : left.size() == 1 ? solved + " Target left: " + left[0] + "."
                                                                   : solved + " Targets left: " + Joined(left) + "."});
    pi += t->piCount;
    driver->Wait(1.5f);
    std::vector<std::string> later = Since();
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back(), "Balance " + std::to_string(pi) + " pi.");
    if (left.empty()) {
      const std::map<std::string, std::string> grades{{"A+", "A plus"}, {"A-", "A minus"}, {"B+", "B plus"},
                                                      {"B-", "B minus"}, {"C+", "C plus"}, {"C-", "C minus"}};
      const std::string praise = c().temenni->GetInChildren<Label>()->text;
      const std::string grade = grades.at(c().derece->child(0)->Get<Label>()->text);
      ASSERT_EQ(later.size(), 2u);
      EXPECT_EQ(later[0].rfind("Exam complete. " + praise + ", grade " + grade + ". Total time ", 0), 0u) << later[0];
      EXPECT_TRUE(std::regex_match(
          later[0], std::regex(".* Total time \\d+ seconds?\\. New best, was C minus in 9 minutes and 59 seconds\\.$")))
          << later[0];
    }
  }
  driver->Tap("shareBtn");
  EXPECT_EQ(Since(), std::vector<std::string>{"Copied."});
}

TEST_F(Announcements, OnlyChangesAreSaidAndAFrameSaysItAllAtOnce) {
  StartExam();
  const Tabela& board = *c().tabelas[0];
  Keys(board.formul.substr(0, 1));
  Since();
  // The timer runs, the result blinks: nothing new to say.
  driver->Wait(2);
  EXPECT_EQ(Since(), std::vector<std::string>{});

  // The rest of the formula, typed within one frame, is one announcement of the whole chain.
  InputState input;
  for (char ch : board.formul.substr(1)) input.keys.push_back(*KeyNamed(ch == 'X' ? "x" : std::string(1, ch)));
  driver->app().Frame(Driver::kFrame, input);
  EXPECT_EQ(driver->app().announcement(),
            FormulaWords(board.formul) + " is " + std::to_string(board.score) + ", a target.");
}

// A long session keeps the latest announcements in the dump, not every one since the start.
TEST_F(Announcements, TheDumpKeepsOnlyTheLatest) {
  for (int i = 0; i < 300; ++i) {
    driver->Key("tab");  // each moves the focus, which is said
    driver->Frames(2);
  }
  const std::vector<std::string> said = All();
  ASSERT_EQ(said.size(), 256u);
  EXPECT_EQ(said.back(), Last());
}

TEST_F(Announcements, PanelsAreReadByTheirTextsAndControlsByWhatTheyDo) {
  driver->Key("tab");
  EXPECT_EQ(Last(), "Motion on.");
  driver->Key("enter");
  EXPECT_EQ(Last(), "Motion off.");
  driver->Key("tab");
  EXPECT_EQ(Last(), "Music on.");
  driver->Key("enter");
  EXPECT_EQ(Last(), "Music off.");

  // A video is on offer: the words under its button are not seen, so not said.
  driver->Tap("storeOpenBtn");
  EXPECT_EQ(Last(), "STORE. YOUR BALANCE. 0 pi. Watch a short video to earn pi. WATCH +30 pi.");
  driver->Tap("storeVideoRewardBtn");
  EXPECT_EQ(Last().rfind("Rewarded video. ", 0), 0u) << Last();
  Since();
  static_cast<SimulatedAdService&>(driver->app().ads()).FinishNow();
  driver->Frames(2);
  EXPECT_EQ(Since(), std::vector<std::string>{"Menu. Primary SCHOOL, exam 1 of 8. Balance 30 pi."});

  driver->Key("back");
  EXPECT_EQ(Last(), "Quit Sumtrail? NO. YES.");
  driver->Key("back");
  EXPECT_EQ(Last(), "Menu. Primary SCHOOL, exam 1 of 8.");

}

// The progress code's letters are for the clipboard: its panel tells how long the code is and
// what COPY does, never the letters, and what became of the copy is told as it shows.
TEST_F(Announcements, TheProgressCodeIsToldByItsLengthAndItsCopyByTheNotice) {
  driver->Tap("recordsOpenBtn");
  driver->Wait(0.5f);
  Since();
  driver->Tap("progressCodeBtn");
  const std::vector<std::string> opened = Since();
  ASSERT_EQ(opened.size(), 1u);
  std::string code = driver->app().scene().transfer->code();
  std::erase(code, ' ');
  ASSERT_GT(code.size(), 20u);
  EXPECT_EQ(opened[0], "PROGRESS CODE. Your whole progress in one code. Enter it under CODE on another phone or browser to go "
                       "on there. The code is " + std::to_string(code.size()) + " characters long. COPY copies all of it. "
                       "COPY.");
  driver->Tap("copyCodeBtn");
  EXPECT_EQ(Since(), std::vector<std::string>{"Copied."});
}

// A panel is told because it is a panel: whichever the scene has, opened over the exam, is read
// out by its texts as it opens, and each control the keys reach in it is said in words.
TEST_F(Announcements, EveryPanelOfTheSceneIsToldAndEachOfItsControlsHasWords) {
  StartExam();
  const std::vector<Element*> panels = driver->app().scene().panels;
  ASSERT_GE(panels.size(), 4u);
  for (Element* panel : panels) {
    SCOPED_TRACE(panel->name);
    Since();
    panel->SetActive(true);
    driver->Frames(1);  // shown in this frame, told once dressed in the next
    const std::vector<std::string> opened = Since();
    ASSERT_EQ(opened.size(), 1u);
    std::string firstText;
    ForEachElement(*panel, [&](Element& e) {
      if (const Label* l = e.Get<Label>(); l && firstText.empty() && e.activeInHierarchy()) firstText = l->text;
    });
    EXPECT_NE(opened[0].find(firstText), std::string::npos) << opened[0];
    int buttons = 0;
    ForEachElement(*panel, [&](Element& e) { buttons += e.activeInHierarchy() && e.Get<Button>() ? 1 : 0; });
    const KeyFocus& focus = driver->app().world().focus;
    for (int i = 0; i < buttons; ++i) {
      const Button* before = focus.focused();
      driver->Key("tab");
      const std::vector<std::string> focused = Since();
      if (focus.focused() == before) continue;  // one control: the ring came to it as the panel opened
      ASSERT_EQ(focused.size(), 1u) << focus.focused()->element->name;
      EXPECT_GT(focused[0].size(), 2u) << focus.focused()->element->name << " has no words";
    }
    panel->SetActive(false);
    driver->Frames(2);
  }
}

TEST_F(Announcements, AGraduationTheChallengesAndAHintAreTold) {
  driver->store().SetInt(keys::CurExam("Primary"), 8);
  driver->Restart();
  driver->Wait(3);
  StartExam();
  driver->Solve(static_cast<int>(c().tabelas.size()));
  driver->Wait(3.5f);
  ASSERT_TRUE(c().graduateText->activeInHierarchy());
  EXPECT_EQ(Last(), "Primary SCHOOL. GRADUATED! Challenge mode is open. CONTINUE.");
  driver->Tap("graduateBtn");
  EXPECT_EQ(Last(), "Menu. Primary SCHOOL CHALLENGE, 1 star.");
  driver->Tap("challengeBtns[2]");
  EXPECT_EQ(Last(), "Menu. Primary SCHOOL CHALLENGE, 3 stars.");
  driver->Tap("schoolBtns[1]");
  EXPECT_EQ(Last(), "Menu. Middle SCHOOL, exam 1 of " + std::to_string(c().SelectedSchool().examCount) + ".");

  // Middle's boards of two operations sell hints: one is read out as the panel opens, and one
  // bought while it is open.
  StartExam();
  size_t offered = 0;
  while (offered < c().tabelas.size() && !c().tabelas[offered]->formulBtn->activeInHierarchy()) ++offered;
  ASSERT_LT(offered, c().tabelas.size()) << "no board offers a hint";
  const Tabela& board = *c().tabelas[offered];
  driver->Tap("tabelas[" + std::to_string(offered) + "].formulBtn");
  const std::string panel = Last();
  EXPECT_EQ(panel.rfind("HINT. " + std::to_string(board.score) + ". Reveal how this target begins. ", 0), 0u) << panel;
  c().Cheeted();
  driver->Frames(1);
  EXPECT_EQ(Last(), "Hint: " + FormulaWords(board.formul.substr(0, 3)) + ".");
}

}  // namespace
