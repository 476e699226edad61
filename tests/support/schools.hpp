#pragma once
// Schools for tests, written out once: a generated school on the digits 1 to 9 with one sign
// pattern and positive targets, each test saying only what it needs to differ.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/content.hpp"
#include "rules/records.hpp"

struct SchoolSpec {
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

inline std::shared_ptr<SchoolSetup> MakeSchool(const SchoolSpec& spec) {
  auto s = std::make_shared<SchoolSetup>();
  s->sName = spec.name;
  s->sNameSchoolTag = spec.tag;
  s->color = spec.color;
  s->examCount = spec.examCount;
  s->forceUnlock = spec.forceUnlock;
  s->numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  s->signPaterns = {SignPaternSetup{spec.pattern}};
  s->signCount = spec.signCount ? spec.signCount : static_cast<int>(spec.pattern.size());
  s->numberCount = spec.numberCount ? spec.numberCount : s->signCount + 1;
  s->maximumScores = {spec.maximumScore, spec.maximumScore, spec.maximumScore};
  s->scoresCanBeMinus = {false, false, false};
  s->columnPatern = {spec.rowLimits[0], spec.rowLimits[1], spec.rowLimits[2]};
  s->customlevels = spec.exams;
  return s;
}

// Content of these schools, with the rewarded videos in test mode.
inline GameContent ContentOf(std::vector<std::shared_ptr<SchoolSetup>> schools) {
  GameContent content;
  content.ads = {"1234567", true};
  content.schools = std::move(schools);
  return content;
}
