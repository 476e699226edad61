#pragma once
// Every grade an exam can get, best first (the thresholds are in play/grading).
#include <array>

inline constexpr int kGradeCount = 6;
inline constexpr std::array<const char*, kGradeCount> kGrades = {"A+", "A-", "B+", "B-", "C+", "C-"};
