#pragma once
// The game state that the controller's operations change and that the presentation, the front
// ends and the tests read: the chain under the finger, the exam's values and its progress, the
// records. With the scene fields below it, it is what the controller shows; the controller is one
// of these (GamePlayManager derives from it). A field that only the operations use goes into the
// controller's class instead, where a change rebuilds only the files that include the class.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controller/lesson.hpp"
#include "controller/player_records.hpp"
#include "controller/scene_elements.hpp"
#include "rules/exam_code.hpp"
#include "rules/islem.hpp"
#include "rules/records.hpp"

struct GameState : SceneElements {
  int schoolInd = 0;  // the selected school, in schoolBtns order
  // The chain under the finger: its numbers, signs and buttons, in order (play/chain.cpp).
  std::vector<int> selectedNumberValues;
  std::vector<Islem> selectedSigns;
  std::vector<::ConnectLine*> selectedConnectLines;
  bool dailyQuiz = false;  // the exam shown is the daily quiz
  bool touched = false;    // the pointer went down and the chain may grow (play/chain.cpp)
  int selectedInd = 0;     // index of the chain's last button in selectedConnectLines
  int result = 0;          // the running result of the chain
  // The board the hint panel is for (pi/hints.cpp). The panel sells at most
  // min(signCount, 3) - 1 hints a board (SetupCheatUI); the board's own hint button goes away
  // after signCount - 1 (SetTabelaValues in exams/boards.cpp). The two limits differ from four
  // signs on: the panel's is the one that stops the sale.
  Tabela* cheatTabela = nullptr;
  // The exam's values, from generation or a restored exam (exams/level_values.cpp, exams/saved_level.cpp).
  std::vector<int> numberRange;
  std::vector<int> usedNumbers;
  std::vector<int> usedSigns;
  int signCount = 0;
  std::vector<int32_t> maximumScoreValues;
  bool scoreCantBeZero = true;
  std::vector<bool> scoresCantBeMinus;
  // Every candidate target of each row for the exam, as enumerated (rules/enumeration.cpp).
  std::vector<ScorePtr> firstRowScores;
  std::vector<ScorePtr> secondRowScores;
  std::vector<ScorePtr> thirdRowScores;
  // The exam under way (play/).
  int solvedTabelaInd = -1;  // the board the chain matches now, -1 for none
  int solveCount = 0;
  bool examStart = false;      // an exam is active: the chain input runs
  float geniusSolveTime = 0;   // the par time: the sum of the boards' solve times
  std::optional<::CustomLevel> customLevel;  // the authored or saved exam to restore next
  // Exam codes and records (progression/).
  std::optional<CodedExam> codedExam;        // an exam opened from a code, while it is played
  std::string examCode;                      // the code of the exam being played; empty when it has none
  std::vector<SchoolRecords> schoolRecords;  // by school, in schoolBtns order
  int32_t dailyQuizzesPlayed = 0;
  BestNews bestNews;                         // what the last completed exam did to its best
  std::vector<int> solveOrder;  // indices into tabelas, in the order solved since the exam started
  std::string resultCard;       // the spoiler-free card of the last completed exam
  // The lesson that the next exam teaches, Done once every one is learnt (game/lessons.cpp).
  Lesson howToPlay = Lesson::Drag;

  // The selected school.
  SchoolSetup& SelectedSchool() const;
  int examSerial() const { return examSerial_; }  // counts exam starts

 protected:
  int examSerial_ = 0;  // counts exam starts: a solve sequence touches only its own exam's board
};
