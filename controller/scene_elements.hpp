#pragma once
// The controller's scene fields: the elements, components and colours that the scene builder
// sets once and never replaces, and the companions and services bound with them. The controller
// is one of these (GamePlayManager derives from it), so its operations name them as fields of
// their own; the scene's builders (content/scene/) and whatever only reads the scene include this
// header instead of the controller's, and a field added to the controller rebuilds none of them.
// The headless target names every field here (game/scene_fields.hpp).
#include <string>
#include <vector>

#include "platform/components.hpp"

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
class ShareService;
class CodeEntry;

struct SceneElements {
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
  Element* playBtn = nullptr;
  Element* dailyQuizEndBtn = nullptr;
  Element* temenni = nullptr;
  Element* derece = nullptr;
  Element* finishTime = nullptr;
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
  // The hint panel (pi/hints.cpp).
  Element* cheatPanel = nullptr;
  Element* videoBtn = nullptr;
  Element* videoNotReadyBtn = nullptr;
  Element* piCribBtn = nullptr;
  std::vector<Label*> piCribPriceTexts;
  Label* cheatFormul = nullptr;
  // The graduation screen (effects/sequences.cpp).
  Button* graduateBtn = nullptr;
  Image* graduateCap = nullptr;
  Label* graduateSname = nullptr;
  Element* graduateText = nullptr;
  Element* graduateParticle = nullptr;
  Advertising* advertising = nullptr;
  // This game's own analytics client and social-network SDK, set with the scene.
  AnalyticsClient* analytics = nullptr;
  SocialSdk* socialNetworkSdk = nullptr;
  // The exam end's code, its news of a best and the result card to share (progression/result_card.cpp).
  Label* examCodeText = nullptr;
  Label* newBestText = nullptr;      // "New best" with the best before; empty when none fell
  Label* shareNotice = nullptr;      // says for a moment what became of the shared card
  Label* storageNotice = nullptr;    // says that progress is not being stored (a full disk)
  ShareService* sharing = nullptr;   // this game's own, set with the scene
  CodeEntry* codeEntry = nullptr;    // the front end's code box; none where it has none
  Element* recordsPanel = nullptr;   // the selected school's records, over the menu (progression/records_panel.cpp)
};
