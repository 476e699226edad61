#pragma once
// The game controller: all game state, in the declared order, and nearly every operation.
// Operations are defined in the folder of their subsystem (play/chain.cpp, pi/hints.cpp, ...).
//
// Several of the game's names are Turkish, kept as the game has always used them:
//   Islem   an operation (plus, minus, multiply, divide)    Tabela  a target board
//   formul  a formula, such as "3+4X2"                      ipucu   a hint
//   temenni the praise word of a grade ("GENIUS")           derece  a grade ("A+")
// and a few are misspelt on purpose, for the same reason: finised, thirsRow, seperator, Cheeted.
//
// Two operations share their names with types: ConnectLine() (a button joins the chain) and
// the class ::ConnectLine (a number or sign button), CustomLevel() (restore an authored or
// saved exam) and the record ::CustomLevel. Inside the class the plain names mean the
// operations, so the types are written with a leading "::".
//
// Its fields are in the headers of their readers, so that a field added to one rebuilds only the
// files that read it: the scene fields, which the scene builder sets once and never replaces, in
// SceneElements (controller/scene_elements.hpp, for the builders); the game state that the
// operations change and the presentation reads in GameState (controller/game_state.hpp); the
// state that only the operations use here, private. Everything else that needs the controller
// only to hand it on forward-declares it; controls bind its operations through
// controller/controls.hpp.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/game_state.hpp"
#include "controller/operations.hpp"
#include "platform/components.hpp"
#include "platform/sequence.hpp"
#include "platform/store.hpp"
#include "rules/enumeration.hpp"

class KeyValueStore;
enum class ShareOutcome;

class GamePlayManager : public Behaviour, public GameState {
 public:
  // Its scene fields are SceneElements' (controller/scene_elements.hpp) and its state that the
  // presentation reads GameState's (controller/game_state.hpp); what follows only the operations use.
  // Shows the scene in the language of the run once it changed (the app's, GameApp::ShowLanguage).
  std::function<void()> showLanguage;

  // ---- start-up, screens and the exam start (game/) ----
  void Awake();  // the start-up, in its fixed order
  void SplashEnded();
  void PlayGameBtnClicked();
  void PlayGame();
  void NextLevelBtnClicked();
  void GenerateLevel();
  void Menu();
  void MusicBtnClicked();
  void SoundBtnClicked();
  void ReducedMotionBtnClicked();  // the reduced-motion switch, stored like the sound switches
  // The lessons: the menu's "How to play" teaches them again from the exam it starts; the
  // lessons' skip control ends them.
  void HowToPlayBtnClicked();
  // The menu's language control: the next language of texts::Choices(), stored ("Language"),
  // and the scene shown in it at once.
  void LanguageBtnClicked();
  void SkipLessons();
  // The operations of controller/operations.hpp by name, for the ad wrapper's callbacks and the scene.
  const std::map<std::string, std::function<void()>>& Operations();
  bool Invoke(const std::string& operation);  // false when no operation has that name

  // ---- rules (rules/), pure: the rules library defines them, the controller only forwards ----
  static std::vector<ScorePtr> AllScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs,
                                         bool cantBeZero, bool cantBeMinus, int maximumNumber) {
    return ::AllScores(numbers, signCount, signs, cantBeZero, cantBeMinus, maximumNumber);
  }
  static void PrnPermut(std::vector<std::string>& lst, std::vector<int>& list, int k, int m, int t) {
    ::PrnPermut(lst, list, k, m, t);
  }

  // ---- exams (exams/) ----
  void GenerateLevelValues(int schlInd);
  void ResetTabela();
  void ResetTabelaValues(Tabela* t);
  void Fill();
  void SetTabelaValues(Tabela* t, const Score& score, int signCount);
  void SetSolveTimePiCount(Tabela* t);
  void ShowBoardPi(Tabela* t, int pi);  // the pi a board pays, on its pi label

  // ---- play (play/) ----
  void Update() override;  // per-frame pointer handling while examStart is set
  double NextUpdateIn() const override { return kNever; }  // it answers input
  void ConnectLine(::ConnectLine* connectLine);
  void SetButtonsActivate(::ConnectLine* connectLine);
  void CalculateResult();
  void Fail();
  void ResetResult();
  void Success();

  // ---- progression (progression/) ----
  void ChangeSchool(int ind);
  void SetSchool();
  // The menu's words that the game writes (the school buttons' names, the title, the exam
  // counter), in the language of the run.
  void WriteMenuTexts();
  // The words of the running exam that the game wrote (its header, and after its end the praise,
  // the news of a best and the result card), in the language of the run.
  void WriteExamTexts();
  void ChallengeButtonClicked(int ind);
  int GetDailyQuizIndex();
  void DailyQuizBtnClicked();
  // Opens the exam of a code as an extra exam (after the splash, when it is still showing).
  // A code that names no exam changes nothing: the reason is returned, else no phrase.
  texts::Phrase OpenExamCode(const std::string& code);
  // Hands the result card of the exam just completed to the device to share.
  void ShareResult();
  void OpenCloseRecords();
  // Opens the front end's box for typing or pasting an exam code.
  void EnterExamCode();

  // ---- pi (pi/) ----
  void SetPiCount(int value);
  void FillPiCounts();
  // Pays every reward noted at a solve that its solve sequence has not paid yet (the game closes).
  void PayUnpaidRewards();
  // A reward is noted whose record as owed is not on disk yet: its payment will wait for it.
  bool RewardAwaitsTheDisk() const;
  void OpenCloseStore();
  void RewardedPi();
  void GiveRewardedPi();
  void CheatBtnClicked(Tabela* tabela);
  void SetupCheatUI();
  void OpenCloseCheatPanel();
  int CalculateCheetPiCount();
  void SetFormulText(Tabela* t);
  void GetVideoCheat();
  void GetPiCheat();
  void Cheeted();

  // ---- timed sequences (effects/) ----
  Sequence GenerateAnim();
  Sequence SuccessAnim(Tabela* t, int reward);
  Sequence PayWhenOwed(int reward);
  Sequence GameOverAnim();

  KeyValueStore& Store() const;

 private:
  void GoToMenu();
  void TintReducedMotionBtn();
  void SaveLevel();
  void CustomLevel();
  // Brings back the saved exam of a school whose flag is set (start-up); clears a bad flag.
  void LoadSavedLevel(SchoolSetup& school);
  void PlayCodedExam(CodedExam exam);
  void PlayPendingCodedExam();
  std::string CodeOfThisExam(int schoolIndex, int examNumber) const;
  // A code's exam pays each board once, however often it is played: the boards it paid before
  // show and pay no pi; a solve's payment goes into the batch of its reward.
  void ForgoPaidCodeRewards();
  void NoteCodeBoardPaid(int board, KeyValueStore::Batch& batch);
  void ReadRecords();
  // Adds a completed exam to the records; the writes go into the batch of its progress.
  void RecordExam(const ExamResult& result, KeyValueStore::Batch& batch);
  // What writes the result card of the exam just completed, in the language of the moment
  // (`praise` in English).
  std::function<std::string()> ResultCardOfThisExam(const std::string& grade, const std::string& praise,
                                                    const std::string& finishTime) const;
  void ShowShareNotice(ShareOutcome outcome);
  // The lessons learnt, from stored progress (start-up, after the schools' progress).
  void ReadLessons();
  // The exam just completed taught its lesson; the write goes into the batch of its progress.
  void LearnLesson(KeyValueStore::Batch& batch);

  // A reward (a solved board's, the store video's), noted as owed in the store from `batch` on
  // and paid once: by its sequence, at close, or at the next start after a kill. The balance
  // shows it only once the store holds it as owed on disk (RewardOwedInStore).
  int NoteReward(int pi, KeyValueStore::Batch& batch);
  void PayReward(int rewardId);
  bool RewardOwedInStore(int rewardId) const;
  int OwedInAll() const;
  void PayRewardsOwedByLastRun();
  // A stored balance below zero can only come from a damaged store: it counts as none.
  void MendNegativeBalance();
  void StorePayment(int pi, int stillOwed);

  // What the exam's header names, kept so that it can be written again in another language.
  struct ExamHeading {
    const SchoolSetup* school = nullptr;  // none: the daily quiz
    bool challenge = false;               // the counter says so instead of counting
    std::string count;                    // "3/9", or empty
  };
  ExamHeading examHeading_;
  std::string shownPraise_;  // the praise shown at the exam's end, in English; empty until then
  std::function<std::string()> writeResultCard_;  // set with shownPraise_: writes resultCard
  int rewardSerial_ = 0;
  struct UnpaidReward {
    int pi = 0;
    int64_t transaction = 0;  // the store's transaction that notes it as owed
  };
  std::map<int, UnpaidReward> unpaidRewards_;  // by reward id
  SequenceId generateAnimRun_ = 0;
  SequenceId gameOverAnimRun_ = 0;
  SequenceId shareNoticeRun_ = 0;
  std::optional<CodedExam> pendingCodedExam_;  // opened during the splash
  int32_t codePaidBoards_ = 0;                 // the boards of the code's exam paid, a bit a board
  std::map<std::string, std::function<void()>> operations_;
};
