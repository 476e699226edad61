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
// Fields named "scene" below are set once by the scene builder and never replaced; the rest is
// game state that the operations change.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/lesson.hpp"
#include "controller/operations.hpp"
#include "controller/player_records.hpp"
#include "platform/components.hpp"
#include "platform/sequence.hpp"
#include "platform/store.hpp"
#include "rules/enumeration.hpp"
#include "rules/exam_code.hpp"
#include "rules/records.hpp"
#include "rules/islem.hpp"

class TimeCounter;
class MakeNoise;
class GiveMeTheMusic;
class Shake;
class Tabela;
class ConnectLine;
class SchoolBtn;
class Advertising;
class AnalyticsClient;
class SocialSdk;
class KeyValueStore;
class ShareService;
class CodeEntry;
enum class ShareOutcome;

class GamePlayManager : public Behaviour {
 public:
  // ---- fields, in declaration order ----
  // The pi balance's labels on every screen (pi/balance.cpp).
  std::vector<Label*> piCounts;
  std::string piChar = "\xCF\x80";  // π
  // Screens and the menu (game/screens.cpp, progression/menu.cpp).
  Element* gameUI = nullptr;
  Element* menuUI = nullptr;
  Element* splashUI = nullptr;
  Element* seperator = nullptr;
  Element* soundBtn = nullptr;
  Element* dailyQuizBtn = nullptr;
  std::vector<SchoolBtn*> schoolBtns;
  int schoolInd = 0;
  Label* schoolNameText = nullptr;
  Label* schoolExamText = nullptr;
  std::vector<AlphaGroup*> challengeBtns;
  Label* musicBtnText = nullptr;
  std::vector<Color> musicBtnTextColors;
  Label* soundBtnText = nullptr;
  std::vector<Color> soundBtnTextColors;
  // The motion switch's label: entry 0 while the player asks for reduced motion, 1 for full motion.
  Label* reducedMotionBtnText = nullptr;
  std::vector<Color> reducedMotionBtnTextColors;
  // The store panel: a rewarded video for pi (pi/hints.cpp), of this many pi.
  static constexpr int kStoreVideoReward = 30;
  Element* store = nullptr;
  Element* storeVideoRewardBtn = nullptr;
  TimeCounter* timeCounter = nullptr;  // the exam timer (play/time_counter.cpp)
  // The chain under the finger: its numbers, signs and buttons, in order (play/chain.cpp).
  std::vector<int> selectedNumberValues;
  std::vector<Islem> selectedSigns;
  std::vector<::ConnectLine*> selectedConnectLines;
  MakeNoise* makeNoise = nullptr;
  GiveMeTheMusic* giveMeTheMusic = nullptr;
  Shake* shake = nullptr;
  Element* block = nullptr;  // covers the game screen while an exam's end takes no input
  // The boards, row by row; tabelas is every board shown, in scene order (exams/boards.cpp).
  Element* firstRow = nullptr;
  std::vector<Tabela*> firstRowTabelas;
  Element* secondRow = nullptr;
  std::vector<Tabela*> secondRowTabelas;
  Element* thirsRow = nullptr;
  std::vector<Tabela*> thirdRowTabelas;
  std::vector<Tabela*> tabelas;
  // The exam's buttons and the dots that stand in for them while they appear (effects/sequences.cpp).
  std::vector<::ConnectLine*> numberBtns;
  std::vector<::ConnectLine*> signBtns;
  Animator* dotsAnimation = nullptr;
  std::vector<Element*> numberDots;
  std::vector<Element*> signDots;
  // The exam's end: grade, praise word, finish time and the next-exam buttons (play/completion.cpp).
  bool dailyQuiz = false;  // the exam shown is the daily quiz
  Element* playBtn = nullptr;
  Element* dailyQuizEndBtn = nullptr;
  Element* temenni = nullptr;
  Element* derece = nullptr;
  Element* finishTime = nullptr;
  bool touched = false;  // the pointer went down and the chain may grow (play/chain.cpp)
  int selectedInd = 0;   // index of the chain's last button in selectedConnectLines
  // Colours of the scene's theme; signColors and islemColors are indexed by Islem or sign count - 1.
  Color resultTextColor;
  Color lineColor;
  Color numberColor;
  std::vector<Color> signColors;
  std::vector<Color> islemColors;
  std::vector<Material> numberMaterials;
  // The exam screen's header and the running result of the chain.
  Label* examSchoolName = nullptr;
  Label* examCounter = nullptr;
  Label* timerText = nullptr;
  Label* resultText = nullptr;
  Image* resultUnderline = nullptr;
  Element* resultSign = nullptr;
  int result = 0;
  // The hint panel for the board in cheatTabela (pi/hints.cpp). It sells at most
  // min(signCount, 3) - 1 hints a board (SetupCheatUI); the board's own hint button goes away
  // after signCount - 1 (SetTabelaValues in exams/boards.cpp). The two limits differ from four
  // signs on: the panel's is the one that stops the sale.
  Element* cheatPanel = nullptr;
  Element* videoBtn = nullptr;
  Element* videoNotReadyBtn = nullptr;
  Element* piCribBtn = nullptr;
  std::vector<Label*> piCribPriceTexts;
  Label* cheatFormul = nullptr;
  Tabela* cheatTabela = nullptr;
  // The graduation screen (effects/sequences.cpp).
  Button* graduateBtn = nullptr;
  Image* graduateCap = nullptr;
  Label* graduateSname = nullptr;
  Element* graduateText = nullptr;
  Element* graduateParticle = nullptr;
  // The exam's values, from generation or a restored exam (exams/level_values.cpp, exams/saved_level.cpp).
  std::vector<int> numberRange;
  std::vector<int> usedNumbers;
  std::vector<int> usedSigns;
  int signCount = 0;
  std::vector<int32_t> maximumScoreValues;
  bool scoreCantBeZero = true;
  std::vector<bool> scoresCantBeMinus;
  // Every candidate target of each row for the exam, as enumerated (rules/enumeration.cpp).
  std::vector<ScorePtr> firstRowScores;
  std::vector<ScorePtr> secondRowScores;
  std::vector<ScorePtr> thirdRowScores;
  // The exam under way (play/).
  int solvedTabelaInd = -1;  // the board the chain matches now, -1 for none
  int solveCount = 0;
  bool examStart = false;      // an exam is active: the chain input runs
  float geniusSolveTime = 0;   // the par time: the sum of the boards' solve times
  std::optional<::CustomLevel> customLevel;  // the authored or saved exam to restore next
  Advertising* advertising = nullptr;
  // This game's own analytics client and social-network SDK, set with the scene.
  AnalyticsClient* analytics = nullptr;
  SocialSdk* socialNetworkSdk = nullptr;
  // Exam codes and records (progression/).
  std::optional<CodedExam> codedExam;        // an exam opened from a code, while it is played
  std::string examCode;                      // the code of the exam being played; empty when it has none
  std::vector<SchoolRecords> schoolRecords;  // by school, in schoolBtns order
  int32_t dailyQuizzesPlayed = 0;
  BestNews bestNews;                         // what the last completed exam did to its best
  // The exam end's code, its news of a best and the result card to share (progression/result_card.cpp).
  Label* examCodeText = nullptr;
  Label* newBestText = nullptr;      // "New best" with the best before; empty when none fell
  Label* shareNotice = nullptr;      // says for a moment what became of the shared card
  Label* storageNotice = nullptr;    // says that progress is not being stored (a full disk)
  ShareService* sharing = nullptr;   // this game's own, set with the scene
  CodeEntry* codeEntry = nullptr;    // the front end's code box; none where it has none
  std::vector<int> solveOrder;       // indices into tabelas, in the order solved since the exam started
  std::string resultCard;            // the spoiler-free card of the last completed exam
  Element* recordsPanel = nullptr;   // the selected school's records, over the menu (progression/records_panel.cpp)
  // The lesson that the next exam teaches, Done once every one is learnt (game/lessons.cpp).
  Lesson howToPlay = Lesson::Drag;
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
  // The words of the running exam that the game wrote (its header, and after its end the praise
  // and the news of a best), in the language of the run.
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

  // The selected school.
  SchoolSetup& SelectedSchool() const;
  int examSerial() const { return examSerial_; }  // counts exam starts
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
  std::string ResultCardOfThisExam(const std::string& grade, const std::string& praise,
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
  int examSerial_ = 0;  // counts exam starts: a solve sequence touches only its own exam's board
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
