#pragma once
// Grading a completed exam: its total time from the boards' time texts, the finish-time text,
// and the grade with its praise word against the exam's par time.
#include <string>
#include <vector>

#include "rules/grades.hpp"

struct ExamGrade {
  std::string grade;   // "A+" ... "C-"
  std::string praise;  // "GENIUS" ... "GOOD"
};

// A timer text split at its colons: "1:2:05" gives "1", "2", "05"; the parts are not checked.
std::vector<std::string> TimerTextParts(const std::string& text);
// The sum of board times written as minutes:seconds or hours:minutes:seconds, in seconds.
float TotalSolveSeconds(const std::vector<std::string>& timeTexts);
// 0:12, 2:15, 1:2:05: hours only from one hour on, two-digit seconds.
std::string FinishTimeText(float totalSeconds);
// Thresholds at 1, 1.5, 2, 2.5 and 3 times the par time, each tested inclusively.
ExamGrade GradeExam(float totalSeconds, float parSeconds);
