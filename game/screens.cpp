#include <cassert>
#include <string>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "platform/store.hpp"
#include "platform/world.hpp"
#include "play/time_counter.hpp"
#include "progression/school_btn.hpp"
#include "services/services.hpp"
#include "platform/texts.hpp"
#include "progression/school_names.hpp"
#include "progression/school_records.hpp"

void GamePlayManager::SplashEnded() {
  splashUI->SetActive(false);
  seperator->SetActive(true);
  soundBtn->SetActive(true);
  // Awake hid this button, so with a lower index it simply stays hidden.
  if (GetDailyQuizIndex() >= 2) dailyQuizBtn->SetActive(true);
  GoToMenu();
  // Has to follow GoToMenu, which resets codedExam and brings up the menu: an exam started before
  // it would lose its code and be covered.
  PlayPendingCodedExam();
}

void GamePlayManager::GoToMenu() {
  makeNoise->PlaySFX(Effect::Menu);
  timeCounter->startTimer = false;  // the time shown stays
  dailyQuiz = false;
  codedExam.reset();
  graduateBtn->interactable = false;
  graduateText->SetActive(false);
  graduateCap->element->SetActive(false);
  graduateSname->element->SetActive(false);
  graduateParticle->SetActive(false);
  gameUI->SetActive(false);
  menuUI->SetActive(true);
  SetSchool();
}

// The choice to save is made before GoToMenu clears both flags; afterwards a daily quiz would pass
// for a school exam and be saved.
void GamePlayManager::Menu() {
  // A daily quiz or an exam from a code is a single exam and is never saved.
  if (!dailyQuiz && !codedExam) SaveLevel();
  GoToMenu();
}

void GamePlayManager::PlayGameBtnClicked() { advertising->ShowAd(Operation::PlayGame); }

void GamePlayManager::PlayGame() {
  block->SetActive(false);
  menuUI->SetActive(false);
  gameUI->SetActive(true);
  GenerateLevel();
}

void GamePlayManager::NextLevelBtnClicked() { advertising->ShowAd(Operation::GenerateLevel); }

void GamePlayManager::GenerateLevel() {
  ++examSerial_;
  SchoolSetup& school = SelectedSchool();
  const std::string& name = school.sName;

  makeNoise->PlaySFX(Effect::Play);

  timeCounter->startTimer = false;
  timeCounter->ResetTimer();

  customLevel.reset();
  solveCount = 0;
  solveOrder.clear();
  result = 0;
  examStart = true;
  solvedTabelaInd = -1;
  geniusSolveTime = 0;

  ResetTabela();
  cheatPanel->SetActive(false);

  examSchoolName->color = school.color;
  examHeading_ = {&school, school.challengeMode, std::to_string(school.currentExam) + "/" + std::to_string(school.examCount)};
  shownPraise_.clear();

  if (!dailyQuiz && !codedExam) {
    if (school.hasSavedLevel) {
      // A saved exam is used once: its flag is cleared as it is taken up.
      customLevel = school.savedLevel;
      school.hasSavedLevel = false;
      Store().SetInt(keys::HasSavedLevel(name), 0);
      school.savedLevel.reset();
    } else {
      // The last authored exam for this number wins.
      for (const ::CustomLevel& authored : school.customlevels)
        if (authored.examNumber == school.currentExam) customLevel = authored;
    }
  }

  if (dailyQuiz) {
    AnalyticsManager::SendEventInfo(*analytics, "DailyQuiz");
    int quizSchool = GetDailyQuizIndex();
    assert(quizSchool >= 0 && quizSchool < static_cast<int>(schoolBtns.size()));
    examSchoolName->color = schoolBtns[quizSchool]->school->color;
    examHeading_ = {};
    GenerateLevelValues(quizSchool);
    examCode = CodeOfThisExam(quizSchool, 0);
  } else if (codedExam) {
    const SchoolSetup& from = *schoolBtns[size_t(codedExam->schoolIndex)]->school;
    examSchoolName->color = from.color;
    int number = codedExam->level.examNumber;
    examHeading_ = {&from, false, number > 0 ? std::to_string(number) + "/" + std::to_string(from.examCount) : ""};
    customLevel = codedExam->level;
    CustomLevel();
    examCode = CodeOfThisExam(codedExam->schoolIndex, number);
  } else {
    if (customLevel) {
      CustomLevel();
    } else {
      AnalyticsManager::SendEventInfo(*analytics, name + " " + std::to_string(school.currentExam));
      GenerateLevelValues(schoolInd);
    }
    // A challenge exam has no number of its own.
    examCode = CodeOfThisExam(schoolInd, school.challengeMode ? 0 : school.currentExam);
  }

  WriteExamTexts();
  Fill();
  if (codedExam) ForgoPaidCodeRewards();

  Scheduler& sequences = element->world()->sequences;
  // An earlier exam's end, still running when this exam starts, would show its buttons over it.
  sequences.Stop(gameOverAnimRun_);
  sequences.Stop(generateAnimRun_);
  generateAnimRun_ = sequences.Start(GenerateAnim());
}

void GamePlayManager::WriteExamTexts() {
  if (examSerial_ == 0) return;  // before the first exam the header keeps the scene's words
  examSchoolName->text = examHeading_.school ? SchoolTitle(*examHeading_.school, true) : texts::Tr("Daily Quiz");
  examCounter->text = examHeading_.challenge ? texts::Tr("Challenge") : examHeading_.count;
  if (shownPraise_.empty()) return;
  temenni->GetInChildren<Label>()->text = texts::Tr(shownPraise_);
  resultCard = writeResultCard_();
  newBestText->text = BestNewsText(bestNews);
}

void GamePlayManager::MusicBtnClicked() {
  giveMeTheMusic->ChangeVolumeImmediate();
  // Read after the change, because the new volume is the index of the colour.
  musicBtnText->color = musicBtnTextColors[giveMeTheMusic->globalVolume];
}

void GamePlayManager::SoundBtnClicked() {
  makeNoise->ChangeVolumeImmediate();
  soundBtnText->color = soundBtnTextColors[makeNoise->globalVolume];
}

void GamePlayManager::ReducedMotionBtnClicked() {
  World& world = *element->world();
  world.reducedMotion = !world.reducedMotion;
  // Stored when switched off too: once the key exists, Awake prefers it to the system's setting.
  Store().SetInt(keys::ReducedMotion, world.reducedMotion ? 1 : 0);
  TintReducedMotionBtn();
}

void GamePlayManager::LanguageBtnClicked() {
  const std::vector<texts::Choice> choices = texts::Choices();
  size_t next = 0;  // from a language not offered (the pseudo-language), the first
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].code == texts::Language()) next = (i + 1) % choices.size();
  Store().SetString(keys::Language, choices[next].code);
  texts::SetLanguage(choices[next].code);
  if (showLanguage) showLanguage();
}

void GamePlayManager::TintReducedMotionBtn() {
  // The index runs against the flag: entry 0 while motion is reduced, entry 1 otherwise.
  reducedMotionBtnText->color = reducedMotionBtnTextColors[element->world()->reducedMotion ? 0 : 1];
}

const std::map<std::string, std::function<void()>>& GamePlayManager::Operations() {
  if (operations_.empty()) {
#define SUMTRAIL_OPERATION_ENTRY(name) {#name, [this] { name(); }},
    operations_ = {SUMTRAIL_OPERATIONS(SUMTRAIL_OPERATION_ENTRY)};
#undef SUMTRAIL_OPERATION_ENTRY
  }
  return operations_;
}

// False means that the name is unknown and nothing ran; true says only that the operation was
// called, not that it achieved anything.
bool GamePlayManager::Invoke(const std::string& operation) {
  const auto& operations = Operations();
  auto it = operations.find(operation);
  if (it == operations.end()) return false;
  it->second();
  return true;
}
