#pragma once
// A player's view of the game for the progression tests: test schools built here, the real
// scene and frame loop through the headless driver, and a few steps that a player takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rules/content.hpp"
#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_play_manager.hpp"
#include "progression/school_btn.hpp"
#include "services/simulated_ads.hpp"
#include "support/schools.hpp"
#include "support/temp_dir.hpp"
#include "support/waits.hpp"

namespace progression_test {

// Fixed controls of the scene that have no controller field.
inline const std::string kMenuPlay = "menuPlayBtn";
inline const std::string kGameMenu = "gameMenuBtn";
inline const std::string kStoreOpen = "storeOpenBtn";     // the menu's pi pill
inline const std::string kGameStoreOpen = "gameStoreBtn";  // the game screen's pi pill
inline const std::string kStoreClose = "storeCloseBtn";
inline const std::string kCheatClose = "cheatCloseBtn";

inline const Color kSchoolColors[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 0.95f, 1},
                                      {0.9f, 0.8f, 0.2f, 1}, {0.7f, 0.4f, 0.9f, 1}};
inline const char* const kSchoolNames[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};

// A generated school: digits 1..9, one pattern of `signCount` operations without division,
// positive targets only, at most two boards in each row.
inline std::shared_ptr<SchoolSetup> School(int index, int examCount, bool forceUnlock, int signCount = 2) {
  const Islem ops[] = {Islem::plus, Islem::multiply, Islem::plus, Islem::minus};
  return MakeSchool({.name = kSchoolNames[index],
                     .color = kSchoolColors[index],
                     .examCount = examCount,
                     .forceUnlock = forceUnlock,
                     .pattern = std::vector<Islem>(ops, ops + signCount)});
}

// `count` schools; the first is open from the first run, each has `examCount` exams.
inline GameContent Schools(int count, int examCount = 2, int signCount = 2) {
  std::vector<std::shared_ptr<SchoolSetup>> schools;
  for (int i = 0; i < count; ++i) schools.push_back(School(i, examCount, i == 0, signCount));
  return ContentOf(std::move(schools));
}

// A fixed exam for a school of three operations: numbers 2 3 4 5, signs + X +, six boards
// (two per row, three, two and one operations).
inline CustomLevel AuthoredExam(int examNumber) {
  CustomLevel level;
  level.examNumber = examNumber;
  level.maximumScores = {500, 500, 500};
  level.scoresCanBeMinus = {false, false, false};
  level.usedNumbers = {2, 3, 4, 5};
  level.signPatern.signs = {Islem::plus, Islem::multiply, Islem::plus};
  level.signCount = 3;
  level.firstRow.tabelas = {{25, "2+3X4+5"}, {19, "3X4+2+5"}};
  level.secondRow.tabelas = {{20, "2+3X4"}, {17, "3X4+5"}};
  level.thirdRow.tabelas = {{5, "2+3"}, {9, "4+5"}};
  return level;
}

// Like Schools(), but the first school has three operations and every one of its exams is
// the authored exam above, so that a test knows each board.
inline GameContent AuthoredSchools(int count, int examCount = 3) {
  GameContent content = Schools(count, examCount);
  SchoolSetup& first = *content.schools[0];
  first.signCount = 3;
  first.numberCount = 4;
  first.signPaterns = {SignPaternSetup{{Islem::plus, Islem::multiply, Islem::plus}}};
  for (int exam = 1; exam <= examCount; ++exam) first.customlevels.push_back(AuthoredExam(exam));
  return content;
}

class ProgressionTest : public TempDirTest {
 protected:
  void TearDown() override {
    driver.reset();
    TempDirTest::TearDown();
  }

  // `persistent`: progress in SQLite in this test's own temporary data dir, analytics.jsonl beside it.
  void Start(GameContent content, bool persistent = false) {
    DriverOptions options;
    options.content = std::move(content);
    options.seed = 7;
    if (persistent) {
      dataDir = PathIn("data");
      options.dataDir = dataDir;
    }
    driver = std::make_unique<Driver>(std::move(options));
  }

  // Closes the game and starts it again on the same progress, then waits for the menu.
  void Restart() {
    driver->Restart();
    PastSplash();
  }

  void PastSplash() { driver->Wait(kPastSplashSeconds); }

  GamePlayManager& game() { return driver->controller(); }
  KeyValueStore& store() { return driver->store(); }
  SimulatedAdService& ads() { return dynamic_cast<SimulatedAdService&>(driver->app().ads()); }
  SchoolSetup& school(int i) { return *game().schoolBtns[i]->school; }
  bool Shown(const std::string& target) { return driver->Resolve(target)->activeInHierarchy(); }

  void Tap(const std::string& target) { driver->Tap(target); }
  void PlayFromMenu() {
    Tap(kMenuPlay);
    driver->Wait(0.2f);
  }
  void BackToMenu() { Tap(kGameMenu); }
  // The graduation screen's control leads back to the menu.
  void LeaveGraduation() { Tap("graduateBtn"); }

  int Unsolved() {
    return static_cast<int>(std::count_if(game().tabelas.begin(), game().tabelas.end(),
                                          [](const Tabela* t) { return !t->solved; }));
  }
  // Drags the formula of one board, as a player who knows it.
  void SolveBoard(const Tabela* board) {
    driver->Drag(driver->FormulaPath(*board));
    ASSERT_TRUE(board->solved);
  }
  // The first unsolved board other than `except`.
  Tabela* UnsolvedBoardOtherThan(const Tabela* except) {
    for (Tabela* t : game().tabelas)
      if (!t->solved && t != except) return t;
    return nullptr;
  }

  // Solves every board left and lets the exam-end sequence run out.
  void FinishExam() {
    driver->Solve(Unsolved());
    driver->Wait(4.0f);
  }

  // The driver's name of board `t` ("firstRowTabelas[1]").
  std::string NameOf(const Tabela* t) {
    const std::pair<const char*, std::vector<Tabela*>*> rows[] = {{"firstRowTabelas", &game().firstRowTabelas},
                                                                   {"secondRowTabelas", &game().secondRowTabelas},
                                                                   {"thirdRowTabelas", &game().thirdRowTabelas}};
    for (auto& [name, row] : rows)
      for (size_t i = 0; i < row->size(); ++i)
        if ((*row)[i] == t) return std::string(name) + "[" + std::to_string(i) + "]";
    ADD_FAILURE() << "not a board of the exam";
    return "";
  }

  // The first unsolved board with `signCount` operations that offers a hint.
  Tabela* BoardWithHint(int signCount) {
    for (Tabela* t : game().tabelas)
      if (!t->solved && t->signCount == signCount && t->formulBtn->activeInHierarchy()) return t;
    return nullptr;
  }

  int Pi() { return store().GetInt("PiCount"); }

  std::vector<std::string> HitCategories() {
    std::vector<std::string> out;
    for (const auto& hit : driver->analyticsHits()) out.push_back(hit["category"]);
    return out;
  }

  std::unique_ptr<Driver> driver;
  std::string dataDir;
};

}  // namespace progression_test
