// presentation/: what a release that hits no board shows (see miss_note.hpp).
#include "presentation/miss_note.hpp"

#include <algorithm>
#include <cmath>

#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "presentation/guide_texts.hpp"

namespace {

constexpr float kShakeReach = 14;     // logical pixels either way
constexpr float kShakeHertz = 11;
constexpr float kReasonFadeIn = 0.1f;

void PlaceAt(Element* e, Vec3 at) { e->SetWorldPosition(at.xy()); }

float Fading(float age) { return std::clamp(1 - (age - MissNote::kFadeFrom) / (MissNote::kSeconds - MissNote::kFadeFrom), 0.0f, 1.0f); }

float EaseInOut(float t) { return t * t * (3 - 2 * t); }

}  // namespace

std::string MissNote::Reason(int value, size_t numbers, const std::vector<int>& solvedTargets) {
  if (numbers < 2) return texts::Tr(guide::kHoldAndDrag);
  const bool solved = std::find(solvedTargets.begin(), solvedTargets.end(), value) != solvedTargets.end();
  return guide::Fill(texts::Tr(solved ? guide::kAlreadySolved : guide::kNoBoardIs), {std::to_string(value)});
}

// What is shown follows the game's state before the dressing's step reads it (the running
// result's hint gives way to the miss).
void MissNote::Present() {
  const GameState& g = *game;
  const bool sameExam = g.examSerial() == exam_;
  const bool heldChain = !heldLinks_.empty() || heldNumbers_ > 0;
  const bool released = sameExam && heldChain && g.selectedConnectLines.empty() && g.solveCount == solves_;
  exam_ = g.examSerial();
  solves_ = g.solveCount;
  // A new chain, a new exam or another screen ends what is being told at once.
  const bool interrupted = !g.selectedConnectLines.empty() || !sameExam || !g.gameUI->activeInHierarchy();
  if (showing() && (interrupted || Age() >= kSeconds)) End();
  if (released) Begin();
  Note();
}

// Where the result stands, whether a miss is told or not, so that its parts never keep a place
// that an earlier layout gave them; and the frame's look of what is told.
void MissNote::LateUpdate() {
  PlaceAt(value->element, result->WorldPosition());
  PlaceAt(reason->element, underline->WorldPosition());
  if (showing()) Step();
}

// From the game's clock, so that the frame's presentation, run again, draws the same.
float MissNote::Age() const { return static_cast<float>(element->world()->time() - began_); }

void MissNote::Note() {
  heldLinks_.clear();
  heldNumbers_ = game->selectedNumberValues.size();
  heldResult_ = game->result;
  for (const ::ConnectLine* b : game->selectedConnectLines) {
    const Line& line = *b->line;
    if (line.points.size() == 2) heldLinks_.push_back({line.points[0], line.points[1]});
  }
}

void MissNote::Begin() {
  std::vector<int> solvedTargets;
  for (const Tabela* t : game->tabelas)
    if (t->solved) solvedTargets.push_back(t->score);
  value->text = std::to_string(heldResult_);
  value->fontSize = result->Get<Label>()->fontSize;
  reason->text = Reason(heldResult_, heldNumbers_, solvedTargets);
  for (size_t i = 0; i < links.size(); ++i) {
    const bool used = i < heldLinks_.size();
    links[i]->SetActive(used);
    if (used) links[i]->Get<Line>()->points = {heldLinks_[i].from, heldLinks_[i].to};
  }
  group->SetActive(true);
  began_ = element->world()->time();
}

void MissNote::Step() {
  const bool calm = element->world()->reducedMotion;
  const float age = Age();

  const float shake = calm || age >= kShakeSeconds
                          ? 0
                          : kShakeReach * std::sin(2 * 3.14159265f * kShakeHertz * age) * (1 - age / kShakeSeconds);
  value->element->localPosition.x += shake;
  value->element->fx.alpha = Fading(age);
  reason->element->fx.alpha = std::min(Fading(age), calm ? 1 : std::clamp(age / kReasonFadeIn, 0.0f, 1.0f));
  // Pulling back: each link shrinks into the button it leaves from; calm, it fades where it lies.
  const float pulled = EaseInOut(std::clamp(age / kPullSeconds, 0.0f, 1.0f));
  for (Element* link : links) {
    link->fx.reveal = calm ? 1 : 1 - pulled;
    link->fx.alpha = calm ? 1 - pulled : 1;
  }
  // The result and its underline fade on their own at the release; the value in the warning
  // colour stands for the one, the reason for the other.
  result->fx.alpha = 0;
  underline->fx.alpha = 0;
}

void MissNote::End() {
  group->SetActive(false);
  for (Element* link : links) link->SetActive(false);
  value->element->fx = Effects{};
  reason->element->fx = Effects{};
}
