// The first run's lessons as stored progress: which one the next exam teaches. What they show
// is presentation/teaching.*; they change nothing that an exam does.
#include <algorithm>

#include "controller/game_play_manager.hpp"
#include "platform/store.hpp"
#include "progression/school_btn.hpp"
#include "rules/progress_keys.hpp"

void GamePlayManager::ReadLessons() {
  const KeyValueStore& store = Store();
  if (store.HasKey(keys::HowToPlay)) {
    howToPlay = static_cast<Lesson>(std::clamp(store.GetInt(keys::HowToPlay), 0, static_cast<int>(Lesson::Done)));
    return;
  }
  // A player from before the lessons, with exams behind them, has nothing left to learn.
  const bool played = std::any_of(schoolBtns.begin(), schoolBtns.end(), [](const SchoolBtn* b) {
    return b->school->currentExam > 1 || b->school->finised || b->school->challengeMode;
  });
  howToPlay = played ? Lesson::Done : Lesson::Drag;
}

void GamePlayManager::LearnLesson(KeyValueStore::Batch& batch) {
  if (howToPlay == Lesson::Done) return;
  howToPlay = static_cast<Lesson>(static_cast<int>(howToPlay) + 1);
  batch.push_back({keys::HowToPlay, static_cast<int32_t>(howToPlay)});
}

void GamePlayManager::HowToPlayBtnClicked() {
  howToPlay = Lesson::Drag;
  Store().SetInt(keys::HowToPlay, static_cast<int32_t>(howToPlay));
  PlayGameBtnClicked();
}

void GamePlayManager::SkipLessons() {
  howToPlay = Lesson::Done;
  Store().SetInt(keys::HowToPlay, static_cast<int32_t>(howToPlay));
}
