#include "frontends/headless/autoplay.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "frontends/common/scene_names.hpp"
#include "controller/game_state.hpp"
#include "rules/progress_keys.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"
#include "platform/log.hpp"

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
// Every kHintExamEvery-th exam the player asks for a hint on the first board that offers one.
constexpr int kHintExamEvery = 4;
// The bot's own pause after a reward should have arrived, before it checks the result.
constexpr int kSettleFrames = 3;

void WaitUntil(Driver& d, const std::function<bool()>& done, const std::string& what) {
  for (float waited = 0; !done(); waited += Driver::kFrame) {
    if (waited > kPatience) throw std::runtime_error("timed out waiting for " + what);
    d.Frames(1);
  }
}

bool Shown(Driver& d, const std::string& target) { return d.Resolve(target)->activeInHierarchy(); }

void Expect(bool holds, const std::string& fault) {
  if (!holds) throw std::runtime_error(fault);
}

int Balance(Driver& d) { return d.store().GetInt(keys::PiCount); }

std::string LabelText(Driver& d, const std::string& target) {
  Label* l = d.Resolve(target)->Get<Label>();
  return l ? l->text : "";
}

Tabela* FirstUnsolved(GameState& c) {
  auto it = std::find_if(c.tabelas.begin(), c.tabelas.end(), [](Tabela* t) { return !t->solved; });
  return it == c.tabelas.end() ? nullptr : *it;
}

void WaitForMenu(Driver& d) { WaitUntil(d, [&] { return Shown(d, "menuUI"); }, "the menu"); }

void StartExamWith(Driver& d, const std::string& control) {
  d.Tap(control);
  WaitUntil(d, [&] { return Shown(d, "gameUI") && d.state().examStart; }, "an exam to start from " + control);
}

void StartFromMenu(Driver& d) {
  WaitForMenu(d);
  StartExamWith(d, "menuPlayBtn");
}

// The ways a player strays that must change nothing; each checked, each followed by play.

// A lone number released: the chain fails and no board, time or pi moves.
void FailedRelease(Driver& d) {
  GameState& c = d.state();
  int solved = c.solveCount;
  const auto& requests = c.makeNoise->requests;
  const size_t before = requests.total();
  d.Drag({"numberBtns[0]"});
  const size_t fresh = std::min(requests.total() - before, requests.size());
  bool failed = std::any_of(requests.end() - static_cast<long>(fresh), requests.end(),
                            [](const MakeNoise::Request& r) { return r.name == "Fail"; });
  if (!failed || c.solveCount != solved || c.result != 0)
    throw std::runtime_error("a release on a lone number did not fail cleanly");
}

// Onto the first sign, back onto the first number, then on through the whole formula.
void SolveWithStepBack(Driver& d, const Tabela& board) {
  std::vector<std::string> path = d.FormulaPath(board);
  if (path.size() >= 3) path.insert(path.begin() + 2, {path[0], path[1]});
  int before = d.state().solveCount;
  d.Drag(path);
  if (d.state().solveCount != before + 1)
    throw std::runtime_error("a drag with a step back did not solve the board of formula \"" + board.formul + "\"");
}

// The exit panel opened and closed with the back key; play goes on underneath.
void ExitPanelToggle(Driver& d) {
  d.Key("back");
  Expect(Shown(d, "exitPanel"), "the back key did not open the exit panel");
  d.Frames(kPauseFrames);
  d.Key("back");
  Expect(!Shown(d, "exitPanel") && d.state().examStart, "the back key did not close the exit panel over the exam");
}

// Leaves through the menu control with the exam unfinished and comes back to the same exam.
void LeaveAndResume(Driver& d) {
  int solved = d.state().solveCount;
  d.Tap("gameMenuBtn");
  StartFromMenu(d);
  if (d.state().solveCount != solved)
    throw std::runtime_error("the exam left unfinished came back with " + std::to_string(d.state().solveCount) +
                             " solved boards instead of " + std::to_string(solved));
}

// ---- buying a hint ----

struct BoardRef {
  std::string name;  // its target name, "secondRowTabelas[1]"
  Tabela* board;
};

// The first unsolved board, in row order, that shows its hint button.
std::optional<BoardRef> BoardOfferingHint(GameState& c) {
  for (auto& [name, row] : BoardRows(c))
    for (size_t i = 0; i < row->size(); ++i) {
      Tabela* t = (*row)[i];
      if (!t->solved && t->formulBtn->activeInHierarchy())
        return BoardRef{std::string(name) + "[" + std::to_string(i) + "]", t};
    }
  return std::nullopt;
}

// The exam-start sequence shows the boards and buttons before play begins.
bool NumbersRevealed(GameState& c) {
  for (size_t i = 0; i < c.usedNumbers.size(); ++i)
    if (!c.numberBtns[i]->element->activeInHierarchy()) return false;
  return true;
}

// The price that the panel's labels show ("20 π").
int ShownHintPrice(Driver& d) {
  std::string text = LabelText(d, "piCribPriceTexts[0]");
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    throw std::runtime_error("the hint panel shows no price (\"" + text + "\")");
  }
}

// A rewarded video for a first hint, watched through its countdown or skipped. True when the
// hint was granted; a skipped video must grant nothing.
bool WatchHintVideo(Driver& d, const Tabela& board, bool skip) {
  const int uses = board.ipucuUseCount, pi = Balance(d);
  d.Tap("videoBtn");
  WaitUntil(d, [&] { return Shown(d, "adSkipBtn"); }, "the rewarded video to start");
  if (skip) d.Tap("adSkipBtn");
  WaitUntil(d, [&] { return !Shown(d, "adSkipBtn"); }, skip ? "the skipped video to close" : "the video's countdown to end");
  d.Frames(kSettleFrames);
  Expect(Balance(d) == pi, "a hint video changed the pi balance from " + std::to_string(pi) + " to " + std::to_string(Balance(d)));
  const int expected = skip ? uses : uses + 1;
  Expect(board.ipucuUseCount == expected, skip ? "a skipped video granted a hint" : "a video watched to the end granted no hint");
  return !skip;
}

// The pay control (the half price of a first hint, or the full price of a later one). True
// when the hint was bought; a player who cannot afford it leaves it.
bool PayForHint(Driver& d, const Tabela& board) {
  const std::string control = Shown(d, "piCribBtn") ? "piCribBtn" : "videoNotReadyBtn";
  Expect(Shown(d, control), "the hint panel offers neither a video nor a price");
  const int price = ShownHintPrice(d), uses = board.ipucuUseCount, pi = Balance(d);
  if (pi < price) return false;
  d.Tap(control);
  Expect(Balance(d) == pi - price && board.ipucuUseCount == uses + 1,
         "paying " + std::to_string(price) + " pi for a hint left the balance at " + std::to_string(Balance(d)) + " (from " +
             std::to_string(pi) + ") and the board's hints at " + std::to_string(board.ipucuUseCount));
  return true;
}

// The board shows the start of its formula: one number and one operation more per hint.
void CheckHintShown(Driver& d, const BoardRef& ref) {
  const Tabela& t = *ref.board;
  const std::string expected = t.formul.substr(0, 2 * static_cast<size_t>(t.ipucuUseCount) + 1) + "...";
  const std::string shown = LabelText(d, ref.name + ".formulText");
  Expect(Shown(d, ref.name + ".formulText") && shown == expected,
         "board " + ref.name + " shows the hint \"" + shown + "\" instead of \"" + expected + "\"");
}

void OpenHintPanel(Driver& d, const BoardRef& ref) {
  GameState& c = d.state();
  d.Tap(ref.name + ".formulBtn");
  Expect(Shown(d, "cheatPanel") && c.cheatTabela == ref.board && !c.examStart,
         "the hint button of " + ref.name + " did not open the hint panel for its board");
}

void CloseHintPanel(Driver& d) {
  d.Tap("cheatCloseBtn");
  Expect(!Shown(d, "cheatPanel") && d.state().examStart, "the hint panel's close control did not give the exam back");
}

// The first hint: by video when one is offered. A skipped video grants nothing, so the player
// closes the panel and opens it again at once, when no video is ready yet: the half price is
// offered instead.
int FirstHint(Driver& d, const BoardRef& ref, bool& skipNextVideo) {
  if (!Shown(d, "videoBtn")) return PayForHint(d, *ref.board) ? 1 : 0;
  const bool skip = skipNextVideo;
  skipNextVideo = !skipNextVideo;
  if (WatchHintVideo(d, *ref.board, skip)) return 1;
  CloseHintPanel(d);
  OpenHintPanel(d, ref);
  Expect(Shown(d, "videoNotReadyBtn") && !Shown(d, "videoBtn"),
         "right after a video the hint panel offers another video instead of the half price");
  return PayForHint(d, *ref.board) ? 1 : 0;
}

// Asks for hints on the first board that offers one: the first hint, then the later ones
// while the panel offers them and the balance allows; checks the board after each, and closes
// the panel. Returns the hints granted.
int TryHints(Driver& d, bool& skipNextVideo) {
  GameState& c = d.state();
  WaitUntil(d, [&] { return NumbersRevealed(c); }, "the exam's buttons to be revealed");
  d.Frames(kPauseFrames);
  std::optional<BoardRef> ref = BoardOfferingHint(c);
  if (!ref) return 0;
  const int uses = ref->board->ipucuUseCount, pi = Balance(d);
  OpenHintPanel(d, *ref);
  int granted = uses == 0 ? FirstHint(d, *ref, skipNextVideo) : 0;
  if (granted > 0) CheckHintShown(d, *ref);
  while ((uses > 0 || granted > 0) && Shown(d, "piCribBtn") && PayForHint(d, *ref->board)) {
    ++granted;
    CheckHintShown(d, *ref);
  }
  Expect(granted > 0 || (ref->board->ipucuUseCount == uses && Balance(d) == pi),
         "a hint not taken changed the board or the balance");
  CloseHintPanel(d);
  return granted;
}

// Plays the exam to its last board; returns the hints granted in it.
int PlayExam(Driver& d, int index, bool& skipNextVideo) {
  bool strayed = false;
  const float think = index % kSlowExamEvery == kSlowExamEvery - 1 ? kSlowThinkShare : kThinkShare;
  const bool asksForHint = index % kHintExamEvery == kHintExamEvery - 2;
  const int hints = asksForHint ? TryHints(d, skipNextVideo) : 0;
  while (Tabela* board = FirstUnsolved(d.state())) {
    d.Frames(kPauseFrames);
    d.Wait(board->solveTime * think);
    if (!strayed && d.state().solveCount > 0) {
      strayed = true;
      switch (index % 5) {
        case 1: FailedRelease(d); break;
        case 2: SolveWithStepBack(d, *board); continue;
        case 3: ExitPanelToggle(d); break;
        case 4:
          if (!d.state().dailyQuiz) LeaveAndResume(d);
          continue;
        default: break;
      }
    }
    d.Solve(1);
  }
  return hints;
}

struct ExamRecord {
  std::string school;
  std::string exam;
};

ExamRecord Describe(Driver& d) {
  GameState& c = d.state();
  if (c.dailyQuiz) return {LabelText(d, "examSchoolName"), "daily"};
  SchoolSetup& s = c.SelectedSchool();
  std::string exam = s.challengeMode ? "challenge" : std::to_string(s.currentExam) + "/" + std::to_string(s.examCount);
  return {s.sName, exam};
}

// After the last board: the end sequence shows the next-exam button, or the graduation.
bool WaitForEnd(Driver& d) {
  WaitUntil(d, [&] { return !d.state().examStart; }, "the exam to complete");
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

// A graduate closes the game and comes back later: the progress is kept, and a new run's
// menu may offer the daily quiz.
void ComeBackLater(Driver& d) {
  const int school = d.state().schoolInd;
  d.Restart();
  WaitForMenu(d);
  GameState& c = d.state();
  Expect(c.schoolInd == school && c.SelectedSchool().challengeMode,
         "after a restart the menu did not show the graduated school " + std::to_string(school) + " in challenge mode");
}

// Climbs to the school after the graduated one; the last school's challenge goes on instead.
void PickNextSchool(Driver& d) {
  GameState& c = d.state();
  const size_t next = static_cast<size_t>(c.schoolInd) + 1;
  if (next >= c.schoolBtns.size()) return;
  const std::string button = "schoolBtns[" + std::to_string(next) + "]";
  Expect(c.schoolBtns[next]->school->unlocked, "graduating " + c.SelectedSchool().sName + " did not open " + button);
  d.Tap(button);
  Expect(c.schoolInd == static_cast<int>(next) && d.store().GetInt(keys::SchoolIndex) == static_cast<int>(next),
         "tapping " + button + " did not select and store that school");
}

// What the bot carries from one exam to the next.
struct Bot {
  bool climbPending = false;   // a school graduated: the next one is to be picked from the menu
  bool skipNextVideo = false;  // hint videos are watched to the end and skipped in turn
};

// From the menu, as a player: the daily quiz first while it is offered, then the school after
// a graduated one, then the selected school's next exam.
void StartNextFromMenu(Driver& d, Bot& bot) {
  WaitForMenu(d);
  if (Shown(d, "dailyQuizBtn")) {
    StartExamWith(d, "dailyQuizBtn");
    Expect(d.state().dailyQuiz && !Shown(d, "dailyQuizBtn"),
           "the daily-quiz button did not start the daily quiz, or stayed offered");
    return;
  }
  if (bot.climbPending) PickNextSchool(d);
  bot.climbPending = false;
  StartExamWith(d, "menuPlayBtn");
}

void NextExam(Driver& d, Bot& bot, bool graduated) {
  if (graduated) {
    d.Tap("graduateBtn");
    WaitForMenu(d);
    ComeBackLater(d);
    bot.climbPending = true;
    StartNextFromMenu(d, bot);
  } else if (Shown(d, "playBtn")) {
    d.Tap("playBtn");
    WaitUntil(d, [&] { return d.state().examStart; }, "the next exam to start");
  } else {
    d.Tap("dailyQuizEndBtn");
    StartNextFromMenu(d, bot);
  }
}

}  // namespace

bool Autoplay(Driver& d, int exams, std::ostream& out, std::ostream& err) {
  int played = 0;
  Bot bot;
  try {
    StartNextFromMenu(d, bot);
    for (; played < exams; ++played) {
      ExamRecord record = Describe(d);
      const int hints = PlayExam(d, played, bot.skipNextVideo);
      bool graduated = WaitForEnd(d);
      out << "exam " << played + 1 << ": school=\"" << record.school << "\" exam=" << record.exam
          << " grade=" << LabelText(d, "derece.label") << " time=" << LabelText(d, "finishTime.label")
          << " pi=" << Balance(d) << (hints > 0 ? " hints=" + std::to_string(hints) : "")
          << (graduated ? " graduated" : "") << std::endl;
      if (played + 1 < exams) NextExam(d, bot, graduated);
    }
  } catch (const std::exception& e) {
    WaitForLog();  // what the game logged comes first
    err << "sumtrail: autoplay stopped in exam " << played + 1 << " of " << exams << ": " << e.what() << "\n";
    return false;
  }
  return true;
}
