#include "progression/school_records.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "play/grading.hpp"
#include "progression/school_btn.hpp"
#include "rules/limits.hpp"
#include "rules/progress_keys.hpp"
#include "platform/texts.hpp"

// The rank is the position in kGrades plus one, which leaves 0 free for no grade and makes a
// smaller rank the better one.
int GradeRank(const std::string& grade) {
  auto it = std::find(kGrades.begin(), kGrades.end(), grade);
  return it == kGrades.end() ? 0 : static_cast<int>(it - kGrades.begin()) + 1;
}

namespace {

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// The value at `key` when it is an integer from `lo` to `hi`; 0 when absent or 0 (what a
// progress code's import writes for a record the code does not hold); 0 with a problem noted
// when it is anything else.
int32_t ReadValue(const KeyValueStore& store, const std::string& key, int32_t lo, int32_t hi,
                  std::vector<std::string>& problems) {
  std::optional<KeyValueStore::Value> value = store.Read(key);
  if (!value) return 0;
  const int32_t* number = std::get_if<int32_t>(&*value);
  if (number && (*number == 0 || (*number >= lo && *number <= hi))) return *number;
  problems.push_back("the record \"" + key + "\" is damaged and counts as none");
  return 0;
}

ModeRecords ReadMode(const KeyValueStore& store, const std::string& prefix, std::vector<std::string>& problems) {
  ModeRecords mode;
  mode.completed = ReadValue(store, keys::Completed(prefix), 0, kMaxInt, problems);
  for (int g = 0; g < kGradeCount; ++g)
    mode.grades[size_t(g)] =
        ReadValue(store, keys::CompletedWithGrade(prefix, kGrades[size_t(g)]), 0, kMaxInt, problems);
  mode.totalMilliseconds = ReadValue(store, keys::TotalTime(prefix), 0, kMaxInt, problems);
  return mode;
}

// Counters stop at the largest stored value instead of wrapping into nonsense.
int32_t Add(int32_t a, int64_t b) { return static_cast<int32_t>(std::min<int64_t>(int64_t{a} + b, kMaxInt)); }

// Rounds to the nearest millisecond but never below 1, because 0 would read as no time: 0.0002 s
// becomes 1, and 12.3456 s becomes 12346.
int32_t Milliseconds(float seconds) {
  return static_cast<int32_t>(std::clamp<double>(std::lround(double(seconds) * 1000.0), 1.0, double(kMaxInt)));
}

}  // namespace

SchoolRecords ReadSchoolRecords(const KeyValueStore& store, const SchoolSetup& school,
                                std::vector<std::string>& problems) {
  SchoolRecords records;
  // Exam numbers start at 1 and land at index number - 1, which RecordBest relies on. The lower
  // bound of 1 makes a stored 0 count as damaged, unlike an absent key.
  for (int exam = 1; exam <= school.examCount; ++exam)
    records.exams.push_back({ReadValue(store, keys::ExamBestGrade(school.sName, exam), 1, kGradeCount, problems),
                             ReadValue(store, keys::ExamBestTime(school.sName, exam), 1, kMaxInt, problems)});
  records.ordinary = ReadMode(store, school.sName, problems);
  records.challenge = ReadMode(store, keys::ChallengePrefix(school.sName), problems);
  return records;
}

// Puts totals in the batch, not increments, so mode must already hold the figures read from the
// store.
void CountCompletedExam(ModeRecords& mode, const std::string& prefix, const ExamResult& result,
                        KeyValueStore::Batch& batch) {
  mode.completed = Add(mode.completed, 1);
  batch.push_back({keys::Completed(prefix), mode.completed});
  // A result without a valid rank still counts as completed and adds its time, but raises no grade
  // count.
  if (result.grade >= 1 && result.grade <= kGradeCount) {
    int32_t& count = mode.grades[size_t(result.grade - 1)];
    count = Add(count, 1);
    batch.push_back({keys::CompletedWithGrade(prefix, kGrades[size_t(result.grade - 1)]), count});
  }
  mode.totalMilliseconds = Add(mode.totalMilliseconds, Milliseconds(result.seconds));
  batch.push_back({keys::TotalTime(prefix), mode.totalMilliseconds});
}

BestNews RecordBest(SchoolRecords& records, const std::string& sName, int examNumber, const ExamResult& result,
                    KeyValueStore::Batch& batch) {
  if (examNumber < 1 || examNumber > static_cast<int>(records.exams.size())) return {};
  return BetterBest(records.exams[size_t(examNumber - 1)], keys::ExamBestGrade(sName, examNumber),
                    keys::ExamBestTime(sName, examNumber), result, batch);
}

BestNews BetterBest(ExamBest& best, const std::string& gradeKey, const std::string& timeKey, const ExamResult& result,
                    KeyValueStore::Batch& batch) {
  BestNews news;
  news.before = best;
  int32_t time = Milliseconds(result.seconds);
  bool betterGrade = result.grade >= 1 && (best.grade == 0 || result.grade < best.grade);
  bool betterTime = best.milliseconds == 0 || time < best.milliseconds;
  // The first completion sets the best; only a best that stood before can fall.
  news.newBest = best.any() && (betterGrade || betterTime);
  if (betterGrade) {
    best.grade = result.grade;
    batch.push_back({gradeKey, best.grade});
  }
  if (betterTime) {
    best.milliseconds = time;
    batch.push_back({timeKey, best.milliseconds});
  }
  return news;
}

std::string RecordTimeText(int32_t milliseconds) {
  // TRANSLATORS: a record not set yet (no exam finished).
  return milliseconds > 0 ? FinishTimeText(float(milliseconds) / 1000.0f) : texts::Tr("none");
}

std::string AverageTimeText(const ModeRecords& mode) {
  if (mode.completed <= 0 || mode.totalMilliseconds <= 0) return texts::Tr("none");
  return FinishTimeText(mode.AverageSeconds());
}

std::string BestNewsText(const BestNews& news) {
  if (!news.newBest) return "";
  const std::string grade = news.before.grade != 0 ? kGrades[size_t(news.before.grade - 1)] : "";
  const std::string time = news.before.milliseconds != 0 ? RecordTimeText(news.before.milliseconds) : "";
  // TRANSLATORS: at an exam's end, over the last best: {0} its grade (A-), {1} its time (0:14).
  if (!grade.empty() && !time.empty()) return texts::Fill(texts::Tr("New best\nwas {0} in {1}"), {grade, time});
  // TRANSLATORS: {0} the last best's grade (A-) or its time (0:14).
  if (!grade.empty() || !time.empty()) return texts::Fill(texts::Tr("New best\nwas {0}"), {grade + time});
  return texts::Tr("New best");
}

int32_t ReadRecordCount(const KeyValueStore& store, const std::string& key, std::vector<std::string>& problems) {
  return ReadValue(store, key, 0, kMaxInt, problems);
}

ExamBest ReadCodeBest(const KeyValueStore& store, const std::string& code, std::vector<std::string>& problems) {
  return {ReadValue(store, keys::CodeBestGrade(code), 1, kGradeCount, problems),
          ReadValue(store, keys::CodeBestTime(code), 1, kMaxInt, problems)};
}

int32_t ReadCodePaidBoards(const KeyValueStore& store, const std::string& code, std::vector<std::string>& problems) {
  return ReadValue(store, keys::CodePaidBoards(code), 0, (1 << (kBoardsPerRow * kBoardRows)) - 1, problems);
}

void GamePlayManager::ReadRecords() {
  std::vector<std::string> problems;
  // Rebuilt in the order of schoolBtns, so that one school index serves both lists, as RecordExam
  // needs.
  schoolRecords.clear();
  for (const SchoolBtn* button : schoolBtns)
    schoolRecords.push_back(ReadSchoolRecords(Store(), *button->school, problems));
  dailyQuizzesPlayed = ReadRecordCount(Store(), keys::DailyQuizzesPlayed, problems);
  for (const std::string& problem : problems) LogNotice(problem);
}

void GamePlayManager::RecordExam(const ExamResult& result, KeyValueStore::Batch& batch) {
  bestNews = {};
  if (codedExam) {
    // Held against the code's own best: the school's exam of that number is another puzzle.
    std::vector<std::string> problems;
    ExamBest best = ReadCodeBest(Store(), examCode, problems);
    for (const std::string& problem : problems) LogNotice(problem);
    bestNews = BetterBest(best, keys::CodeBestGrade(examCode), keys::CodeBestTime(examCode), result, batch);
  } else if (dailyQuiz) {
    dailyQuizzesPlayed = Add(dailyQuizzesPlayed, 1);
    batch.push_back({keys::DailyQuizzesPlayed, dailyQuizzesPlayed});
  } else {
    const SchoolSetup& school = SelectedSchool();
    SchoolRecords& records = schoolRecords[size_t(schoolInd)];
    if (school.challengeMode) {
      CountCompletedExam(records.challenge, keys::ChallengePrefix(school.sName), result, batch);
    } else {
      CountCompletedExam(records.ordinary, school.sName, result, batch);
      bestNews = RecordBest(records, school.sName, school.currentExam, result, batch);
    }
  }
}
