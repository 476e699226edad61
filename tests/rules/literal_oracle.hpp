/*
 * Builds an exam by brute force: AllScores tries each arrangement of digits and signs,
 * RemoveShared keeps a value in one row, and GenerateExamValues makes the random draws on the
 * lists that remain. The order of candidates and the order of draws are both part of the result,
 * since a draw picks by position. Reordering either gives other exams for the same seed.
 */
#pragma once
// The target enumeration and exam generation exactly as first written: every permutation,
// linear searches and nested loops. Slow on purpose; the tests and the benchmark compare the
// game's versions against it.
#include <algorithm>
#include <string>
#include <vector>

#include "rules/generation.hpp"
#include "rules/generator.hpp"
#include "rules/enumeration.hpp"

namespace literal {

inline std::vector<ScorePtr> AllScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs,
                                       bool cantBeZero, bool cantBeMinus, int maximumNumber) {
  std::vector<int> numberArray = numbers;
  std::vector<int> signArray = signs;
  std::vector<std::string> numberStrings;
  std::vector<std::string> signStrings;
  // Digits and sign codes become one character each, so numbers must be single digits. A chain of
  // signCount operations needs one digit more than signs, and y[j - 1] is the sign in front of
  // x[j].
  PrnPermut(numberStrings, numberArray, 0, static_cast<int>(numberArray.size()) - 1, signCount + 1);
  PrnPermut(signStrings, signArray, 0, static_cast<int>(signArray.size()) - 1, signCount);
  std::vector<ScorePtr> result;
  for (const std::string& x : numberStrings) {
    for (const std::string& y : signStrings) {
      int32_t v = x[0] - '0';
      std::string formul(1, x[0]);
      bool rejected = false;
      for (size_t j = 1; j < x.size() && !rejected; ++j) {
        int32_t d = x[j] - '0';
        switch (y[j - 1]) {
          case '0': v = v + d; formul += '+'; break;
          case '1': v = v - d; formul += '-'; break;
          case '2': v = v * d; formul += 'X'; break;
          case '3':
            // Testing d == 0 first keeps v % d from dividing by zero. A chain standing at 0 or 1
            // is never divided, and a remainder ends the chain: 5/2 is refused, 6/3 goes on with
            // 2.
            if (v == 0 || v == 1 || d == 0 || v % d != 0) rejected = true;
            else v = v / d;
            formul += '/';
            break;
        }
        formul += x[j];
      }
      // The limits apply to the end value alone. 9X9/3 passes through 81 and is kept as 27 under a
      // maximum of 40.
      if (rejected || (cantBeZero && v == 0) || (cantBeMinus && v < 0) || v > maximumNumber) continue;
      // The first formula to reach a value keeps it: once 2+3X4 has made 20, 3+2X4 is dropped.
      // Values equal to a given number are dropped too.
      bool present = false;
      for (const ScorePtr& s : result)
        if (s->score == v) present = true;
      for (int n : numbers)
        if (n == v) present = true;
      if (present) continue;
      auto score = std::make_shared<Score>();
      score->score = v;
      score->formul = formul;
      result.push_back(score);
    }
  }
  return result;
}

// Compares scores, not pointers, and keeps the order of what remains, because later draws depend
// on it.
inline void RemoveShared(std::vector<ScorePtr>& from, const std::vector<ScorePtr>& other) {
  std::vector<ScorePtr> kept;
  for (const ScorePtr& a : from) {
    bool shared = false;
    for (const ScorePtr& b : other)
      if (a->score == b->score) shared = true;
    if (!shared) kept.push_back(a);
  }
  from = kept;
}

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline ExamValues GenerateExamValues(const SchoolSetup& s, Random& random) {
  ExamValues v;
  v.scoreCantBeZero = true;
  v.maximumScoreValues = s.maximumScores;
  for (bool b : s.scoresCanBeMinus) v.scoresCantBeMinus.push_back(!b);
  v.signCount = s.signCount;
  v.numberRange = s.numbers;
  v.usedNumbers = Generator::GenerateRandomList(random, s.numbers, s.numberCount);
  int p = random.Range(0, static_cast<int>(s.signPaterns.size()));
  for (Islem sign : s.signPaterns[static_cast<size_t>(p)].signs) v.usedSigns.push_back(static_cast<int>(sign));
  std::vector<ScorePtr> c1 = AllScores(v.usedNumbers, v.signCount, v.usedSigns, true, v.scoresCantBeMinus[0],
                                       v.maximumScoreValues[0]);
  std::vector<ScorePtr> c2, c3;
  // The entries for a row are read just when the row has operations, so a school of sign count 1
  // may list a single maximum and minus flag.
  if (v.signCount >= 2)
    c2 = AllScores(v.usedNumbers, v.signCount - 1, v.usedSigns, true, v.scoresCantBeMinus[1], v.maximumScoreValues[1]);
  if (v.signCount >= 3)
    c3 = AllScores(v.usedNumbers, v.signCount - 2, v.usedSigns, true, v.scoresCantBeMinus[2], v.maximumScoreValues[2]);
  RemoveShared(c2, c3);
  // A value in all three lists has already left c2, so comparing c1 with c2 alone would miss it.
  RemoveShared(c1, c3);
  RemoveShared(c1, c2);
  int r = random.Range(0, 3);
  // One outcome in three lets the first row come out empty; otherwise it gets at least one board
  // if it has candidates.
  int lo = r == 0 ? 0 : 1;
  float f1 = random.Range(static_cast<float>(lo), s.columnPatern.x);
  if (!c1.empty()) v.rows[0] = Generator::GenerateRandomScoreList(random, c1, Clamp(int(f1), lo, int(c1.size())));
  // Drawn even when c2 is empty, so that the later draws keep their place in the stream. A result
  // below 1 is raised to 1.
  float f2 = random.Range(1.0f, s.columnPatern.y);
  if (!c2.empty()) v.rows[1] = Generator::GenerateRandomScoreList(random, c2, Clamp(int(f2), 1, int(c2.size())));
  float f3 = random.Range(1.0f, s.columnPatern.z);
  if (!c3.empty()) v.rows[2] = Generator::GenerateRandomScoreList(random, c3, Clamp(int(f3), 1, int(c3.size())));
  if (v.rows[0].empty() && v.rows[1].empty() && v.rows[2].empty()) {
    if (!c1.empty())
      v.rows[0] = Generator::GenerateRandomScoreList(random, c1, Clamp(int(s.columnPatern.x), 1, int(c1.size())));
    else if (!c2.empty())
      v.rows[1] = Generator::GenerateRandomScoreList(random, c2, Clamp(int(s.columnPatern.y), 1, int(c2.size())));
    else if (!c3.empty())
      v.rows[2] = Generator::GenerateRandomScoreList(random, c3, Clamp(int(s.columnPatern.z), 1, int(c3.size())));
  }
  return v;
}

}  // namespace literal
