#include "frontends/headless/autoplay.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "game/game_play_manager.hpp"
#include "game/progress_keys.hpp"

namespace {

// Game seconds the bot allows for a screen or a sequence before it calls the run broken.
constexpr float kPatience = 10.0f;
// A short pause between drags, as a player lifts and moves the finger.
constexpr int kPauseFrames = 6;
// A player thinks a while before each board: a share of its par time, and now and then
// (every kSlowExamEvery-th exam) longer than par, so the grades and the timer's carries vary.
constexpr float kThinkShare = 0.5f;
constexpr float kSlowThinkShare = 2.2f;
constexpr int kSlowExamEvery = 6;

void WaitUntil(Driver& d, const std::function<bool()>& done, const std::string& what) {
  for (float waited = 0; !done(); waited += Driver::kFrame) {
    if (waited > kPatience) throw std::runtime_error("timed out waiting for " + what);
    d.Frames(1);
  }
}

bool Shown(Driver& d, const std::string& target) { return d.Resolve(target)->activeInHierarchy(); }

Tabela* FirstUnsolved(GamePlayManager& c) {
  auto it = std::find_if(c.tabelas.begin(), c.tabelas.end(), [](Tabela* t) { return !t->solved; });
  return it == c.tabelas.end() ? nullptr : *it;
}

void StartFromMenu(Driver& d) {
  WaitUntil(d, [&] { return Shown(d, "menuUI"); }, "the menu");
  d.Tap("menuPlayBtn");
  WaitUntil(d, [&] { return Shown(d, "gameUI") && d.controller().examStart; }, "an exam to start from the menu");
}

// The ways a player strays that must change nothing; each checked, each followed by play.

// A lone number released: the chain fails and no board, time or pi moves.
void FailedRelease(Driver& d) {
  GamePlayManager& c = d.controller();
  int solved = c.solveCount;
  size_t sounds = c.makeNoise->requests.size();
  d.Drag({"numberBtns[0]"});
  auto& requests = c.makeNoise->requests;
  bool failed = std::any_of(requests.begin() + static_cast<long>(sounds), requests.end(),
                            [](const MakeNoise::Request& r) { return r.name == "Fail"; });
  if (!failed || c.solveCount != solved || c.result != 0)
    throw std::runtime_error("a release on a lone number did not fail cleanly");
}

// Onto the first sign, back onto the first number, then on through the whole formula.
void SolveWithStepBack(Driver& d, const Tabela& board) {
  std::vector<std::string> path = d.FormulaPath(board);
  if (path.size() >= 3) path.insert(path.begin() + 2, {path[0], path[1]});
  int before = d.controller().solveCount;
  d.Drag(path);
  if (d.controller().solveCount != before + 1)
    throw std::runtime_error("a drag with a step back did not solve the board of formula \"" + board.formul + "\"");
}

// The exit panel opened and closed with the back key; play goes on underneath.
void ExitPanelToggle(Driver& d) {
  d.Key("back");
  d.Frames(kPauseFrames);
  d.Key("back");
}

// Leaves through the menu control with the exam unfinished and comes back to the same exam.
void LeaveAndResume(Driver& d) {
  int solved = d.controller().solveCount;
  d.Tap("gameMenuBtn");
  StartFromMenu(d);
  if (d.controller().solveCount != solved)
    throw std::runtime_error("the exam left unfinished came back with " + std::to_string(d.controller().solveCount) +
                             " solved boards instead of " + std::to_string(solved));
}

void PlayExam(Driver& d, int index) {
  bool strayed = false;
  const float think = index % kSlowExamEvery == kSlowExamEvery - 1 ? kSlowThinkShare : kThinkShare;
  while (Tabela* board = FirstUnsolved(d.controller())) {
    d.Frames(kPauseFrames);
    d.Wait(board->solveTime * think);
    if (!strayed && d.controller().solveCount > 0) {
      strayed = true;
      switch (index % 5) {
        case 1: FailedRelease(d); break;
        case 2: SolveWithStepBack(d, *board); continue;
        case 3: ExitPanelToggle(d); break;
        case 4:
          if (!d.controller().dailyQuiz) LeaveAndResume(d);
          continue;
        default: break;
      }
    }
    d.Solve(1);
  }
}

std::string LabelText(Driver& d, const std::string& target) {
  Label* l = d.Resolve(target)->Get<Label>();
  return l ? l->text : "";
}

struct ExamRecord {
  std::string school;
  std::string exam;
};

ExamRecord Describe(GamePlayManager& c) {
  SchoolSetup& s = c.SelectedSchool();
  std::string exam = s.challengeMode ? "challenge" : std::to_string(s.currentExam) + "/" + std::to_string(s.examCount);
  return {s.sName, exam};
}

// After the last board: the end sequence shows the next-exam button, or the graduation.
bool WaitForEnd(Driver& d) {
  WaitUntil(d, [&] { return !d.controller().examStart; }, "the exam to complete");
  bool graduated = false;
  WaitUntil(
      d,
      [&] {
        graduated = Shown(d, "graduateText") && !Shown(d, "block");
        return graduated || Shown(d, "playBtn") || Shown(d, "dailyQuizEndBtn");
      },
      "the next-exam button or the graduation");
  d.Frames(kPauseFrames * 3);  // let the button draw in before pressing it
  return graduated;
}

void NextExam(Driver& d, bool graduated) {
  if (graduated) {
    d.Tap("graduateBtn");
    StartFromMenu(d);
  } else if (Shown(d, "playBtn")) {
    d.Tap("playBtn");
    WaitUntil(d, [&] { return d.controller().examStart; }, "the next exam to start");
  } else {
    d.Tap("dailyQuizEndBtn");
    StartFromMenu(d);
  }
}

}  // namespace

bool Autoplay(Driver& d, int exams, std::ostream& out, std::ostream& err) {
  int played = 0;
  try {
    StartFromMenu(d);
    for (; played < exams; ++played) {
      ExamRecord record = Describe(d.controller());
      PlayExam(d, played);
      bool graduated = WaitForEnd(d);
      out << "exam " << played + 1 << ": school=\"" << record.school << "\" exam=" << record.exam
          << " grade=" << LabelText(d, "derece.label") << " time=" << LabelText(d, "finishTime.label")
          << " pi=" << d.store().GetInt(keys::PiCount) << (graduated ? " graduated" : "") << std::endl;
      if (played + 1 < exams) NextExam(d, graduated);
    }
  } catch (const std::exception& e) {
    err << "sumtrail: autoplay stopped in exam " << played + 1 << " of " << exams << ": " << e.what() << "\n";
    return false;
  }
  return true;
}
