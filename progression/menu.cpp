// The school menu: school buttons, the unlock and challenge rules, challenge buttons and the
// daily quiz.
#include <algorithm>
#include <cassert>
#include <string>

#include "audio/make_noise.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "progression/school_btn.hpp"
#include "platform/texts.hpp"
#include "progression/school_names.hpp"

void SchoolBtn::AwakeProc() {
  SUMTRAIL_CHECK(school && element->childCount() >= 3, "a school button has its school and three children");
  circle = element->child(0);
  cap = element->child(1)->Get<Animator>();
  element->child(0)->Get<Image>()->color = school->color;
  element->child(1)->Get<Image>()->color = school->color;
  Label* name = element->child(2)->Get<Label>();
  name->color = school->color;
}

void GamePlayManager::ChangeSchool(int ind) {
  makeNoise->PlaySFX(Effect::School);
  schoolInd = ind;
  Store().SetInt(keys::SchoolIndex, ind);
  SetSchool();
}

namespace {

// One school's step of the menu pass: challenge mode for a finished school, the school after
// a challenge school opened, and the button's lock look.
void ApplyUnlockRules(std::vector<SchoolBtn*>& schoolBtns, size_t i, KeyValueStore& store) {
  SchoolSetup& s = *schoolBtns[i]->school;
  bool hasNext = i + 1 < schoolBtns.size();
  if (s.finised && !s.challengeMode) {
    s.challengeMode = true;
    store.SetInt(keys::Challenge(s.sName), 1);
    // Only the pass that moves the school into challenge mode blinks the next cap.
    if (hasNext) FireTrigger(schoolBtns[i + 1]->cap, "Blink");
  }
  if (s.challengeMode && hasNext) schoolBtns[i + 1]->school->unlocked = true;

  schoolBtns[i]->circle->SetActive(false);
  AlphaGroup* group = schoolBtns[i]->element->Get<AlphaGroup>();
  group->alpha = s.unlocked ? 1.0f : 0.5f;
  group->interactable = s.unlocked;
}

std::string ExamCounterText(const SchoolSetup& s) {
  return std::to_string(s.currentExam) + "/" + std::to_string(s.examCount);
}

}  // namespace

void GamePlayManager::SetSchool() {
  for (size_t i = 0; i < schoolBtns.size(); ++i) ApplyUnlockRules(schoolBtns, i, Store());

  SchoolBtn* selected = schoolBtns[schoolInd];
  SchoolSetup& s = *selected->school;
  selected->circle->SetActive(true);
  selected->element->Get<AlphaGroup>()->interactable = false;
  FireTrigger(selected->cap, "Highlight");

  WriteMenuTexts();
  FireTrigger(schoolNameText, "Highlight");

  if (s.challengeMode) {
    schoolExamText->element->SetActive(false);
    for (AlphaGroup* btn : challengeBtns) {
      btn->element->SetActive(true);
      btn->element->child(0)->Get<Label>()->color = s.color;
    }
    // A stored choice that no longer names a button (fewer buttons than before) falls back
    // to the first one rather than indexing past the list.
    int stored = Store().GetInt(keys::ChallengeBtn);
    bool valid = stored >= 0 && stored < static_cast<int>(challengeBtns.size());
    ChallengeButtonClicked(valid ? stored : 0);
  } else {
    for (AlphaGroup* btn : challengeBtns) btn->element->SetActive(false);
    schoolExamText->element->SetActive(true);
  }
}

void GamePlayManager::WriteMenuTexts() {
  for (SchoolBtn* b : schoolBtns) b->element->child(2)->Get<Label>()->text = texts::Tr(b->school->sName);
  const SchoolSetup& s = *schoolBtns[schoolInd]->school;
  schoolNameText->text = MenuTitle(s, s.challengeMode);
  schoolExamText->text = ExamCounterText(s);
}

void GamePlayManager::ChallengeButtonClicked(int ind) {
  assert(ind >= 0 && ind < static_cast<int>(challengeBtns.size()));
  for (AlphaGroup* btn : challengeBtns) btn->alpha = 0.5f;
  challengeBtns[ind]->alpha = 1.0f;
  Store().SetInt(keys::ChallengeBtn, ind);
}

int GamePlayManager::GetDailyQuizIndex() {
  int unlockedCount = static_cast<int>(std::count_if(schoolBtns.begin(), schoolBtns.end(),
                                                     [](const SchoolBtn* b) { return b->school->unlocked; }));
  int last = static_cast<int>(schoolBtns.size()) - 1;
  int index = unlockedCount <= last ? unlockedCount : last;
  const Color& color = schoolBtns[index]->school->color;
  dailyQuizBtn->child(0)->Get<Label>()->color = color;
  dailyQuizBtn->child(1)->Get<Image>()->color = color;
  return index;
}

void GamePlayManager::DailyQuizBtnClicked() {
  dailyQuizBtn->SetActive(false);
  dailyQuiz = true;
  PlayGame();
}
