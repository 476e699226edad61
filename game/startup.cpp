#include <algorithm>
#include <cassert>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "game/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"
#include "play/time_counter.hpp"
#include "progression/school_btn.hpp"
#include "services/services.hpp"

namespace {
std::vector<Tabela*> BoardsOf(Element& row) {
  std::vector<Tabela*> boards(row.childCount());
  for (size_t i = 0; i < row.childCount(); ++i) {
    boards[i] = row.child(i)->Get<Tabela>();
    assert(boards[i]);
  }
  return boards;
}

void Hide(Element* e) { e->SetActive(false); }
}  // namespace

void GamePlayManager::Awake() {
  World& world = *element->world();
  assert(socialNetworkSdk && AnalyticsManager::client);
  InitSocialNetwork(*socialNetworkSdk);
  AnalyticsManager::client->StartTracking();

  world.targetFrameRate = 60;

  timeCounter = element->Get<TimeCounter>();
  assert(timeCounter);
  timeCounter->AwakeProc();

  advertising = element->Get<Advertising>();
  assert(advertising);

  makeNoise = element->Get<MakeNoise>();
  assert(makeNoise);
  makeNoise->AwakeProc();
  soundBtnText->color = soundBtnTextColors[makeNoise->globalVolume];

  giveMeTheMusic = element->Get<GiveMeTheMusic>();
  assert(giveMeTheMusic);
  giveMeTheMusic->AwakeProc();
  musicBtnText->color = musicBtnTextColors[giveMeTheMusic->globalVolume];

  firstRowTabelas = BoardsOf(*firstRow);
  secondRowTabelas = BoardsOf(*secondRow);
  thirdRowTabelas = BoardsOf(*thirsRow);

  KeyValueStore& progress = Store();
  assert(!schoolBtns.empty());
  schoolInd = progress.GetInt(keys::SchoolIndex);
  // A stored index that no longer names a school (the school list got shorter) selects the first.
  if (schoolInd < 0 || schoolInd >= static_cast<int>(schoolBtns.size())) schoolInd = 0;

  for (SchoolBtn* button : schoolBtns) {
    SchoolSetup& school = *button->school;
    const std::string& name = school.sName;
    button->AwakeProc();
    int exam = std::clamp(progress.GetInt(keys::CurExam(name)), 1, std::max(1, school.examCount));
    school.unlocked = school.forceUnlock;
    school.currentExam = exam;
    school.finised = progress.GetInt(keys::Finished(name)) != 0;
    school.challengeMode = progress.GetInt(keys::Challenge(name)) != 0;
    school.hasSavedLevel = progress.GetInt(keys::HasSavedLevel(name)) != 0;
    if (school.hasSavedLevel) LoadSavedLevel(school);
    if (school.finised || school.challengeMode) school.unlocked = true;
  }

  SetSchool();
  FillPiCounts();

  Hide(dailyQuizBtn);
  Hide(seperator);
  Hide(soundBtn);
  Hide(menuUI);
  Hide(gameUI);
  Hide(store);
  splashUI->SetActive(true);
}

SchoolSetup& GamePlayManager::SelectedSchool() const {
  assert(schoolInd >= 0 && schoolInd < static_cast<int>(schoolBtns.size()));
  return *schoolBtns[schoolInd]->school;
}

KeyValueStore& GamePlayManager::Store() const {
  assert(element->world()->store);
  return *element->world()->store;
}
