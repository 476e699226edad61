#pragma once
// The game controller: all game state, in the declared order, and nearly every operation.
// Operations are defined in the folder of their subsystem (play/chain.cpp, pi/hints.cpp, ...).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/records.hpp"
#include "platform/components.hpp"
#include "platform/sequence.hpp"
#include "rules/enumeration.hpp"
#include "rules/islem.hpp"

class TimeCounter;
class MakeNoise;
class GiveMeTheMusic;
class Shake;
class Tabela;
class ConnectLine;
class SchoolBtn;
class Advertising;
class KeyValueStore;

class GamePlayManager : public Behaviour {
 public:
  // ---- fields, in declaration order ----
  std::vector<Label*> piCounts;
  std::string piChar = "\xCF\x80";  // π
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
  Element* store = nullptr;
  Element* storeVideoRewardBtn = nullptr;
  TimeCounter* timeCounter = nullptr;
  std::vector<int> selectedNumberValues;
  std::vector<Islem> selectedSigns;
  std::vector<::ConnectLine*> selectedConnectLines;
  MakeNoise* makeNoise = nullptr;
  GiveMeTheMusic* giveMeTheMusic = nullptr;
  Shake* shake = nullptr;
  Element* block = nullptr;
  Element* firstRow = nullptr;
  std::vector<Tabela*> firstRowTabelas;
  Element* secondRow = nullptr;
  std::vector<Tabela*> secondRowTabelas;
  Element* thirsRow = nullptr;
  std::vector<Tabela*> thirdRowTabelas;
  std::vector<Tabela*> tabelas;
  std::vector<::ConnectLine*> numberBtns;
  std::vector<::ConnectLine*> signBtns;
  Animator* dotsAnimation = nullptr;
  std::vector<Element*> numberDots;
  std::vector<Element*> signDots;
  bool dailyQuiz = false;
  Element* playBtn = nullptr;
  Element* dailyQuizEndBtn = nullptr;
  Element* temenni = nullptr;
  Element* derece = nullptr;
  Element* finishTime = nullptr;
  bool touched = false;
  int selectedInd = 0;
  Color resultTextColor;
  Color lineColor;
  Color numberColor;
  std::vector<Color> signColors;
  std::vector<Color> islemColors;
  std::vector<Material> numberMaterials;
  Label* examSchoolName = nullptr;
  Label* examCounter = nullptr;
  Label* timerText = nullptr;
  Label* resultText = nullptr;
  Image* resultUnderline = nullptr;
  Element* resultSign = nullptr;
  int result = 0;
  Element* cheatPanel = nullptr;
  Element* videoBtn = nullptr;
  Element* videoNotReadyBtn = nullptr;
  Element* piCribBtn = nullptr;
  std::vector<Label*> piCribPriceTexts;
  Label* cheatFormul = nullptr;
  Tabela* cheatTabela = nullptr;
  Button* graduateBtn = nullptr;
  Image* graduateCap = nullptr;
  Label* graduateSname = nullptr;
  Element* graduateText = nullptr;
  Element* graduateParticle = nullptr;
  std::vector<int> numberRange;
  std::vector<int> usedNumbers;
  std::vector<int> usedSigns;
  int signCount = 0;
  std::vector<int32_t> maximumScoreValues;
  bool scoreCantBeZero = true;
  std::vector<bool> scoresCantBeMinus;
  std::vector<ScorePtr> firstRowScores;
  std::vector<ScorePtr> secondRowScores;
  std::vector<ScorePtr> thirdRowScores;
  int solvedTabelaInd = -1;
  int solveCount = 0;
  bool examStart = false;
  float geniusSolveTime = 0;
  std::optional<::CustomLevel> customLevel;
  Advertising* advertising = nullptr;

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
  // Operations without arguments by name, for the ad wrapper's callbacks and the scene.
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

  // ---- play (play/) ----
  void Update() override;  // per-frame pointer handling while examStart is set
  void ConnectLine(::ConnectLine* connectLine);
  void SetButtonsActivate(::ConnectLine* connectLine);
  void CalculateResult();
  void Fail();
  void ResetResult();
  void Success();

  // ---- progression (progression/) ----
  void ChangeSchool(int ind);
  void SetSchool();
  void ChallengeButtonClicked(int ind);
  int GetDailyQuizIndex();
  void DailyQuizBtnClicked();

  // ---- pi (pi/) ----
  void SetPiCount(int value);
  void FillPiCounts();
  // Pays every reward noted at a solve that its solve sequence has not paid yet (the game closes).
  void PayUnpaidRewards();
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
  Sequence SuccessAnim(Tabela* t);
  Sequence GameOverAnim();

  // The selected school.
  SchoolSetup& SelectedSchool() const;
  KeyValueStore& Store() const;

 private:
  void GoToMenu();
  void SaveLevel();
  void CustomLevel();
  // Brings back the saved exam of a school whose flag is set (start-up); clears a bad flag.
  void LoadSavedLevel(SchoolSetup& school);

  // A solved board's reward, noted at the solve and paid once by its solve sequence or at close.
  int NoteReward(int pi);
  void PayReward(int rewardId);

  int examSerial_ = 0;  // counts exam starts: a solve sequence touches only its own exam's board
  int rewardSerial_ = 0;
  std::map<int, int> unpaidRewards_;  // reward id -> pi
  SequenceId generateAnimRun_ = 0;
  SequenceId gameOverAnimRun_ = 0;
  std::map<std::string, std::function<void()>> operations_;
};
