#pragma once
// The school and exam records: designer content, with a school's run-time progress beside it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "rules/islem.hpp"

struct SignPaternSetup {
  std::vector<Islem> signs;
};

// The sign list of a CustomLevel.
struct signPatern {
  std::vector<Islem> signs;
};

struct CustomTabela {
  int32_t score = 0;
  std::string formul;
  bool solved = false;
  std::string solveTime;
  int32_t ipucuUseCount = 0;
};

struct CustomColumnPatern {
  std::vector<CustomTabela> tabelas;
};

// A complete exam: authored in a school, or the snapshot of an unfinished one.
struct CustomLevel {
  int32_t examNumber = 0;
  std::string currentTime;
  std::vector<int32_t> maximumScores;
  std::vector<bool> scoresCanBeMinus;
  std::vector<int> usedNumbers;
  ::signPatern signPatern;
  int32_t signCount = 0;
  CustomColumnPatern firstRow;
  CustomColumnPatern secondRow;
  CustomColumnPatern thirdRow;
};

struct ColumnPatern {
  float x = 0, y = 0, z = 0;
};

struct SchoolSetup {
  Color color;
  int32_t currentExam = 1;  // run-time
  int32_t examCount = 1;
  std::string sName;
  std::string sNameSchoolTag;
  bool forceUnlock = false;
  bool unlocked = false;       // run-time
  bool finised = false;        // run-time
  bool challengeMode = false;  // run-time
  std::vector<int32_t> maximumScores;
  std::vector<bool> scoresCanBeMinus;
  std::vector<int> numbers;
  int32_t numberCount = 0;
  std::vector<SignPaternSetup> signPaterns;
  int32_t signCount = 1;
  ColumnPatern columnPatern;
  std::vector<CustomLevel> customlevels;
  bool hasSavedLevel = false;              // run-time
  std::optional<CustomLevel> savedLevel;   // run-time
};
