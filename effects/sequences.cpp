// The three staged presentations: an exam's buttons appearing, a board turning solved,
// and an exam's end with the next-exam button or the graduation screen.
// Each step reads the controller's fields when it runs, never a copy made earlier.
#include "audio/make_noise.hpp"
#include "effects/shake.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "play/connect_line.hpp"
#include "platform/world.hpp"
#include "progression/school_names.hpp"

namespace {
constexpr float kSolveShake = 0.03f;
constexpr float kGraduateShake = 0.02f;
constexpr float kSolvedMarkAlpha = 0.6f;
constexpr int kGraduateRepeatShakes = 5;

// The shake element owns and runs its pulses.
void StartShake(Shake& shake, float value) { shake.element->world()->sequences.Start(shake.DoShake(value)); }

void SetButtonsShown(const std::vector<ConnectLine*>& buttons, bool shown) {
  for (ConnectLine* b : buttons) b->element->SetActive(shown);
}

void SetShown(const std::vector<Element*>& elements, bool shown) {
  for (Element* e : elements) e->SetActive(shown);
}

void ShowWithLineIn(Element* e) {
  e->SetActive(true);
  FireTrigger(e->child(1), "LineIn");
}
}  // namespace

Sequence GamePlayManager::GenerateAnim() {
  for (Element* e : {temenni, derece, finishTime, playBtn, dailyQuizEndBtn}) e->SetActive(false);
  FireTrigger(dotsAnimation, "In");
  for (size_t j = 0; j < numberBtns.size(); ++j) {
    numberBtns[j]->element->SetActive(false);
    numberDots[j]->SetActive(true);
  }
  for (size_t j = 0; j < signBtns.size(); ++j) {
    signBtns[j]->element->SetActive(false);
    signDots[j]->SetActive(true);
  }
  co_await Wait{0.3f};

  // Unused slots stay dots but still take their pause, so every exam reveals at the same pace.
  for (size_t i = 0; i < numberBtns.size(); ++i) {
    if (i < usedNumbers.size()) {
      numberBtns[i]->element->SetActive(true);
      numberDots[i]->SetActive(false);
    }
    co_await Wait{0.01f};
  }
  for (size_t i = 0; i < signBtns.size(); ++i) {
    if (i < usedSigns.size()) {
      signBtns[i]->element->SetActive(true);
      signDots[i]->SetActive(false);
    }
    co_await Wait{0.01f};
  }
}

// `reward` was noted at the solve: a new exam started within the wait resets the board before
// the payment.
Sequence GamePlayManager::SuccessAnim(Tabela* t, int reward) {
  const int exam = examSerial_;
  t->formulText->element->SetActive(false);
  t->formulBtn->SetActive(false);
  t->scoreText->element->SetActive(false);
  t->underline->element->SetActive(false);
  t->circle->element->SetActive(true);
  FireTrigger(t->circle, "LineIn");
  t->circle->color = islemColors[t->signCount - 1].WithAlpha(kSolvedMarkAlpha);
  t->timeText->text = timerText->text;
  t->piCountText->element->SetActive(true);
  FireTrigger(t->piCountText, "Highlight");
  t->numberParticles->SetNumberParticles(selectedNumberValues, numberMaterials[t->signCount - 1]);
  t->signParticles->SetSignParticles(selectedSigns);
  StartShake(*shake, kSolveShake);
  co_await Wait{0.75f};
  while (!RewardOwedInStore(reward)) co_await NextFrame{};  // a disk slower than the wait

  PayReward(reward);
  if (exam != examSerial_) co_return;  // the board now belongs to the next exam
  t->piCountText->element->SetActive(false);
  t->timeText->element->SetActive(true);
  FireTrigger(t->timeText, "Highlight");
}

Sequence GamePlayManager::PayWhenOwed(int reward) {
  while (!RewardOwedInStore(reward)) co_await NextFrame{};
  PayReward(reward);
}

Sequence GamePlayManager::GameOverAnim() {
  co_await Wait{0.1f};

  FireTrigger(dotsAnimation, "Default");
  SetButtonsShown(numberBtns, false);
  SetButtonsShown(signBtns, false);
  SetShown(numberDots, true);
  SetShown(signDots, true);
  temenni->SetActive(true);
  co_await Wait{0.2f};

  SetShown(numberDots, false);
  SetShown(signDots, false);
  co_await Wait{0.2f};

  ShowWithLineIn(derece);
  makeNoise->PlaySFX(Effect::Temenni);
  co_await Wait{0.1f};

  ShowWithLineIn(finishTime);
  co_await Wait{0.35f};

  {
    const SchoolSetup& school = SelectedSchool();
    // An exam from a code advances no school, so it never graduates one.
    if (codedExam || !school.finised || school.challengeMode) {
      makeNoise->PlaySFX(Effect::NextBtnAnim);
      ShowWithLineIn(dailyQuiz || codedExam ? dailyQuizEndBtn : playBtn);
      block->SetActive(false);
      co_return;
    }
  }
  co_await Wait{0.5f};

  {
    const SchoolSetup& school = SelectedSchool();
    temenni->SetActive(false);
    derece->SetActive(false);
    finishTime->SetActive(false);
    graduateSname->text = SchoolTitle(school, true);
    graduateSname->color = school.color;
    graduateCap->color = school.color;
    graduateParticle->Get<ParticleEmitter>()->startColor = school.color;
    graduateText->SetActive(true);
  }
  co_await Wait{0.2f};

  StartShake(*shake, kGraduateShake);
  graduateCap->element->SetActive(true);
  graduateParticle->SetActive(true);
  makeNoise->PlaySFX(Effect::Graduate);
  co_await Wait{0.1f};

  graduateSname->element->SetActive(true);
  co_await Wait{0.1f};

  int shakeCount = 0;
  StartShake(*shake, kGraduateShake);
  co_await Wait{0.2f};

  for (;;) {
    ++shakeCount;
    if (shakeCount > kGraduateRepeatShakes) {
      block->SetActive(false);
      co_return;
    }
    StartShake(*shake, kGraduateShake);
    co_await Wait{0.2f};
  }
}
