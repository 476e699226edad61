#pragma once
// Schools for tests, written out once: a generated school on the digits 1 to 9 with one sign
// pattern and positive targets, each test saying only what it needs to differ.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/content.hpp"
#include "rules/records.hpp"

struct TestSchool {
  std::string name = "Alpha";
  std::string tag = "School";
  Color color{0.9f, 0.3f, 0.3f, 1};
  int examCount = 2;
  bool forceUnlock = false;
  std::vector<Islem> pattern{Islem::plus, Islem::multiply};
  int signCount = 0;    // 0: the pattern's length
  int numberCount = 0;  // 0: one more than signCount
  int32_t maximumScore = 500;
  std::array<float, 3> rowLimits{2, 2, 2};
  std::vector<CustomLevel> exams;
};

inline std::shared_ptr<SchoolSetup> MakeSchool(const TestSchool& want) {
  auto s = std::make_shared<SchoolSetup>();
  s->sName = want.name;
  s->sNameSchoolTag = want.tag;
  s->color = want.color;
  s->examCount = want.examCount;
  s->forceUnlock = want.forceUnlock;
  s->numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  s->signPaterns = {SignPaternSetup{want.pattern}};
  s->signCount = want.signCount ? want.signCount : static_cast<int>(want.pattern.size());
  s->numberCount = want.numberCount ? want.numberCount : s->signCount + 1;
  s->maximumScores = {want.maximumScore, want.maximumScore, want.maximumScore};
  s->scoresCanBeMinus = {false, false, false};
  s->columnPatern = {want.rowLimits[0], want.rowLimits[1], want.rowLimits[2]};
  s->customlevels = want.exams;
  return s;
}

// Content of these schools, with the rewarded videos in test mode.
inline GameContent ContentOf(std::vector<std::shared_ptr<SchoolSetup>> schools) {
  GameContent content;
  content.ads = {"1234567", true};
  content.schools = std::move(schools);
  return content;
}
