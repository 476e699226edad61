#pragma once
// Every key of stored progress, in one place.
#include <string>
#include <vector>

#include "rules/grades.hpp"

namespace keys {
// The game's own keys, not a school's, each declared by this list alone (the key is its name), so
// that the content loader keeps every school's keys apart from all of them:
//   ReducedMotion       1: calm tweens, no particles, no shakes
//   UnpaidPi            the pi of solved boards not yet paid (a board's pi arrives 0.75 s after
//                       its solve); a run killed within that wait leaves it to the next start
//   DailyQuizzesPlayed  a record: the daily quizzes played
//   HowToPlay           how far the first run's lessons have come: 0 the drag is taught next,
//                       1 the step back, 2 done
//   Language            the language the player chose on the menu, a code of texts::Choices()
//                       ("de", "pt-BR"), as text; absent: the system's
#define SUMTRAIL_GAME_KEYS(X) \
  X(SchoolIndex)              \
  X(ChallengeBtn)             \
  X(PiCount)                  \
  X(MusicVolume)              \
  X(SoundVolume)              \
  X(ReducedMotion)            \
  X(UnpaidPi)                 \
  X(DailyQuizzesPlayed)       \
  X(HowToPlay)                \
  X(Language)
#define SUMTRAIL_GAME_KEY(name) inline const std::string name = #name;
SUMTRAIL_GAME_KEYS(SUMTRAIL_GAME_KEY)
#undef SUMTRAIL_GAME_KEY
#define SUMTRAIL_GAME_KEY(name) #name,
inline const std::vector<std::string> kGameKeys = {SUMTRAIL_GAME_KEYS(SUMTRAIL_GAME_KEY)};
#undef SUMTRAIL_GAME_KEY

inline std::string CurExam(const std::string& sName) { return sName + "CurExam"; }
inline std::string Finished(const std::string& sName) { return sName + "Finished"; }
inline std::string Challenge(const std::string& sName) { return sName + "Challenge"; }
inline std::string HasSavedLevel(const std::string& sName) { return sName + "HasSavedLevel"; }
// The saved exam's JSON, written in the same batch as its flag.
inline std::string SavedLevel(const std::string& sName) { return sName + "SavedLevel"; }

// The records, beside the progress keys. Per exam number: the best grade (1 for "A+" to 6 for
// "C-") and the best total time in milliseconds.
inline std::string ExamBestGrade(const std::string& sName, int exam) {
  return sName + "Exam" + std::to_string(exam) + "BestGrade";
}
inline std::string ExamBestTime(const std::string& sName, int exam) {
  return sName + "Exam" + std::to_string(exam) + "BestTime";
}
// A school's figures under `sName`, and those of its challenge mode under ChallengePrefix.
inline std::string ChallengePrefix(const std::string& sName) { return sName + "Challenge"; }
inline std::string Completed(const std::string& prefix) { return prefix + "Completed"; }
inline std::string CompletedWithGrade(const std::string& prefix, const std::string& grade) {
  return prefix + "Completed" + grade;  // "PrimaryCompletedA+"
}
inline std::string TotalTime(const std::string& prefix) { return prefix + "TotalTime"; }  // milliseconds

// An exam opened from a code keeps its records by its code (the letters as the game spells
// them), apart from its school's: the school's own exam of that number is another puzzle. No
// school's key can be one of these: a school key ending in "BestGrade" or "BestTime" ends in
// "Exam<n>Best...", whose lower-case letters no code holds, and none ends in "PaidBoards".
inline std::string CodeBestGrade(const std::string& code) { return "Code" + code + "BestGrade"; }
inline std::string CodeBestTime(const std::string& code) { return "Code" + code + "BestTime"; }
// The boards of a code's exam whose pi was paid, bit i for board i of `tabelas`: a code pays
// each board once, however often it is played.
inline std::string CodePaidBoards(const std::string& code) { return "Code" + code + "PaidBoards"; }

// Every record key of a school with `examCount` exams.
inline std::vector<std::string> SchoolRecordKeys(const std::string& sName, int examCount) {
  std::vector<std::string> all;
  for (int exam = 1; exam <= examCount; ++exam) {
    all.push_back(ExamBestGrade(sName, exam));
    all.push_back(ExamBestTime(sName, exam));
  }
  for (const std::string& prefix : {sName, ChallengePrefix(sName)}) {
    all.push_back(Completed(prefix));
    for (const char* grade : kGrades) all.push_back(CompletedWithGrade(prefix, grade));
    all.push_back(TotalTime(prefix));
  }
  return all;
}
}  // namespace keys
