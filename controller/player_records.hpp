#pragma once
// The player's records as the controller holds them: per school and exam number the best grade
// and best total time; per school the exams completed, how many at each grade and their time,
// apart for challenge mode. Reading and writing them is progression/school_records.hpp's.
#include <array>
#include <cstdint>
#include <vector>

#include "rules/grades.hpp"

struct ExamBest {
  int grade = 0;             // GradeRank; 0 for none
  int32_t milliseconds = 0;  // best total time; 0 for none
  bool any() const { return grade != 0 || milliseconds != 0; }
};

struct ModeRecords {
  int32_t completed = 0;
  std::array<int32_t, kGradeCount> grades{};  // by GradeRank - 1
  int32_t totalMilliseconds = 0;              // of the completed exams, for their average
  // The average time, in seconds; 0 before the first exam.
  float AverageSeconds() const { return completed > 0 ? float(totalMilliseconds) / 1000.0f / float(completed) : 0; }
};

struct SchoolRecords {
  std::vector<ExamBest> exams;  // exam number 1 first
  ModeRecords ordinary;
  ModeRecords challenge;
};

// A completed exam: its grade and total time.
struct ExamResult {
  int grade = 0;  // GradeRank
  float seconds = 0;
};

// What an exam did to its exam number's best, for the exam end to say.
struct BestNews {
  bool newBest = false;  // a better grade or a shorter time than the best before
  ExamBest before;       // the best before this exam
};
