#pragma once
// The player's records: per school and exam number the best grade and best total time; per
// school the exams completed, how many at each grade and their time, apart for challenge mode;
// the daily quizzes played. They live in stored progress beside the progress keys, and are
// written in the same batch as the completed exam's progress.
#include <cstdint>
#include <string>
#include <vector>

#include "controller/player_records.hpp"
#include "platform/store.hpp"
#include "rules/records.hpp"

// 1 for "A+" to 6 for "C-"; 0 for a text that is not a grade.
int GradeRank(const std::string& grade);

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
