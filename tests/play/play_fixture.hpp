#pragma once
// A controlled game for play tests: three schools, the first with two authored exams, driven
// from the menu on as a player would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "play/connect_line.hpp"
#include "play/time_counter.hpp"
#include "support/schools.hpp"
#include "support/waits.hpp"

namespace playtest {

inline CustomTabela Board(int score, const std::string& formul) {
  CustomTabela t;
  t.score = score;
  t.formul = formul;
  return t;
}

inline CustomLevel Exam(int number, std::vector<int> numbers, std::vector<Islem> signs, int signCount,
                        std::vector<CustomTabela> firstRow, std::vector<CustomTabela> secondRow = {}) {
  CustomLevel level;
  level.examNumber = number;
  level.maximumScores = {99, 99, 99};
  level.scoresCanBeMinus = {false, false, false};
  level.usedNumbers = std::move(numbers);
  level.signPatern.signs = std::move(signs);
  level.signCount = signCount;
  level.firstRow.tabelas = std::move(firstRow);
  level.secondRow.tabelas = std::move(secondRow);
  return level;
}

inline std::shared_ptr<SchoolSetup> School(const std::string& name, Color color, bool forceUnlock, int examCount,
                                           std::vector<CustomLevel> exams = {}) {
  return MakeSchool({.name = name,
                     .color = color,
                     .examCount = examCount,
                     .forceUnlock = forceUnlock,
                     .pattern = {Islem::plus, Islem::minus, Islem::multiply},
                     .signCount = 2,
                     .numberCount = 4,
                     .maximumScore = 60,
                     .rowLimits = {3, 3, 0},
                     .exams = std::move(exams)});
}

// Alpha, exam 1: boards 7 (6/2+4) in the first row, 3 (6/2) and 9 (6+3) in the second; par 14 s.
// Alpha, exam 2, its last: two boards with the target 7.
// Beta is open too, so the daily quiz is drawn from Gamma.
inline GameContent TestContent() {
  GameContent content;
  content.ads.gameId = "1234567";
  content.schools = {
      School("Alpha", {0.9f, 0.2f, 0.2f, 1}, true, 2,
             {Exam(1, {6, 2, 3, 4, 1, 5}, {Islem::divide, Islem::plus}, 2, {Board(7, "6/2+4")},
                   {Board(3, "6/2"), Board(9, "6+3")}),
              Exam(2, {3, 4, 2, 5}, {Islem::plus, Islem::minus}, 1, {Board(7, "3+4"), Board(7, "2+5")})}),
      School("Beta", {0.2f, 0.9f, 0.2f, 1}, true, 3),
      School("Gamma", {0.2f, 0.2f, 0.9f, 1}, false, 3),
  };
  return content;
}

class PlayTest : public ::testing::Test {
 protected:
  std::unique_ptr<Driver> driver;

  void SetUp() override { Boot(); }

  void Boot() {
    DriverOptions options;
    options.content = TestContent();
    driver = std::make_unique<Driver>(std::move(options));
    WaitFor([&] { return c().menuUI->activeSelf(); }, "the menu");
  }

  GamePlayManager& c() { return driver->controller(); }
  World& world() { return driver->app().world(); }

  // Runs frames until `done` holds; fails the test after `seconds` of game time.
  void WaitFor(const std::function<bool()>& done, const std::string& what, float seconds = 10) {
    RunFramesUntil([&] { driver->Frames(1); }, Driver::kFrame, done, what, seconds);
  }

  // Restarts with Alpha's progress at `exam` and plays it from the menu.
  void PlayAlphaExam(int exam) {
    driver->store().SetInt(keys::CurExam("Alpha"), exam);
    driver->Restart();
    WaitFor([&] { return c().menuUI->activeSelf(); }, "the menu");
    PlayFromMenu();
  }

  // From the menu to the revealed buttons of the selected school's exam.
  void PlayFromMenu() {
    driver->Tap("menuPlayBtn");
    WaitForButtons();
  }

  void WaitForButtons() {
    WaitFor(
        [&] {
          GamePlayManager& gm = c();
          return gm.examStart && gm.numberBtns[gm.usedNumbers.size() - 1]->element->activeInHierarchy() &&
                 gm.signBtns[gm.usedSigns.size() - 1]->element->activeInHierarchy();
        },
        "the exam's buttons");
  }

  ConnectLine& number(int i) { return *c().numberBtns[i]; }
  ConnectLine& sign(int i) { return *c().signBtns[i]; }
  static std::string N(int i) { return "numberBtns[" + std::to_string(i) + "]"; }
  static std::string S(int i) { return "signBtns[" + std::to_string(i) + "]"; }

  bool Usable(const ConnectLine& b) const { return b.hitArea->enabled && b.alphaGroup->alpha == 1.0f; }
  bool Dimmed(const ConnectLine& b) const { return !b.hitArea->enabled && b.alphaGroup->alpha == 0.5f; }

  std::string LastSound() const { return driver->controller().makeNoise->requests.back().name; }
  int Pi() { return driver->store().GetInt(keys::PiCount); }
  std::string LastTrigger(Component* c) { return c->element->Get<Animator>()->lastTrigger; }
  std::string LastTrigger(Element* e) { return e->Get<Animator>()->lastTrigger; }
};

}  // namespace playtest
