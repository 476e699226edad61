// The rewarded-video wrapper, analytics events and the social-network start-up.
#include <cassert>

#include "controller/game_play_manager.hpp"
#include "services/services.hpp"

void Advertising::StartService() {
  assert(service);
  service->Initialize(gameId, testMode);
}

// Without a service the answer is false, so ShowRewardedAd then does nothing.
bool Advertising::RewardedIsReady() {
  if (!service || !service->IsReady(rewardedAd)) return false;
  return service->GetContent(rewardedAd) == AdContentKind::ShowableAd;
}

void Advertising::ShowRewardedAd(Operation function) {
  if (!RewardedIsReady()) return;
  callBackFunction = OperationName(function);
  service->Show(rewardedAd, [this](ShowResult result) { RewardedVideoAdFinished(result); });
}

void Advertising::ShowAd(Operation function) {
  callBackFunction = OperationName(function);
  ExecuteCallbackFunction();
}

void Advertising::ExecuteCallbackFunction() {
  assert(controller);
  // A name that names no operation runs nothing.
  controller->Invoke(callBackFunction);
}

void Advertising::RewardedVideoAdFinished(ShowResult result) {
  // A skipped or failed ad earns no reward and sends no event.
  if (result != ShowResult::Finished) return;
  ExecuteCallbackFunction();
  AnalyticsManager::SendEventInfo(*controller->analytics, "Rewarded");
}

void AnalyticsManager::SendEventInfo(AnalyticsClient& client, const std::string& eventMessage) {
  // "Rewarded" goes out as "g_Rewarded".
  client.SendEventHit("g_" + eventMessage, "e", "", 0, false);
}

void InitSocialNetwork(SocialSdk& sdk) {
  if (!sdk.initialised()) sdk.Init();
}
