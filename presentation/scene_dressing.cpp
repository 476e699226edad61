// presentation/: the per-frame presentation of the scene (see scene_dressing.hpp).
#include "presentation/scene_dressing.hpp"

#include <algorithm>
#include <vector>

#include "content/theme.hpp"
#include "content/tweens.hpp"
#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"
#include "rules/limits.hpp"

using namespace theme;

namespace {

// Puts an element at its resting screen position. A shake's pulse scales the element's parent
// and, through it, this position too: the element pulses with everything else.
void MoveTo(Element* e, Vec2 screen) { e->SetLayoutPosition(screen); }

// The centres of n buttons in a row about x.
std::vector<float> RowXs(float x, int n, float step) {
  std::vector<float> xs;
  for (int i = 0; i < n; ++i) xs.push_back(x + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * step);
  return xs;
}

void ShowDots(Element& mark, int count, Color color) {
  for (size_t i = 0; i < mark.childCount(); ++i) {
    Element* dot = mark.child(i);
    dot->SetActive(static_cast<int>(i) < count);
    dot->Get<Image>()->color = color;
  }
}

// The solved ring keeps the target: the tick and the value stand centred together in it.
void ShowSolvedTarget(SceneDressing::BoardMark& m) {
  const Label& target = *m.board->scoreText;
  Label& value = *m.solvedValue;
  value.text = target.text;
  value.color = target.color;
  m.tick->Get<Image>()->color = target.color;
  value.fontSize = FitStep(value.text, value.element->size.x - kSolvedTick - kSolvedTickGap, kTypeBody, true);
  // The estimate runs wide; the value drawn is about a tenth narrower.
  const float valueW = EstimateTextWidth(value.text, value.fontSize, true) * 0.9f;
  const float left = -(kSolvedTick + kSolvedTickGap + valueW) / 2;
  m.tick->localPosition.x = left + kSolvedTick / 2;
  value.element->localPosition.x = left + kSolvedTick + kSolvedTickGap + valueW / 2;
}

// The dots of the operation count, the target as large as its box allows, and a card that
// takes on the board's colour once it is solved.
void UpdateBoard(SceneDressing::BoardMark& m) {
  const Tabela& t = *m.board;
  Color c = t.scoreText->color;
  for (Element* mark : m.marks) ShowDots(*mark, t.signCount, c);
  t.scoreText->fontSize = FitStep(t.scoreText->text, kBoardW - 22, kTypeTitle, true);
  m.card->color = t.solved ? Mix(kSurface, c, 0.14f) : kSurface;
  ShowSolvedTarget(m);
}

// The icon takes the label's colour and a slash crosses it while off, wherever the toggle stands.
void UpdateToggle(SceneDressing::Toggle& t) {
  t.icon->color = t.label->color;
  t.slash->SetActive(t.label->color == t.off);
  const Vec3 c = t.slash->WorldPosition();
  constexpr float kReach = 24;
  t.slash->Get<Line>()->points = {{c.x - kReach, c.y - kReach, 0}, {c.x + kReach, c.y + kReach, 0}};
}

// The socket of a spare slot lies under the used button it shares a place with; while that
// button is shown it covers the socket, even while the button is translucent.
void PlaceButtons(const std::vector<Element*>& buttons, const std::vector<Element*>& dots,
                         const std::vector<Vec2>& places, size_t used) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    MoveTo(buttons[i], places[i]);
    MoveTo(dots[i], places[i]);
    const bool covered = i >= used && used > 0 && buttons[i % used]->activeSelf();
    dots[i]->fx.alpha = covered ? 0 : 1;
  }
}

std::vector<Element*> ShownChildren(const Element& e) {
  std::vector<Element*> shown;
  for (size_t i = 0; i < e.childCount(); ++i)
    if (e.child(i)->activeSelf()) shown.push_back(e.child(i));
  return shown;
}

void UpdateSchoolName(SceneDressing::SchoolName& n) {
  const bool locked = n.button->school && !n.button->school->unlocked;
  const Label* name = n.name->Get<Label>();
  n.copy->element->SetActive(n.button->element->activeInHierarchy());
  n.copy->text = name->text;
  n.copy->color = Mix(name->color, kText, 0.35f);
  n.lock->SetActive(locked);
  const float x = n.x + (locked ? n.lockShift : 0);
  n.name->localPosition.x = x - n.name->parent()->LayoutPosition().x;
  n.copy->element->localPosition.x = x - n.copy->element->parent()->LayoutPosition().x;
}

bool Closing(const Element& e) {
  const auto* fade = e.Get<ClosingFade>();
  return fade && fade->Running();
}

// Hidden, the element waits transparent, so that the frame it is shown in does not flash it
// at full size before its "In" tween starts on the next frame; while its closing fade runs it
// keeps the look it closed with.
void UpdatePop(SceneDressing::Pop& p) {
  bool shown = p.watched->activeSelf();
  if (shown && !p.shown) FireTrigger(p.animated, p.trigger);
  if (!shown && !Closing(*p.watched)) p.animated->fx.alpha = 0;
  p.shown = shown;
}

// A ring that rings nothing is hidden where it was built, at no size, so that its place never
// depends on what it ringed last.
void PutAway(Element* ring) {
  ring->SetActive(false);
  ring->localPosition = {};
  ring->size = {};
}

// The corner radius that a control is drawn with at `drawn`: round, a pill or a card.
float CornerOf(const Element& control, Rect drawn) {
  const float half = std::min(drawn.w, drawn.h) / 2;
  const Image* face = control.Get<Image>();
  if (control.hitShape == HitShape::Circle || (face && face->shape == Shape::Circle)) return half;
  if (!face || face->shape != Shape::RoundedRect || control.size.x <= 0) return 0;
  return std::min(half, face->cornerRadius * drawn.w / control.size.x);
}

}  // namespace

SlotPlaces PlaceSlots(const Layout& l, int numbers, int signs) {
  SlotPlaces p{{}, {}, l.numberRowTopY};
  const bool full = numbers == 0;  // no exam yet: every slot in its own place
  const int n = full ? kNumberSlots : std::min(numbers, kNumberSlots);
  const int s = full ? kSignSlots : std::min(std::max(signs, 1), kSignSlots);
  std::vector<Vec2> used;
  float signY = l.signRowY;
  if (n <= 3) {
    for (float x : RowXs(l.buttonsX, n, l.numberStep)) used.push_back({x, l.shortNumberRowY});
    signY = l.shortSignRowY;
    p.topRowY = l.shortNumberRowY;
  } else {
    const int top = (n + 1) / 2;
    for (float x : RowXs(l.buttonsX, top, l.numberStep)) used.push_back({x, l.numberRowTopY});
    for (float x : RowXs(l.buttonsX, n - top, l.numberStep)) used.push_back({x, l.numberRowBottomY});
  }
  for (int i = 0; i < kNumberSlots; ++i) p.numbers.push_back(used[static_cast<size_t>(i % n)]);
  std::vector<float> signXs = RowXs(l.buttonsX, s, l.signStep);
  for (int i = 0; i < kSignSlots; ++i) p.signs.push_back({signXs[static_cast<size_t>(i % s)], signY});
  return p;
}

void SceneDressing::Present() {
  LayOutGame();
  for (auto& m : marks) UpdateBoard(m);
  for (auto& t : toggles) UpdateToggle(t);
  for (auto& n : schoolNames) UpdateSchoolName(n);
  for (auto& p : pops) UpdatePop(p);
  for (auto& p : placeholders)
    p.placeholder->SetActive(std::none_of(p.shownWhenHidden.begin(), p.shownWhenHidden.end(),
                                          [](Element* e) { return e->activeSelf(); }));
  for (auto& f : followers) f.follower->SetActive(f.watched->activeSelf());
  for (auto& f : fitted) f.label->fontSize = FitStep(f.label->text, f.width, f.maximum, f.label->bold);
  for (auto& t : tints) {
    Color c = Mix(*t.from, Color{1, 1, 1, t.from->a}, t.lighten);
    *t.to = t.alpha < 0 ? c : c.WithAlpha(t.alpha);
  }
  UpdateHintTarget();
  UpdateResultHint();
  UpdateChainMarks();
}

// Beyond their colours: the chosen challenge button is outlined, the buttons of the chain wear a
// full ring.
void SceneDressing::UpdateChainMarks() {
  for (auto& m : chosenMarks) {
    m.outline->SetActive(m.button->alpha >= 1);
    m.outline->Get<Image>()->color = m.button->element->child(0)->Get<Label>()->color;
  }
  const auto& chain = game->selectedConnectLines;
  for (auto& r : rims) {
    const bool inChain =
        std::any_of(chain.begin(), chain.end(), [&](const ::ConnectLine* c) { return c->element == r.button; });
    r.ring->color = inChain ? kText : kRim;
    r.ring->thickness = inChain ? kChainRimWidth : kRimWidth;
  }
}

void SceneDressing::TakeLayout(const SceneDressing& built) {
  layout = built.layout;
  for (size_t i = 0; i < schoolNames.size() && i < built.schoolNames.size(); ++i) schoolNames[i].x = built.schoolNames[i].x;
}

// The rows' boards, the buttons and the running result, laid out for the exam's counts.
void SceneDressing::LayOutGame() {
  const size_t numbers = game->usedNumbers.size(), signs = game->usedSigns.size();
  const SlotPlaces places = PlaceSlots(layout, static_cast<int>(numbers), static_cast<int>(signs));
  PlaceButtons(gameParts.numberButtons, gameParts.numberDots, places.numbers, numbers);
  PlaceButtons(gameParts.signButtons, gameParts.signDots, places.signs, signs);
  const float resultY = places.topRowY - kResultAboveButtons;
  const float x = layout.buttonsX;
  MoveTo(gameParts.result, {x, resultY});
  MoveTo(gameParts.resultUnderline, {x, resultY + kResultUnderlineBelow});
  MoveTo(gameParts.resultSign, {layout.resultSignX, resultY});
  MoveTo(gameParts.resultHint, {x, resultY});
  LayOutBoards(resultY);
}

// The shown rows stand as one block between the header and the running result, their shown
// boards centred, all as large as the widest row and the number of rows allow. The block
// never reaches down to the card of the exam's end.
void SceneDressing::LayOutBoards(float resultY) {
  std::vector<Element*> rows;
  size_t widest = 1;
  for (Element* row : gameParts.rows)
    if (row->activeSelf()) {
      rows.push_back(row);
      widest = std::max(widest, ShownChildren(*row).size());
    }
  if (rows.empty()) return;
  const Layout& l = layout;
  const float n = static_cast<float>(rows.size()), areaH = l.boardsBottom - l.boardsTop;
  const float fitW = (l.boardsW - 2 * kBoardMargin + kBoardGap) / (static_cast<float>(widest) * (kBoardW + kBoardGap));
  const float fitH = (areaH + kRowGap) / (n * (kBoardH + kRowGap));
  const float scale = std::min({kMaxBoardScale, fitW, fitH});
  const float step = (kBoardH + kRowGap) * scale, blockH = n * step - kRowGap * scale;
  const float bottom = std::max(l.boardsBottom, resultY - kBoardsAboveResult);
  const float blockTop = std::min(l.boardsTop + (bottom - l.boardsTop - blockH) / 2, l.boardsLowest - blockH);
  for (size_t r = 0; r < rows.size(); ++r) {
    MoveTo(rows[r], {l.boardsX, blockTop + kBoardH * scale / 2 + step * static_cast<float>(r)});
    std::vector<Element*> shown = ShownChildren(*rows[r]);
    for (size_t i = 0; i < shown.size(); ++i) {
      float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * (kBoardW + kBoardGap) * scale;
      shown[i]->localPosition = {x, 0, 0};
      shown[i]->localScale = {scale, scale, 1};
    }
  }
}

// The hint panel names the target it sells a hint for.
void SceneDressing::UpdateHintTarget() {
  if (!hintTarget.value || !game->cheatTabela) return;
  const Tabela& t = *game->cheatTabela;
  hintTarget.value->text = t.scoreText->text;
  hintTarget.value->color = t.scoreText->color;
  hintTarget.value->fontSize = FitStep(t.scoreText->text, 130, kTypeTitle, true);
  ShowDots(*hintTarget.mark, t.signCount, t.scoreText->color);
}

void SceneDressing::LateUpdate() {
  FadeResultHint();
  UpdateFocusRing();
  UpdateMatchRing();
}

void SceneDressing::UpdateFocusRing() {
  const KeyFocus& focus = element->world()->focus;
  if (!focus.shown()) return PutAway(focusRing);
  focusRing->SetActive(true);
  const Element& control = *focus.focused()->element;
  const Rect drawn = control.DrawnRect();
  const float grow = kFocusRingGap + kFocusRingWidth;
  Image& outline = *focusRing->Get<Image>();
  outline.cornerRadius = CornerOf(control, drawn) + grow;
  focusRing->size = {drawn.w + 2 * grow, drawn.h + 2 * grow};
  MoveTo(focusRing, drawn.Center());
}

// Around the board that the running result matches, while the chain is held, in its colour.
void SceneDressing::UpdateMatchRing() {
  const int i = game->solvedTabelaInd;
  const bool matching = !game->selectedNumberValues.empty() && i >= 0 && i < static_cast<int>(game->tabelas.size()) &&
                        !game->tabelas[static_cast<size_t>(i)]->solved;
  if (!matching) return PutAway(matchRing);
  matchRing->SetActive(true);
  const Tabela& board = *game->tabelas[static_cast<size_t>(i)];
  const Rect drawn = board.element->DrawnRect();
  Image& outline = *matchRing->Get<Image>();
  outline.color = board.scoreText->color;
  outline.cornerRadius = CornerOf(*board.element, drawn);
  matchRing->size = {drawn.w, drawn.h};
  MoveTo(matchRing, drawn.Center());
}

// While an exam is played and nothing is chained, a quiet line says what to do.
void SceneDressing::UpdateResultHint() {
  const bool playing = std::any_of(gameParts.numberButtons.begin(), gameParts.numberButtons.end(),
                                   [](Element* b) { return b->activeSelf(); });
  const bool shown = playing && !gameParts.praise->activeSelf() &&
                     std::none_of(gameParts.overHint.begin(), gameParts.overHint.end(),
                                  [](Element* e) { return e->activeSelf(); });
  gameParts.resultHint->SetActive(shown);
}

// The hint gives way as the running result fades in, where the frame's tweens left it.
void SceneDressing::FadeResultHint() {
  gameParts.resultHint->fx.alpha = std::clamp(1 - 3 * gameParts.result->fx.alpha, 0.0f, 1.0f);
}
