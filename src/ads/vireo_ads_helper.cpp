/*
 * Starts an ad network whose ads are named placements, shows them, and asks for the reward when
 * one other than "video" finishes. _ShowAd records in isNative which kind is wanted, then ShowAd
 * stores the callbacks and hands the network HandleShowResult. When the show ends, that function
 * reads the flag and the callbacks, all of them static, so they describe one show at a time.
 */
#include "ads/vireo_ads_helper.h"

#include <cstdio>

#include "ads/ad_ids.h"
#include "ads/dev_log.h"
#include "ads/on_rewarded_complete.h"
#include "platform/log.h"
#include "platform/time.h"

namespace ml {

namespace {
constexpr const char* kVideo = "video";
AdNetwork& Network() { return AdNetworks::Get(2); }
}  // namespace

void VireoAdsHelper::Fields(FieldVisitor& v) { v.Field("enableTestMode", enableTestMode); }

void VireoAdsHelper::Start() {
  const std::string gameId = AdIds::_instance ? AdIds::_instance->VireoAdId : "";
  if (!isSupported()) {
    Log::Warning("Vireo Ads is not supported on the current runtime platform.");
    return;
  }
  // Start runs for each copy of this component but the network is shared, so a later copy can find
  // it initialised and stops here.
  if (isInitialized()) {
    DevLog("Vireo Ads is already initialized.");
    return;
  }
  if (gameId.empty()) {
    DevLog("The game ID value is not set. A valid game ID is required to initialize Vireo Ads.");
    return;
  }
  AdInitOptions options;
  options.testMode = enableTestMode;
  Network().Initialize(gameId, options);
  StartCoroutine(ReportWhenInitialized());
}

// Checks every 0.1 seconds of real time and logs once the network is ready, so the figure is only
// as fine as that step.
Routine VireoAdsHelper::ReportWhenInitialized() {
  const float started = Time::realtimeSinceStartup();
  while (!isInitialized()) co_await WaitForSecondsRealtime{0.1f};
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", Time::realtimeSinceStartup() - started);
  DevLog(std::string("Vireo Ads was initialized in ") + seconds + " seconds.");
}

bool VireoAdsHelper::_ShowAd(const std::string& zoneID) {
  // Set before the show because HandleShowResult reads it when the ad finishes: "video" gives
  // true, "rewardedVideo" false.
  isNative = zoneID == kVideo;
  // An exception on the way counts as not shown: it is logged and answered with false.
  try {
    if (IsReady(zoneID)) {
      // Passing no callbacks makes the empty defaults overwrite any left from an earlier ShowAd.
      ShowAd(zoneID);
      return true;
    }
    DevLog(zoneID == kVideo ? "Vireo zoneID = video interstitial not available yet."
                            : "Vireo zoneID != video interstitial not available yet.");
    return false;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return false;
  }
}

void VireoAdsHelper::ShowAd(const std::string& zoneID, std::function<void()> handleFinished,
                            std::function<void()> handleSkipped, std::function<void()> handleFailed,
                            std::function<void()> onContinue) {
  // All four are replaced even when the placement turns out not to be ready, and in that case none
  // is called from here.
  _handleFinished = std::move(handleFinished);
  _handleSkipped = std::move(handleSkipped);
  _handleFailed = std::move(handleFailed);
  _onContinue = std::move(onContinue);
  if (IsReady(zoneID)) {
    Log::Info("Showing ad now...");
    Network().Show(AdFormat::Interstitial, zoneID, &VireoAdsHelper::HandleShowResult);
  } else {
    Log::Warning("Unable to show ad. The ad placement zone " + (zoneID.empty() ? std::string("default") : zoneID) +
                 " is not ready.");
  }
}

bool VireoAdsHelper::IsReady(const std::string& zoneID) { return Network().IsReady(AdFormat::Interstitial, zoneID); }
bool VireoAdsHelper::IsReady() { return IsReady(""); }
bool VireoAdsHelper::isShowing() { return Network().isShowing(); }
bool VireoAdsHelper::isSupported() { return Network().isSupported(); }
bool VireoAdsHelper::isInitialized() { return Network().isInitialized(); }

void VireoAdsHelper::HandleShowResult(AdShowResult result) {
  switch (result) {
    case AdShowResult::Failed:
      DevLog("Vireo Ad Failed To Show.");
      if (_handleFailed) _handleFailed();
      break;
    case AdShowResult::Skipped:
      DevLog("Vireo Ad Skipped - No Reward.");
      if (_handleSkipped) _handleSkipped();
      break;
    case AdShowResult::Finished:
      DevLog("Vireo Ad Shown Successfully.");
      if (_handleFinished) _handleFinished();
      // The "video" placement is an interstitial: it clears the mark and pays nothing.
      if (isNative)
        isNative = false;
      else
        GrantReward();
      break;
  }
  // Runs after the outcome's own callback and after any payment, whatever the result.
  if (_onContinue) _onContinue();
}

}  // namespace ml
