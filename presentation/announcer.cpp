#include "presentation/announcer.hpp"

#include "progression/progress_transfer.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "content/scene_builder.hpp"
#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "platform/store.hpp"
#include "platform/texts.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "play/grading.hpp"
#include "presentation/guide_texts.hpp"
#include "presentation/teaching.hpp"
#include "progression/school_records.hpp"
#include "rules/grades.hpp"
#include "rules/progress_keys.hpp"

using texts::Fill;
using texts::Tr;
using texts::TrN;

namespace {

const std::string kPiSign = "\xCF\x80";
const std::string kStar = "\xE2\x98\x85";

bool Shown(const Element* e) { return e && e->activeInHierarchy(); }

// Words after words, a space between.
void Add(std::string& to, const std::string& words) {
  if (!to.empty() && !words.empty()) to += ' ';
  to += words;
}

// One item said after another: "7, 12".
std::string Then(const std::string& before, const std::string& after) {
  // TRANSLATORS: said by the screen reader between two items of a list, or two facts.
  return Fill(Tr("{0}, {1}"), {before, after});
}

// "7", "7 and 12", "7, 12 and 15".
std::string List(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == 0)
      out = items[i];
    else if (i + 1 < items.size())
      out = Then(out, items[i]);
    else
      // TRANSLATORS: said by the screen reader before the last item of a list ("7, 12 and 15").
      out = Fill(Tr("{0} and {1}"), {out, items[i]});
  }
  return out;
}

// "Target 7." or "Targets 7 and 12."; nothing for none. `one` and `many` are a pair of plurals
// (NN_), looked up for the number of items.
std::string Listed(const char* one, const char* many, const std::vector<std::string>& items) {
  if (items.empty()) return "";
  return Fill(TrN(one, many, static_cast<long long>(items.size())), {List(items)});
}

std::string SignWord(Islem islem) {
  // TRANSLATORS: the signs as the screen reader says a formula: "3 plus 4 times 2".
  switch (islem) {
    case Islem::plus: return Tr("plus");
    case Islem::minus: return Tr("minus");
    case Islem::multiply: return Tr("times");
    case Islem::divide: return Tr("divided by");
  }
  return "";
}

// A formula as the game writes it ("3+4X2", or a hint's "3+4..."), in words; nothing for any
// other text.
std::optional<std::string> FormulaWords(std::string_view text) {
  if (text.size() > 3 && text.substr(text.size() - 3) == "...") text.remove_suffix(3);
  if (text.empty()) return std::nullopt;
  std::string words;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i % 2 == 0) {
      if (text[i] < '1' || text[i] > '9') return std::nullopt;
      words += (i > 0 ? " " : "") + std::string(1, text[i]);
    } else if (std::optional<Islem> islem = IslemFromChar(text[i])) {
      words += " " + SignWord(*islem);
    } else {
      return std::nullopt;
    }
  }
  return words;
}

// A row of stars ("★★") as their count, or nothing for any other text.
std::optional<std::string> StarWords(const std::string& text) {
  int stars = 0;
  for (size_t i = 0; i < text.size(); i += kStar.size(), ++stars)
    if (text.compare(i, kStar.size(), kStar) != 0) return std::nullopt;
  // TRANSLATORS: the challenge buttons' stars, as said.
  return stars > 0 ? std::optional(Fill(TrN("{0} star", "{0} stars", stars), {std::to_string(stars)})) : std::nullopt;
}

// A text of the scene as it is said: on one line, π as "pi", a formula in words, stars counted.
std::string Spoken(const std::string& text) {
  if (std::optional<std::string> formula = FormulaWords(text)) return *formula;
  if (std::optional<std::string> stars = StarWords(text)) return *stars;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, kPiSign.size(), kPiSign) == 0) {
      // TRANSLATORS: π, the game's currency, as the screen reader says it.
      out += Tr("pi");
      i += kPiSign.size() - 1;
      continue;
    }
    const char c = text[i] == '\n' ? ' ' : text[i];
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Ends the words with a full stop, unless they end a sentence already (in any of the
// catalogues' scripts: "。", "؟").
std::string Sentence(const std::string& words) {
  if (words.empty()) return words;
  for (std::string_view end : {".", "!", "?", "\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F", "\xD8\x9F"})
    if (words.ends_with(end)) return words;
  return words + ".";
}

// A text said in other words than it shows.
struct SaidInstead {
  const Label* label = nullptr;
  std::string words;
};

// Every text shown under `root`, in scene order, a sentence each; a text that a control drawn
// after it covers (a caption under an offer) is not seen, so it is not said.
std::string TextsOf(Element& root, const SaidInstead& instead = {}) {
  std::vector<Element*> shown;
  ForEachElement(root, [&](Element& e) {
    if (e.activeInHierarchy() && (e.Get<Label>() || e.Get<Button>())) shown.push_back(&e);
  });
  // Scene order is drawing order: a control that comes later is drawn over, never under.
  auto covered = [&](size_t i) {
    const Vec2 at = shown[i]->WorldRect().Center();
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[j]->Get<Button>() && shown[j]->WorldRect().Contains(at)) return true;
    return false;
  };
  std::string out;
  for (size_t i = 0; i < shown.size(); ++i) {
    const Label* label = shown[i]->Get<Label>();
    const std::string words = !label ? "" : label == instead.label ? instead.words : Spoken(label->text);
    if (!words.empty() && !covered(i)) Add(out, Sentence(words));
  }
  return out;
}

// "3/10" as "exam 3 of 10"; a counter that is no fraction ("Challenge") as it is.
std::string CounterWords(const std::string& counter) {
  const size_t slash = counter.find('/');
  if (slash == std::string::npos) return counter;
  // TRANSLATORS: the exam counter (3/10) as said: {0} the exam, {1} how many the school has.
  return Fill(Tr("exam {0} of {1}"), {counter.substr(0, slash), counter.substr(slash + 1)});
}

// A finish time ("1:05", "1:2:05") in hours, minutes and seconds.
std::string TimeWords(const std::string& text) {
  std::vector<std::string> parts = TimerTextParts(text);
  const int seconds = std::atoi(parts.back().c_str());
  const int minutes = parts.size() >= 2 ? std::atoi(parts[parts.size() - 2].c_str()) : 0;
  const int hours = parts.size() >= 3 ? std::atoi(parts[0].c_str()) : 0;
  std::vector<std::string> words;
  // TRANSLATORS: a time as said, in parts: "1 minute and 5 seconds".
  if (hours > 0) words.push_back(Fill(TrN("{0} hour", "{0} hours", hours), {std::to_string(hours)}));
  if (minutes > 0) words.push_back(Fill(TrN("{0} minute", "{0} minutes", minutes), {std::to_string(minutes)}));
  if (seconds > 0 || words.empty()) words.push_back(Fill(TrN("{0} second", "{0} seconds", seconds), {std::to_string(seconds)}));
  return List(words);
}

// "A+" as "A plus", "C-" as "C minus".
std::string GradeWords(const std::string& grade) {
  std::string out;
  for (char c : grade) out += c == '+' ? " " + SignWord(Islem::plus) : c == '-' ? " " + SignWord(Islem::minus) : std::string(1, c);
  return out;
}

std::string LabelOf(const Element* e) {
  const Label* label = e ? e->GetInChildren<Label>() : nullptr;
  return label ? label->text : std::string();
}

std::string MenuWords(const GameState& g) {
  std::string words = Spoken(g.schoolNameText->text);
  if (Shown(g.schoolExamText->element)) words = Then(words, CounterWords(g.schoolExamText->text));
  for (const AlphaGroup* challenge : g.challengeBtns)
    if (Shown(challenge->element) && challenge->alpha > 0.75f) words = Then(words, Spoken(LabelOf(challenge->element)));
  // TRANSLATORS: the screen reader on the menu: {0} the school chosen and its exam counter.
  return Sentence(Fill(Tr("Menu. {0}"), {words}));
}

std::vector<std::string> TargetsLeft(const GameState& g) {
  std::vector<std::string> targets;
  for (const Tabela* t : g.tabelas)
    if (!t->solved) targets.push_back(std::to_string(t->score));
  return targets;
}

std::string ExamWords(const GameState& g) {
  std::string title = Spoken(g.examSchoolName->text);
  const std::string counter = CounterWords(g.examCounter->text);
  if (!counter.empty()) title = Then(title, counter);
  std::vector<std::string> numbers, signs;
  for (size_t i = 0; i < g.usedNumbers.size() && i < g.numberBtns.size(); ++i)
    numbers.push_back(std::to_string(g.numberBtns[i]->numberValue));
  for (size_t i = 0; i < g.usedSigns.size() && i < g.signBtns.size(); ++i)
    signs.push_back(SignWord(g.signBtns[i]->islem));
  // TRANSLATORS: the screen reader as an exam starts: {0} its targets, its number buttons, its signs.
  return Sentence(title) + " " + Listed(NN_("Target {0}.", "Targets {0}."), TargetsLeft(g)) + " " +
         Listed(NN_("Number {0}.", "Numbers {0}."), numbers) + " " + Listed(NN_("Sign {0}.", "Signs {0}."), signs);
}

// "New best.", or "New best, was A minus in 14 seconds."; nothing when no best fell.
std::string BestWords(const BestNews& news) {
  if (!news.newBest) return "";
  std::vector<std::string> before;
  if (news.before.grade != 0) before.push_back(GradeWords(kGrades[size_t(news.before.grade - 1)]));
  if (news.before.milliseconds != 0) before.push_back(TimeWords(RecordTimeText(news.before.milliseconds)));
  if (before.empty()) return Tr("New best.");
  // TRANSLATORS: said at an exam's end, over the last best: {0} its grade or time, {1} its time.
  if (before.size() == 1) return Fill(Tr("New best, was {0}."), {before[0]});
  return Fill(Tr("New best, was {0} in {1}."), {before[0], before[1]});
}

std::string EndWords(const GameState& g) {
  // TRANSLATORS: said at an exam's end: {0} the praise (GENIUS), {1} the grade (A plus), {2} the
  // total time (1 minute and 5 seconds).
  std::string words = Fill(Tr("Exam complete. {0}, grade {1}. Total time {2}."),
                           {Spoken(LabelOf(g.temenni)), GradeWords(LabelOf(g.derece)), TimeWords(LabelOf(g.finishTime))});
  Add(words, BestWords(g.bestNews));
  return words;
}

// The chain as it is built: "3 plus 4 is 7", "3 plus 4 times", "3".
std::string ChainWords(const GameState& g) {
  const auto& numbers = g.selectedNumberValues;
  const auto& signs = g.selectedSigns;
  std::string words;
  for (size_t i = 0; i < numbers.size(); ++i) {
    words += (i > 0 ? " " : "") + std::to_string(numbers[i]);
    if (i < signs.size()) words += " " + SignWord(signs[i]);
  }
  // TRANSLATORS: the chain and its result as said: "3 plus 4 is 7".
  if (numbers.size() >= 2 && signs.size() < numbers.size()) words = Fill(Tr("{0} is {1}"), {words, std::to_string(g.result)});
  // TRANSLATORS: said after a chain whose result is a target's: "3 plus 4 is 7, a target".
  if (g.solvedTabelaInd != -1) words = Fill(Tr("{0}, a target"), {words});
  return Sentence(words);
}

// The progress code by its length and what to do with it: its letters, some 1,500 of a real
// player's, are for the clipboard, not the ear.
SaidInstead CodeSaid(const ProgressTransfer& transfer) {
  const std::string& code = transfer.code();
  const auto length = static_cast<int>(code.size() - static_cast<size_t>(std::count(code.begin(), code.end(), ' ')));
  // TRANSLATORS: the progress code's panel as said, in place of the code: {0} its length, {1} the
  // copy control's caption.
  return {transfer.codeText, Fill(TrN("The code is {0} character long. {1} copies all of it.",
                                      "The code is {0} characters long. {1} copies all of it.", length),
                                  {std::to_string(length), Tr("COPY")})};
}

// A notice's words when it has just shown or changed; `last` keeps what it showed.
std::string NoticeNews(const Label* notice, std::string& last) {
  const std::string shown = Shown(notice->element) ? notice->text : "";
  const bool news = !shown.empty() && shown != last;
  last = shown;
  return news ? Sentence(shown) : "";
}

}  // namespace

Announcer::Announcer(const Scene& scene, Element* videoOverlay) : world_(scene.background->world()) {
  teaching_ = scene.teaching;
  transfer_ = scene.transfer;
  // Every panel of the scene and the video over it, in drawing order.
  std::vector<Element*> covers = scene.panels;
  if (videoOverlay) covers.push_back(videoOverlay);
  ForEachElementInDrawOrder(world_->root(), [&](Element& e) {
    if (std::find(covers.begin(), covers.end(), &e) != covers.end()) panels_.push_back(&e);
  });
  musicBtn_ = scene.controls.at("musicBtn");
  motionBtn_ = scene.controls.at("reducedMotionBtn");
  controlNames_ = scene.spokenNames;
}

// The focused control: what it does, its texts, and whether a switch is on.
std::string Announcer::ControlWords(const GameState& g, Element& control) const {
  // TRANSLATORS: the switches of the menu's top bar, as the screen reader names them.
  if (&control == musicBtn_) return Tr(g.giveMeTheMusic->globalVolume > 0 ? N_("Music on.") : N_("Music off."));
  if (&control == motionBtn_) return Tr(control.world()->reducedMotion ? N_("Motion off.") : N_("Motion on."));
  if (&control == g.soundBtn) return Tr(g.makeNoise->globalVolume > 0 ? N_("Sound on.") : N_("Sound off."));
  for (const Tabela* t : g.tabelas)
    // TRANSLATORS: a board's hint button as said: {0} the board's target.
    if (&control == t->formulBtn) return Fill(Tr("Hint for {0}."), {std::to_string(t->score)});
  const std::string texts = TextsOf(control);
  auto named = controlNames_.find(&control);
  if (named == controlNames_.end()) return texts;
  return Sentence(Tr(named->second)) + (texts.empty() ? "" : " " + texts);
}

Announcer::View Announcer::ViewShown(const GameState& g) const {
  for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
    if (Shown(*it))
      return {"panel " + (*it)->name, *it == transfer_->codePanel ? TextsOf(**it, CodeSaid(*transfer_)) : TextsOf(**it)};
  if (Shown(g.gameUI)) {
    const std::string exam = std::to_string(g.examSerial());
    // Each shows once its last part is there: the school's name, the total time.
    if (Shown(g.graduateSname->element)) return {"graduation " + exam, TextsOf(*g.graduateText)};
    if (Shown(g.finishTime)) return {"end " + exam, EndWords(g)};
    return {"exam " + exam, ExamWords(g)};
  }
  if (Shown(g.menuUI)) {
    std::string words = MenuWords(g);
    return {"menu " + words, words};
  }
  if (Shown(g.splashUI)) return {"splash", TextsOf(*g.splashUI)};
  return {};
}

// The solves since the last frame, with the targets left, or a chain that ended on no target.
// A new exam starts the boards afresh: its view tells them.
std::string Announcer::BoardNews(const GameState& g, bool chainEnded) {
  const bool sameExam = g.examSerial() == exam_ && solved_.size() == g.tabelas.size();
  exam_ = g.examSerial();
  solved_.resize(g.tabelas.size());
  std::string news;
  for (size_t i = 0; i < g.tabelas.size(); ++i) {
    const Tabela& t = *g.tabelas[i];
    if (sameExam && t.solved && !solved_[i])
      // TRANSLATORS: {0} the target solved, {1} the pi it pays.
      Add(news, Fill(TrN("Solved {0} for {1} pi.", "Solved {0} for {1} pi.", t.piCount),
                     {std::to_string(t.score), std::to_string(t.piCount)}));
    solved_[i] = t.solved;
  }
  if (!news.empty()) Add(news, Listed(NN_("Target left: {0}.", "Targets left: {0}."), TargetsLeft(g)));
  // TRANSLATORS: {0} the result of a chain released on no board.
  else if (sameExam && chainEnded) news = Fill(Tr("{0} hits no target."), {std::to_string(chainResult_)});
  return news;
}

// The lesson of an exam as it starts, in keys' terms and the pointer's, and each new line it shows.
std::string Announcer::LessonNews(const GameState& g) {
  if (!teaching_) return "";
  const Teaching& t = *teaching_;
  std::string lesson;
  if (t.lesson() == Lesson::Drag && !t.formula().empty())
    lesson = Fill(Tr(guide::kSayDragLesson), {std::to_string(t.target()), FormulaWords(t.formula()).value_or("")});
  else if (t.lesson() == Lesson::StepBack)
    lesson = Tr(guide::kSayStepBackLesson);
  std::string news;
  const std::string said = lesson.empty() ? "" : std::to_string(g.examSerial()) + " " + lesson;
  if (said != lesson_) {
    news = lesson;
    lessonLine_.clear();
  }
  lesson_ = said;
  const std::string line = Shown(t.caption->element) ? t.caption->text : "";
  if (!line.empty() && line != lessonLine_) {
    Add(news, Sentence(line));
    lessonLine_ = line;
  }
  return news;
}

std::string Announcer::Observe(const GameState& g) {
  const View view = ViewShown(g);
  const bool viewChanged = view.key != view_;
  view_ = view.key;
  std::string news;

  // A hint bought with the panel open; one shown as the panel opens is among its texts.
  const std::string hint = Shown(g.cheatFormul->element) ? Spoken(g.cheatFormul->text) : "";
  if (!viewChanged && !settling_ && !hint.empty() && hint != hint_) Add(news, Fill(Tr("Hint: {0}"), {Sentence(hint)}));
  hint_ = hint;

  const std::string chain = g.selectedNumberValues.empty() ? "" : ChainWords(g);
  Add(news, BoardNews(g, chain.empty() && !chain_.empty()));
  if (chain != chain_) Add(news, chain);
  Add(news, LessonNews(g));
  chain_ = chain;
  if (!chain.empty()) chainResult_ = g.result;

  // What became of a shared result card or a copied progress code ("Copied"), and that
  // progress is not being saved, each time the notice shows.
  Add(news, NoticeNews(g.shareNotice, shareNotice_));
  Add(news, NoticeNews(g.storageNotice, storageNotice_));
  Add(news, NoticeNews(transfer_->copyNotice, copyNoticeShown_));

  const int pi = world_->store->GetInt(keys::PiCount);
  // TRANSLATORS: {0} the pi balance, as it changes.
  if (started_ && pi != pi_) Add(news, Fill(TrN("Balance {0} pi.", "Balance {0} pi.", pi), {std::to_string(pi)}));
  pi_ = pi;
  started_ = true;

  const KeyFocus& focus = world_->focus;
  Element* focused = focus.shown() ? focus.focused()->element : nullptr;
  const std::string focusWords = focused ? ControlWords(g, *focused) : "";
  if (focused && (focused != focus_ || focusWords != focusWords_)) Add(news, focusWords);
  focus_ = focused;
  focusWords_ = focusWords;

  // What was just shown is dressed in the next frame (a panel's placeholders, its copy of a
  // target): it is read then, with all that waited for it.
  if (viewChanged) {
    Add(held_, news);
    settling_ = true;
    return "";
  }
  if (!settling_) return news;
  settling_ = false;
  std::string told = view.words;
  Add(told, held_);
  Add(told, news);
  held_.clear();
  return told;
}
