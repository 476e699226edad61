#include <cassert>
#include <string>
#include <tuple>
#include <utility>

#include "effects/shake.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "play/connect_line.hpp"
#include "platform/world.hpp"

void Tabela::Awake() {
  SUMTRAIL_CHECK(element->childCount() >= 9, "a board has its nine children");
  formulBtn = element->child(0);
  scoreText = element->child(1)->Get<Label>();
  underline = element->child(2)->Get<Image>();
  formulText = element->child(3)->Get<Label>();
  circle = element->child(4)->Get<Image>();
  timeText = element->child(5)->Get<Label>();
  piCountText = element->child(6)->Get<Label>();
  numberParticles = element->child(7)->Get<NumberParticles>();
  signParticles = element->child(8)->Get<SignParticles>();
  // formulBtn is kept as a bare element and needs no component, so it is not among those tested.
  SUMTRAIL_CHECK(scoreText && underline && formulText && circle && timeText && piCountText && numberParticles &&
                     signParticles,
                 "a board's children carry their components");
}

namespace {
void Show(Component* c, bool shown) { c->element->SetActive(shown); }
}  // namespace

void GamePlayManager::ResetTabela() {
  const std::pair<Element*, std::vector<Tabela*>*> rows[] = {
      {firstRow, &firstRowTabelas}, {secondRow, &secondRowTabelas}, {thirsRow, &thirdRowTabelas}};
  for (auto& [row, boards] : rows) {
    row->SetActive(false);
    for (Tabela* t : *boards) ResetTabelaValues(t);
  }
}

// Colours, the circle's rotation and the text of piCountText stay as they were; SetTabelaValues
// overwrites them when the board is used again.
void GamePlayManager::ResetTabelaValues(Tabela* t) {
  t->element->SetActive(false);
  Show(t->circle, false);
  t->formul = "";
  t->formulBtn->SetActive(false);
  t->formulText->text = "";
  t->numberParticles->DeactiveParticles();
  t->score = 0;
  t->scoreText->text = "";
  t->signCount = 0;
  t->signParticles->DeactiveParticles();
  t->solved = false;
  t->piCount = 0;
  t->solveTime = 0;
  t->ipucuUseCount = 0;
  t->timeText->text = "";
  Show(t->timeText, false);
  Show(t->piCountText, false);
  Show(t->underline, false);
  Show(t->scoreText, false);
  Show(t->formulText, false);
}

void GamePlayManager::Fill() {
  assert(usedNumbers.size() <= numberBtns.size() && usedSigns.size() <= signBtns.size());
  for (size_t i = 0; i < usedNumbers.size(); ++i) {
    ::ConnectLine* button = numberBtns[i];
    button->numberValue = usedNumbers[i];
    button->numberText->text = std::to_string(usedNumbers[i]);
    button->alphaGroup->alpha = 1;
    button->hitArea->enabled = true;
  }
  // Sign buttons start dimmed and untouchable: a chain begins with a number.
  for (size_t i = 0; i < usedSigns.size(); ++i) {
    ::ConnectLine* button = signBtns[i];
    int code = usedSigns[i];
    // The code indexes both signColors and the icon children, so its range is checked before
    // either use.
    assert(code >= 0 && code < kIslemCount && static_cast<size_t>(code) < signColors.size());
    button->islem = static_cast<Islem>(code);
    button->image->color = signColors[code];
    // The first kIslemCount children are icons in code order. Setting every one of them also turns
    // off the icon left by an earlier exam.
    for (int icon = 0; icon < kIslemCount; ++icon) button->element->child(icon)->SetActive(icon == code);
    button->alphaGroup->alpha = 0.5f;
    button->hitArea->enabled = false;
  }

  // Each row down has one operation fewer: a signCount of 3 gives 3, 2 and 1. With a signCount of
  // 1 the lower two rows must have no scores, or the assert in SetTabelaValues fails.
  const std::tuple<Element*, std::vector<Tabela*>*, std::vector<ScorePtr>*, int> rows[] = {
      {firstRow, &firstRowTabelas, &firstRowScores, signCount},
      {secondRow, &secondRowTabelas, &secondRowScores, signCount - 1},
      {thirsRow, &thirdRowTabelas, &thirdRowScores, signCount - 2}};
  for (auto& [row, boards, scores, rowSignCount] : rows) {
    if (scores->empty()) continue;
    assert(scores->size() <= boards->size());
    row->SetActive(true);
    for (size_t i = 0; i < scores->size(); ++i) SetTabelaValues((*boards)[i], *(*scores)[i], rowSignCount);
  }

  // This has to follow the activation above, because activeInHierarchy leaves out boards in hidden
  // rows and boards without a score. SaveLevel compares solveCount with the size of this list.
  tabelas.clear();
  ForEachElement(element->world()->root(), [&](Element& e) {
    if (auto* t = e.Get<Tabela>(); t && e.activeInHierarchy()) tabelas.push_back(t);
  });
}

void GamePlayManager::SetTabelaValues(Tabela* t, const Score& score, int signCount) {
  t->element->SetActive(true);
  t->solved = score.solved;
  t->timeText->text = score.solveTime;
  t->signCount = signCount;
  t->score = score.score;
  t->scoreText->text = std::to_string(score.score);

  SetSolveTimePiCount(t);
  ShowBoardPi(t, t->piCount);

  t->ipucuUseCount = score.ipucuUseCount;
  t->formul = score.formul;
  t->formulText->text = score.formul;

  Show(t->scoreText, !t->solved);
  Show(t->underline, !t->solved);
  Show(t->circle, t->solved);
  t->circle->element->rotationZ = static_cast<float>(element->world()->fxRandom.Range(0, 360));
  Show(t->timeText, t->solved);
  t->formulBtn->SetActive(false);
  Show(t->formulText, false);

  if (t->solved) {
    FireTrigger(t->circle, "LineIn");
    ++solveCount;
  } else {
    if (t->ipucuUseCount > 0) {
      Show(t->formulText, true);
      SetFormulText(t);
    }
    // A board with n operations offers hints until n - 1 have been bought; the hint panel
    // stops selling earlier, at min(n, 3) - 1 (SetupCheatUI).
    if (signCount > 1 && t->ipucuUseCount < signCount - 1) t->formulBtn->SetActive(true);
  }

  assert(signCount >= 1 && static_cast<size_t>(signCount) <= islemColors.size());
  Color c = islemColors[signCount - 1];
  t->scoreText->color = c;
  t->piCountText->color = c;
  t->underline->color = c.WithAlpha(0.6f);
  t->circle->color = c.WithAlpha(0.6f);
}

namespace {
struct BoardReward {
  float parTime;
  int pi;
  int negativePi;
};
// By operation count 1 to 4.
constexpr BoardReward kRewards[] = {{2, 1, 1}, {10, 2, 2}, {45, 3, 5}, {120, 4, 6}};
}  // namespace

void GamePlayManager::ShowBoardPi(Tabela* t, int pi) {
  t->piCount = pi;
  t->piCountText->text = "+" + std::to_string(pi) + piChar;
}

// Looks up par time and pi by operation count. A negative score gets half as much time again and
// its own pi: 3 operations and a score of -4 give 67.5 seconds and 5 pi, or 10 in the daily quiz.
// A score of 0 counts as positive.
void GamePlayManager::SetSolveTimePiCount(Tabela* t) {
  if (t->signCount < 1 || t->signCount > 4) {
    t->solveTime = 0;
    t->piCount = 0;
    return;
  }
  const BoardReward& reward = kRewards[t->signCount - 1];
  bool negative = t->score < 0;
  t->solveTime = negative ? reward.parTime * 1.5f : reward.parTime;
  t->piCount = negative ? reward.negativePi : reward.pi;
  // piCount was assigned afresh just above, so calling this again for the same board does not
  // double it twice.
  if (dailyQuiz) t->piCount *= 2;
}
