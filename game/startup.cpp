#include <algorithm>
#include <cassert>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "exams/tabela.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/log.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"
#include "play/time_counter.hpp"
#include "progression/school_btn.hpp"
#include "services/services.hpp"

namespace {
// Board i is child i of the row, so the scene's child order sets the board order, and a row may
// hold nothing but boards.
std::vector<Tabela*> BoardsOf(Element& row) {
  std::vector<Tabela*> boards(row.childCount());
  for (size_t i = 0; i < row.childCount(); ++i) {
    boards[i] = row.child(i)->Get<Tabela>();
    SUMTRAIL_CHECK(boards[i], "every row of the scene lists its boards");
  }
  return boards;
}

void Hide(Element* e) { e->SetActive(false); }
}  // namespace

void GamePlayManager::Awake() {
  World& world = *element->world();
  assert(socialNetworkSdk && analytics);
  InitSocialNetwork(*socialNetworkSdk);
  analytics->StartTracking();

  world.targetFrameRate = 60;

  timeCounter = element->Get<TimeCounter>();
  SUMTRAIL_CHECK(timeCounter, "the scene gives the controller its timer");
  timeCounter->AwakeProc();

  advertising = element->Get<Advertising>();
  SUMTRAIL_CHECK(advertising, "the scene gives the controller its ad wrapper");

  makeNoise = element->Get<MakeNoise>();
  SUMTRAIL_CHECK(makeNoise, "the scene gives the controller its sound-effect pool");
  makeNoise->AwakeProc();
  soundBtnText->color = soundBtnTextColors[makeNoise->globalVolume];

  giveMeTheMusic = element->Get<GiveMeTheMusic>();
  SUMTRAIL_CHECK(giveMeTheMusic, "the scene gives the controller its music player");
  giveMeTheMusic->AwakeProc();
  musicBtnText->color = musicBtnTextColors[giveMeTheMusic->globalVolume];
  // Reduced motion: the player's stored choice, else what the front end found the system asking for.
  if (Store().HasKey(keys::ReducedMotion)) world.reducedMotion = Store().GetInt(keys::ReducedMotion) != 0;
  TintReducedMotionBtn();

  firstRowTabelas = BoardsOf(*firstRow);
  secondRowTabelas = BoardsOf(*secondRow);
  thirdRowTabelas = BoardsOf(*thirsRow);

  KeyValueStore& progress = Store();
  SUMTRAIL_CHECK(!schoolBtns.empty(), "the menu has a button for every school");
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
  ReadRecords();
  ReadLessons();

  SetSchool();
  MendNegativeBalance();
  PayRewardsOwedByLastRun();
  FillPiCounts();

  Hide(dailyQuizBtn);
  Hide(seperator);
  Hide(soundBtn);
  Hide(menuUI);
  Hide(gameUI);
  Hide(store);
  splashUI->SetActive(true);
}

SchoolSetup& GameState::SelectedSchool() const {
  assert(schoolInd >= 0 && schoolInd < static_cast<int>(schoolBtns.size()));
  return *schoolBtns[schoolInd]->school;
}

// The world needs its store before Awake runs, which already reads settings through here.
KeyValueStore& GamePlayManager::Store() const {
  assert(element->world()->store);
  return *element->world()->store;
}
