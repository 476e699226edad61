#pragma once
// The three outside services, as interfaces, and the game's thin layers over them.
#include <functional>
#include <memory>
#include <string>

#include "controller/operations.hpp"
#include "platform/element.hpp"

class GamePlayManager;

enum class ShowResult { Finished, Skipped, Failed };
enum class AdContentKind { None, ShowableAd, Other };

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placement) = 0;
  virtual AdContentKind GetContent(const std::string& placement) = 0;
  // Returns at once; `finished` is called later from the frame loop.
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> finished) = 0;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void StartTracking() = 0;
  virtual void SendEventHit(const std::string& category, const std::string& action, const std::string& label,
                            long value, bool trackLevelName) = 0;
};

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual void Init() = 0;  // no completion, visibility or authorisation callbacks
  virtual bool initialised() const = 0;
};

// What became of a text handed to the device to share or copy. Selected: the device would not
// copy it, so it is shown selected for the player to copy (the browser's page).
enum class ShareOutcome { Copied, Shared, Failed, Cancelled, Selected };

class ShareService {
 public:
  virtual ~ShareService() = default;
  // Hands `text` on (the clipboard, the device's share sheet); `done` runs on the frame loop's
  // thread, inside this call or later.
  virtual void Share(const std::string& text, std::function<void(ShareOutcome)> done) = 0;
  // Puts `text` on the clipboard, never on a share sheet; `done` as for Share.
  virtual void Copy(const std::string& text, std::function<void(ShareOutcome)> done) = 0;
};

// A box where the player types or pastes a code, on a front end that has one (the browser's):
// it enters the code with EnterCode and shows a refusal's message itself.
class CodeEntry {
 public:
  virtual ~CodeEntry() = default;
  virtual void Open() = 0;
};

// The rewarded-video wrapper; rewards run by operation name on the controller.
class Advertising : public Component {
 public:
  std::string gameId;                       // setting
  std::string rewardedAd = "rewardedVideo";
  bool testMode = true;                     // setting
  std::string callBackFunction;
  AdService* service = nullptr;
  GamePlayManager* controller = nullptr;

  void StartService();  // once, after the controller's set-up
  bool RewardedIsReady();
  void ShowRewardedAd(Operation function);
  void ShowAd(Operation function);
  void ExecuteCallbackFunction();
  void RewardedVideoAdFinished(ShowResult result);
};

class AnalyticsManager {
 public:
  static void SendEventInfo(AnalyticsClient& client, const std::string& eventMessage);
};

// The social-network start-up, initialised once.
void InitSocialNetwork(SocialSdk& sdk);

// The outside services of one game, owned by its app; the scene builder hands them to the
// controller and its advertising wrapper, so that two games in one process never share one.
struct GameServices {
  AdService& ads;
  AnalyticsClient& analytics;
  SocialSdk& social;
  ShareService& share;
  CodeEntry* codeEntry = nullptr;  // none: the menu offers no code box
};
