#pragma once
// The result card: a few lines that tell how an exam went without giving it away (no targets,
// no formulas), for the player to share. One place builds its text.
#include <string>
#include <vector>

struct ResultCardFacts {
  std::string school;      // "Primary SCHOOL"; empty for the daily quiz
  int examNumber = 0;      // 1 to examCount; 0 for none (a challenge, an exam from a code without one)
  int examCount = 0;
  bool dailyQuiz = false;
  bool challenge = false;
  std::string grade, praise, finishTime;
  struct Board {
    int signCount = 1;  // its operations: the colour of its board
    bool hinted = false;
  };
  std::vector<Board> boards;  // in the order solved
  std::string code;           // empty when the exam has none
};

// One mark a board: a square in its board's colour (by operation count), a bulb where a hint
// was bought.
std::string BoardMark(const ResultCardFacts::Board& board);

// "Sumtrail · Primary SCHOOL · Exam 3/8", "A+ GENIUS · 0:12", the marks, "Code 3…".
std::string ResultCardText(const ResultCardFacts& facts);
