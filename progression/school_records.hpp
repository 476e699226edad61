#pragma once
// The player's records: per school and exam number the best grade and best total time; per
// school the exams completed, how many at each grade and their time, apart for challenge mode;
// the daily quizzes played. They live in stored progress beside the progress keys, and are
// written in the same batch as the completed exam's progress.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/records.hpp"
#include "platform/store.hpp"
#include "play/grading.hpp"

// 1 for "A+" to 6 for "C-"; 0 for a text that is not a grade.
int GradeRank(const std::string& grade);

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

// One school's records from the store. Absent values are none; a value that is not an
// integer in its range is none too, and `problems` gets a line naming its key.
SchoolRecords ReadSchoolRecords(const KeyValueStore& store, const SchoolSetup& school,
                                std::vector<std::string>& problems);

// A count at `key` (0 or more), with the same care.
int32_t ReadRecordCount(const KeyValueStore& store, const std::string& key, std::vector<std::string>& problems);

// The best of the exam a code names, and the boards of it already paid (a bit a board), with
// the same care.
ExamBest ReadCodeBest(const KeyValueStore& store, const std::string& code, std::vector<std::string>& problems);
int32_t ReadCodePaidBoards(const KeyValueStore& store, const std::string& code, std::vector<std::string>& problems);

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

// A recorded time ("0:14"), or "none" for no time (absent or damaged: 0).
std::string RecordTimeText(int32_t milliseconds);
// The average time of a mode's completed exams, or "none" before the first (or when its count
// or its total was damaged).
std::string AverageTimeText(const ModeRecords& mode);

// "New best" and the best it beat ("was A- in 0:14"); empty when no best fell.
std::string BestNewsText(const BestNews& news);

// Counts a completed exam in its school's figures (challenge mode apart), adding the writes to
// `batch`.
void CountCompletedExam(ModeRecords& mode, const std::string& prefix, const ExamResult& result,
                        KeyValueStore::Batch& batch);
// Holds a completed exam against its exam number's best (1 to examCount), adding the writes
// of a new best to `batch`.
BestNews RecordBest(SchoolRecords& records, const std::string& sName, int examNumber, const ExamResult& result,
                    KeyValueStore::Batch& batch);
// Holds a completed exam against `best`, adding the writes of a new best under the two keys.
BestNews BetterBest(ExamBest& best, const std::string& gradeKey, const std::string& timeKey, const ExamResult& result,
                    KeyValueStore::Batch& batch);
