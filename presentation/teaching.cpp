// presentation/: the first run's lessons (see teaching.hpp).
#include "presentation/teaching.hpp"

#include <algorithm>
#include <cmath>

#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "presentation/guide_texts.hpp"
#include "presentation/miss_note.hpp"

namespace {

constexpr float kPressedScale = 1.35f;  // the fingertip comes down from this size, and lifts back to it

Vec2 At(const Element* e) { return e->WorldPosition().xy(); }

void PlaceAt(Element* e, Vec2 at) { e->SetWorldPosition(at); }

float Ease(float t) { return t * t * (3 - 2 * t); }
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// A step of the drag: back onto the button before the last takes the last out, any other adds one.
void Walk(std::vector<Element*>& chain, Element* next) {
  if (chain.size() >= 2 && chain[chain.size() - 2] == next)
    chain.pop_back();
  else
    chain.push_back(next);
}

const char* SignShown(Islem islem) {
  switch (islem) {
    case Islem::plus: return "+";
    case Islem::minus: return "\xE2\x88\x92";     // −
    case Islem::multiply: return "\xC3\x97";      // ×
    case Islem::divide: return "\xC3\xB7";        // ÷
  }
  return "";
}

void SetShown(Element* e, bool shown) {
  if (e->activeSelf() != shown) e->SetActive(shown);
}

}  // namespace

std::string Teaching::Reading(const std::vector<int>& numbers, const std::vector<Islem>& signs) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) {
      out += " " + std::to_string(numbers[i]);
      const std::vector<int> soFar(numbers.begin(), numbers.begin() + static_cast<long>(i) + 1);
      out += " = " + std::to_string(EvaluateChain(soFar, signs));
    } else {
      out += std::to_string(numbers[i]);
    }
    if (i < signs.size()) out += std::string(i > 0 ? ", " : " ") + SignShown(signs[i]);
  }
  return out;
}

std::string Teaching::Typed(const std::string& formula) {
  std::string out;
  for (char c : formula) {
    if (!out.empty()) out += ' ';
    out += c == 'X' ? '*' : c;
  }
  return out;
}

// What is shown follows the game's state before the dressing's step reads it (the running
// result's hint gives way to the lesson's line).
void Teaching::Present() {
  const GameState& g = *game;
  if (g.examStart && g.examSerial() != exam_) StartExam();
  // A lesson ends with its exam's last board, or when the player skips the lessons.
  const bool complete = !g.tabelas.empty() && g.solveCount == static_cast<int>(g.tabelas.size());
  if (complete || g.howToPlay == Lesson::Done) lesson_ = Lesson::Done;
  Follow();
  if (lesson_ == Lesson::Done || !g.gameUI->activeInHierarchy()) return Hide();
  Show();
}

// Where the parts stand, once the dressing has laid the exam out, and the ghost's frame.
void Teaching::LateUpdate() {
  const GameState& g = *game;
  PlaceAt(caption->element, At(g.resultText->element));
  PlaceAt(reading->element, At(g.resultUnderline->element));
  // The reading stands for the result's underline, which makes room for it.
  if (reading->element->activeSelf()) g.resultUnderline->element->fx.alpha = 0;
  StepGhost(ghostShown_);
}

void Teaching::StartExam() {
  exam_ = game->examSerial();
  lesson_ = game->howToPlay;
  built_ = tapped_ = steppedBack_ = false;
  held_ = 0;
  ghostShown_ = ghostRunning_ = false;
  PlanGhost();
}

void Teaching::Follow() {
  const InputState& input = element->world()->input();
  if (input.pointerDown) keys_ = false;
  for (Key key : input.keys)
    if (key != Key::Back) keys_ = true;
  const size_t held = game->selectedConnectLines.size();
  if (held >= 2) {
    built_ = true;
    tapped_ = false;
  }
  if (held_ == 1 && held == 0) tapped_ = true;
  if (held > 0 && held < held_) steppedBack_ = true;
  held_ = held;
}

// The ghost solves the open board of fewest operations; in the step-back lesson it takes its
// first three buttons and steps back off the third.
void Teaching::PlanGhost() {
  path_.clear();
  formula_.clear();
  const Tabela* easiest = nullptr;
  for (const Tabela* t : game->tabelas)
    if (!t->solved && (!easiest || t->signCount < easiest->signCount)) easiest = t;
  if (!easiest) return;
  std::vector<::ConnectLine*> spelt = ButtonsSpelling(*game, easiest->formul);
  if (spelt.size() < 3) return;
  target_ = easiest->score;
  formula_ = easiest->formul;
  if (lesson_ == Lesson::StepBack) spelt = {spelt[0], spelt[1], spelt[2], spelt[1]};
  for (::ConnectLine* b : spelt) path_.push_back(b->element);
}

void Teaching::Show() {
  const GameState& g = *game;
  const bool held = !g.selectedConnectLines.empty();
  const bool revealed = !path_.empty() && std::all_of(path_.begin(), path_.end(), [](Element* b) {
    return b->activeInHierarchy();
  });
  const bool quiet = g.examStart && revealed && !held && !miss->showing();

  std::string words;
  if (lesson_ == Lesson::Drag && tapped_)
    words = texts::Tr(keys_ ? guide::kTypeOnThenEnter : guide::kHoldAndDrag);
  else if (lesson_ == Lesson::Drag && keys_ && !built_ && !formula_.empty())
    words = guide::Fill(texts::Tr(guide::kTypeThenEnter), {Typed(formula_)});
  else if (lesson_ == Lesson::StepBack && !steppedBack_)
    words = texts::Tr(keys_ ? guide::kBackspaceTakesOut : guide::kMoveBack);
  caption->text = words;
  SetShown(caption->element, quiet && !words.empty());
  reading->text = held ? Reading(g.selectedNumberValues, g.selectedSigns) : "";
  SetShown(reading->element, held);
  SetShown(skip, g.examStart);
  ghostShown_ = quiet && !built_ && !g.touched;
}

void Teaching::StepGhost(bool shown) {
  const World& world = *element->world();
  if (shown && !ghostRunning_) ghostStart_ = world.time();
  ghostRunning_ = shown;
  if (!shown) return RestGhost();
  const bool calm = world.reducedMotion;
  const size_t hops = path_.size() - 1;
  const float cycle = kPress + static_cast<float>(hops) * kHop + kHold + kLift + kPause;
  // From the game's clock, so that the frame's presentation, run again, draws the same.
  float t = std::fmod(static_cast<float>(world.time() - ghostStart_), cycle);

  std::vector<Element*> chain{path_[0]};
  Vec2 at = At(path_[0]);
  std::vector<Vec2> drawn;  // the trail: the chain's buttons, then the fingertip on its way
  float alpha = 1, scale = 1, trailAlpha = 1;
  if (t < kPress) {
    const float k = t / kPress;
    alpha = calm ? k : std::min(1.0f, 2 * k);
    scale = calm ? 1 : kPressedScale + (1 - kPressedScale) * Ease(k);
    trailAlpha = 0;
  } else {
    t -= kPress;
    size_t hop = 0;
    for (; hop < hops && t >= kHop; ++hop, t -= kHop) Walk(chain, path_[hop + 1]);
    if (hop < hops) {
      const float k = t / kHop;
      Element* next = path_[hop + 1];
      const bool back = chain.size() >= 2 && chain[chain.size() - 2] == next;
      if (calm) {
        // No glide: the fingertip fades out on one button and in on the next.
        if (k >= 0.5f) Walk(chain, next);
        at = At(chain.back());
        alpha = std::fabs(2 * k - 1);
      } else {
        at = Lerp(At(path_[hop]), At(next), Ease(k));
        if (back) chain.pop_back();
      }
    } else {
      at = At(chain.back());
      if (t >= kHold) {
        const float k = std::min(1.0f, (t - kHold) / kLift);
        alpha = trailAlpha = 1 - k;
        if (!calm) scale = 1 + (kPressedScale - 1) * k;
      }
    }
  }
  for (Element* b : chain) drawn.push_back(At(b));
  if (drawn.back().x != at.x || drawn.back().y != at.y) drawn.push_back(at);

  SetShown(finger, alpha > 0);
  PlaceAt(finger, at);
  finger->fx.alpha = alpha;
  finger->localScale = {scale, scale, 1};
  Line& line = *trail->Get<Line>();
  line.points.clear();
  for (Vec2 p : drawn) line.points.push_back({p.x, p.y, 0});
  SetShown(trail, trailAlpha > 0 && drawn.size() >= 2);
  trail->fx.alpha = trailAlpha;
}

// Put away where the result stands, so that no layout's earlier place stays with it.
void Teaching::RestGhost() {
  SetShown(finger, false);
  SetShown(trail, false);
  PlaceAt(finger, At(game->resultText->element));
  finger->localScale = {1, 1, 1};
}

void Teaching::Hide() {
  for (Element* e : {caption->element, reading->element, skip}) SetShown(e, false);
  ghostShown_ = false;
}
