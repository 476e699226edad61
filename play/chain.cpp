// Building the chain under the finger: the buttons, the per-frame pointer handling, growing and
// shrinking the chain, which buttons may be touched next, and matching the chain to the boards.
#include <algorithm>
#include <cassert>
#include <optional>

#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "play/connect_line.hpp"
#include "play/time_counter.hpp"
#include "platform/world.hpp"

namespace {
constexpr float kLineWidth = 0.07f;
constexpr float kDimmedAlpha = 0.5f;

// A fresh pair of points sits on the button itself, so nothing is drawn until the line is aimed.
void ShowLine(Line& line, const Element& button) {
  line.SetPointCount(2);
  Vec3 at = button.WorldPosition();
  line.points[0] = at;
  line.points[1] = at;
}

void SetUsable(::ConnectLine& button, bool usable) {
  button.alphaGroup->alpha = usable ? 1.0f : kDimmedAlpha;
  button.hitArea->enabled = usable;
}

void ShowSignIcon(Element& resultSign, Islem islem) {
  for (size_t i = 0; i < resultSign.childCount(); ++i) resultSign.child(i)->SetActive(false);
  resultSign.child(static_cast<size_t>(islem))->SetActive(true);
}

Color FreeFace(const GamePlayManager& gm, const ::ConnectLine& button) {
  return button.number ? gm.numberColor : gm.signColors[static_cast<size_t>(button.islem)];
}

// Every used button as an exam starts: numbers usable, signs dimmed and untouchable, no lines.
void RestoreStartingLook(GamePlayManager& gm) {
  for (size_t i = 0; i < gm.usedNumbers.size(); ++i) {
    ::ConnectLine& b = *gm.numberBtns[i];
    b.line->SetPointCount(0);
    b.image->color = gm.numberColor;
    SetUsable(b, true);
  }
  for (size_t i = 0; i < gm.usedSigns.size(); ++i) {
    ::ConnectLine& b = *gm.signBtns[i];
    b.line->SetPointCount(0);
    b.image->color = gm.signColors[static_cast<size_t>(b.islem)];
    SetUsable(b, false);
  }
}

void ClearChain(GamePlayManager& gm) {
  gm.selectedConnectLines.clear();
  gm.selectedNumberValues.clear();
  gm.selectedSigns.clear();
  gm.selectedInd = 0;
}

bool InChain(const GamePlayManager& gm, const ::ConnectLine* button) {
  const auto& chain = gm.selectedConnectLines;
  return std::find(chain.begin(), chain.end(), button) != chain.end();
}

// The release: every used button back to its starting look, then the solve or the fail.
void ReleaseChain(GamePlayManager& gm) {
  if (gm.selectedConnectLines.empty()) return;
  RestoreStartingLook(gm);
  if (gm.solvedTabelaInd == -1)
    gm.Fail();
  else
    gm.Success();
  ClearChain(gm);
}

std::optional<Islem> IslemOfKey(Key key) {
  switch (key) {
    case Key::Plus: return Islem::plus;
    case Key::Minus: return Islem::minus;
    case Key::Multiply: return Islem::multiply;
    case Key::Divide: return Islem::divide;
    default: return std::nullopt;
  }
}

// The leftmost used button, out of the chain, that the key names: a digit key a number button
// showing that digit, a sign key a sign button of that operation.
::ConnectLine* FreeButtonFor(const GamePlayManager& gm, Key key) {
  std::optional<int> digit = DigitOf(key);
  std::optional<Islem> islem = IslemOfKey(key);
  auto names = [&](const ::ConnectLine* b) {
    return b->number ? digit && b->numberValue == *digit : islem && b->islem == *islem;
  };
  ::ConnectLine* found = nullptr;
  auto consider = [&](const std::vector<::ConnectLine*>& buttons, size_t used) {
    for (size_t i = 0; i < used; ++i) {
      ::ConnectLine* b = buttons[i];
      Vec3 at = b->element->WorldPosition();
      if (!names(b) || InChain(gm, b)) continue;
      Vec3 best = found ? found->element->WorldPosition() : at;
      if (!found || at.x < best.x || (at.x == best.x && at.y < best.y)) found = b;
    }
  };
  if (digit) consider(gm.numberBtns, gm.usedNumbers.size());
  if (islem) consider(gm.signBtns, gm.usedSigns.size());
  return found;
}

// A key stands for a finger resting on its button for a moment: the press is held just while the
// button's own hit-area step runs, so a key meets every rule that a drag meets, and a hovering
// mouse never joins the chain in between.
void ReachByKey(GamePlayManager& gm, World& world, ::ConnectLine& button) {
  bool held = gm.touched;
  gm.touched = true;
  world.ReachHitArea(*button.hitArea);
  gm.touched = held;
}

// Digits and signs take a free button, Backspace steps back one button, Enter and Space
// release. A key that the chain cannot use is left for the focus.
void ChainKeys(GamePlayManager& gm, World& world) {
  for (Key key : world.input().keys) {
    if (!gm.examStart) return;  // the last solve ended the exam
    auto& chain = gm.selectedConnectLines;
    if (::ConnectLine* b = FreeButtonFor(gm, key)) {
      if (world.TakeKey(key)) ReachByKey(gm, world, *b);
    } else if (key == Key::Backspace && chain.size() >= 2) {
      if (world.TakeKey(key)) ReachByKey(gm, world, *chain[gm.selectedInd - 1]);
    } else if ((key == Key::Enter || key == Key::Space) && !chain.empty() &&
               world.CanReach(*chain.back()->hitArea)) {
      if (world.TakeKey(key)) ReleaseChain(gm);
    }
  }
}
}  // namespace

std::vector<::ConnectLine*> ButtonsSpelling(const GameState& gm, const std::string& formula) {
  if (!EvaluateFormula(formula)) return {};
  std::vector<::ConnectLine*> spelt;
  for (size_t pos = 0; pos < formula.size(); ++pos) {
    const bool number = pos % 2 == 0;
    const auto& buttons = number ? gm.numberBtns : gm.signBtns;
    const size_t used = number ? gm.usedNumbers.size() : gm.usedSigns.size();
    ::ConnectLine* found = nullptr;
    for (size_t i = 0; i < used && !found; ++i) {
      ::ConnectLine* b = buttons[i];
      const bool names = number ? b->numberValue == formula[pos] - '0' : b->islem == IslemFromChar(formula[pos]);
      if (names && std::find(spelt.begin(), spelt.end(), b) == spelt.end()) found = b;
    }
    if (!found) return {};
    spelt.push_back(found);
  }
  return spelt;
}

void ConnectLine::Awake(GamePlayManager& controller) {
  gamePlayManager = &controller;
  line = element->Get<Line>();
  alphaGroup = element->Get<AlphaGroup>();
  hitArea = element->Get<HitArea>();
  image = element->Get<Image>();
  numberText = element->GetInChildren<Label>();
  SUMTRAIL_CHECK(line && alphaGroup && hitArea && image && numberText, "a chain button has its line, group, hit area, image and text");
  ShowLine(*line, *element);
  line->widthMultiplier = kLineWidth;
  line->startColor = controller.lineColor;
  line->endColor = controller.lineColor;
  image->color = FreeFace(controller, *this);
}

void GamePlayManager::Update() {
  if (!examStart) return;
  World& world = *element->world();
  const InputState& input = world.input();
  // The shortcut belongs to the game screen: on the menu it would take up a saved exam unseen.
  if (input.KeyDown(Key::A) && gameUI->activeInHierarchy()) {
    // A chain held into the new exam would carry values that its buttons no longer show.
    if (!selectedConnectLines.empty()) {
      RestoreStartingLook(*this);
      ResetResult();
      ClearChain(*this);
    }
    GenerateLevel();
  }
  if (gameUI->activeInHierarchy()) ChainKeys(*this, world);

  if (input.pointerDown) {
    touched = true;
    return;
  }
  if (input.pointerUp) {
    touched = false;
    ReleaseChain(*this);
    return;
  }
  if (selectedConnectLines.empty()) return;
  // Each link joins its buttons where they stand now (a turned screen moves them), whether the
  // chain was dragged or typed; the last button's line follows a finger, or rests on its button.
  for (size_t i = 0; i + 1 < selectedConnectLines.size(); ++i) {
    selectedConnectLines[i]->line->points[0] = selectedConnectLines[i]->element->WorldPosition();
    selectedConnectLines[i]->line->points[1] = selectedConnectLines[i + 1]->element->WorldPosition();
  }
  ::ConnectLine& last = *selectedConnectLines[selectedInd];
  const Vec3 from = last.element->WorldPosition();
  last.line->points[0] = from;
  last.line->points[1] = touched ? input.ScreenToWorld(from.z) : from;
}

void GamePlayManager::ConnectLine(::ConnectLine* b) {
  assert(b);
  if (!touched) return;

  if (selectedConnectLines.size() >= 2 && b == selectedConnectLines[selectedInd - 1]) {
    makeNoise->PlaySFX(Effect::DoReR, selectedInd);
    ::ConnectLine& removed = *selectedConnectLines.back();
    removed.line->SetPointCount(0);
    removed.image->color = FreeFace(*this, removed);
    selectedConnectLines.pop_back();
    if (b->number) {
      selectedSigns.pop_back();
      FireTrigger(resultSign, "Disapare");
    } else {
      selectedNumberValues.pop_back();
      CalculateResult();
      ShowSignIcon(*resultSign, b->islem);
      FireTrigger(resultSign, "Highlight");
    }
    --selectedInd;
  } else if (InChain(*this, b)) {
    return;
  } else {
    // The melody index is taken before the chain grows: the first two buttons both play 0.
    makeNoise->PlaySFX(Effect::DoRe, selectedInd);
    if (!timeCounter->startTimer) timeCounter->Start();
    selectedConnectLines.push_back(b);
    ShowLine(*b->line, *b->element);
    b->image->color = lineColor;
    if (selectedConnectLines.size() >= 2) {
      selectedConnectLines[selectedInd]->line->points[1] = b->element->WorldPosition();
      ++selectedInd;
    }
    if (b->number) {
      selectedNumberValues.push_back(b->numberValue);
      CalculateResult();
      FireTrigger(resultSign, "Disapare");
    } else {
      selectedSigns.push_back(b->islem);
      ShowSignIcon(*resultSign, b->islem);
      FireTrigger(resultSign, "Highlight");
    }
  }
  SetButtonsActivate(b);
}

void GamePlayManager::SetButtonsActivate(::ConnectLine* b) {
  const ::ConnectLine* last = selectedConnectLines[selectedInd];
  if (last->number) {
    for (size_t i = 0; i < usedNumbers.size(); ++i)
      if (!InChain(*this, numberBtns[i])) SetUsable(*numberBtns[i], false);
    for (size_t i = 0; i < usedSigns.size(); ++i) SetUsable(*signBtns[i], true);
  } else {
    for (size_t i = 0; i < usedSigns.size(); ++i)
      if (!InChain(*this, signBtns[i])) SetUsable(*signBtns[i], false);
    for (size_t i = 0; i < usedNumbers.size(); ++i) SetUsable(*numberBtns[i], true);
    if (b->islem == Islem::divide) {
      for (size_t i = 0; i < usedNumbers.size(); ++i) {
        ::ConnectLine* n = numberBtns[i];
        if (!InChain(*this, n) && !DividesExactly(result, n->numberValue)) SetUsable(*n, false);
      }
    }
  }
  // Only the last two chain buttons stay reachable, so a drag steps back one button at a time.
  if (selectedConnectLines.size() >= 3)
    for (size_t i = 0; i + 2 < selectedConnectLines.size(); ++i) selectedConnectLines[i]->hitArea->enabled = false;
}

void GamePlayManager::CalculateResult() {
  result = EvaluateChain(selectedNumberValues, selectedSigns);
  resultText->text = std::to_string(result);
  if (selectedNumberValues.size() == 1) FireTrigger(resultUnderline, "LineIn");
  resultText->color = resultTextColor;
  resultUnderline->color = resultTextColor;

  // A one-number chain never matches; among equal targets the last board in `tabelas` wins.
  solvedTabelaInd = -1;
  if (selectedNumberValues.size() >= 2)
    for (size_t i = 0; i < tabelas.size(); ++i)
      if (tabelas[i]->score == result && !tabelas[i]->solved) solvedTabelaInd = static_cast<int>(i);

  if (solvedTabelaInd != -1) {
    Tabela* matched = tabelas[solvedTabelaInd];
    for (Tabela* t : tabelas)
      if (t != matched) FireTrigger(t->scoreText, "Default");
    Color c = islemColors[matched->signCount - 1];
    resultText->color = c;
    resultUnderline->color = c;
    FireTrigger(resultText, "Blink");
    FireTrigger(matched->scoreText, "Blink");
  } else {
    FireTrigger(resultText, "Highlight");
    for (Tabela* t : tabelas) FireTrigger(t->scoreText, "Default");
  }
}

void GamePlayManager::Fail() {
  makeNoise->PlaySFX(Effect::Fail);
  ResetResult();
  for (Tabela* t : tabelas) FireTrigger(t->scoreText, "Default");
}

void GamePlayManager::ResetResult() {
  result = 0;
  FireTrigger(resultText, "Disapare");
  FireTrigger(resultUnderline, "LineOut");
  FireTrigger(resultSign, "Disapare");
}
