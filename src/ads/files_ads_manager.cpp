/*
 * Runs the ads of network 3 and pays for its rewarded videos. Start initializes both formats and
 * subscribes to the network's events, which OnEvent sorts by format into two handlers. The show
 * methods with a leading underscore answer the scheduler with true or false, while those without
 * it act alone and have their own fallback. Most events are only logged, to the platform log
 * through Say and to the debug panel through DevLog; two of them also act: a closed interstitial
 * loads the next one, and a Rewarded event grants the reward.
 */
#include "ads/files_ads_manager.h"

#include "ads/ad_ids.h"
#include "ads/dev_log.h"
#include "ads/on_rewarded_complete.h"
#include "core/pref_keys.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace ml {

namespace {
AdNetwork& Network() { return AdNetworks::Get(3); }
constexpr const char* kPrefix = "FilesAdsManager --> ";
void Say(const std::string& text) { Log::Info(kPrefix + text); }
}  // namespace

void FilesAdsManager::Awake() {
  // The first copy to wake takes the slot, and a later one leaves it untouched.
  if (!instance) instance = this;
}

void FilesAdsManager::Start() {
  // The key is read once, so AdIds::_instance must already be set when Start runs for its key to
  // be used.
  const std::string key = AdIds::_instance ? AdIds::_instance->IronSourceAdId : "";
  AdInitOptions rewarded, interstitial;
  rewarded.format = AdFormat::Rewarded;
  interstitial.format = AdFormat::Interstitial;
  // Each format is initialized by its own call with the same key. Only the interstitial is then
  // loaded explicitly; this adapter never calls Load for rewarded videos and just asks IsReady.
  Network().Initialize(key, rewarded);
  Network().Initialize(key, interstitial);
  Network().Load(AdFormat::Interstitial);
  // The callback captures this object, so the subscription must not outlive it; the handle is kept
  // for OnDestroy.
  subscription_ = Network().Subscribe([this](const AdEvent& e) { OnEvent(e); });
  Network().ValidateIntegration();
}

void FilesAdsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  // Without this a later event would call into a destroyed object. Setting the handle to 0
  // afterwards keeps it from being given back twice.
  if (subscription_) Network().Unsubscribe(subscription_);
  subscription_ = 0;
}

void FilesAdsManager::OnApplicationPause(bool paused) { Network().SetApplicationPaused(paused); }

bool FilesAdsManager::_showInterstitialAd() {
  if (Network().IsReady(AdFormat::Interstitial)) {
    Network().Show(AdFormat::Interstitial);
    return true;
  }
  // The load is meant for a later request; the false below lets the scheduler's runner go on to
  // the next network now.
  Network().Load(AdFormat::Interstitial);
  DevLog("IronSource interstitial not available yet.");
  return false;
}

void FilesAdsManager::showInterstitialAd() {
  if (Network().IsReady(AdFormat::Interstitial)) {
    Network().Show(AdFormat::Interstitial);
    return;
  }
  Network().Load(AdFormat::Interstitial);
  // Nobody tries another network for this version, so it turns to network 2's video itself,
  // through the scheduler, which does so only on a phone platform.
  if (AdsLoader::instance) AdsLoader::instance->ShowVireo_VideoAd();
}

bool FilesAdsManager::_showRewardedVideoAd() {
  // Nothing is loaded or logged when no video is ready; the caller learns it from the false alone.
  if (!Network().IsReady(AdFormat::Rewarded)) return false;
  Network().Show(AdFormat::Rewarded);
  return true;
}

void FilesAdsManager::showRewardedVideoAd() {
  if (Network().IsReady(AdFormat::Rewarded)) {
    Network().Show(AdFormat::Rewarded);
    return;
  }
  Say("showRewardedVideoAdZevuDav() no rewarded available");
  // The player is told only while free cash is marked as asked for, the "Yes" that
  // AdsLoader::FreeCash stores; otherwise the lack of a video is just logged.
  if (Prefs().GetString(keys::IsFreeCash) == "Yes") ShowToast("Sorry! No Video Available.");
}

// ---- events ----

void FilesAdsManager::OnEvent(const AdEvent& e) {
  // Events of other formats match neither test and are dropped.
  if (e.format == AdFormat::Interstitial) OnInterstitialEvent(e);
  if (e.format == AdFormat::Rewarded) OnRewardedEvent(e);
}

void FilesAdsManager::OnInterstitialEvent(const AdEvent& e) {
  switch (e.kind) {
    // A failed load is not retried here; the next show attempt that finds no ad ready asks again.
    case AdEventKind::FailedToLoad:
      Say("Callback: InterstitialAdLoadFailedEvent() - Error: " + e.message);
      DevLog("IronSource Interstitial Ad Failed To Load Event Received: " + e.message);
      break;
    case AdEventKind::Opened:
      // The network reports one event when its interstitial takes the screen: it is both the
      // opening and the successful show.
      Say("Callback: InterstitialAdOpenedEvent()");
      DevLog("IronSource Interstitial Ad Open Event Received.");
      Say("Callback: InterstitialAdShowSucceededEvent()");
      DevLog("IronSource Interstitial Ad Show Successful Event Received.");
      break;
    case AdEventKind::ShowFailed:
      Say("Callback: InterstitialAdShowFailedEvent() error: " + e.message);
      DevLog("IronSource Interstitial Ad Failed To Show Event Received: " + e.message);
      break;
    case AdEventKind::Clicked:
      Say("Callback: InterstitialAdClickedEvent()");
      DevLog("IronSource Interstitial Ad Click Event.");
      break;
    case AdEventKind::Closed:
      Say("Callback: InterstitialAdClosedEvent()");
      DevLog("IronSource Interstitial Ad Close Event Received.");
      // An interstitial is used up once shown, so the next one is requested as soon as this one
      // closes.
      Network().Load(AdFormat::Interstitial);
      break;
    case AdEventKind::Loaded:
      Say("Callback: InterstitialAdReadyEvent()");
      DevLog("IronSource Interstitial Ad Ready Event Received.");
      break;
    default: break;
  }
}

void FilesAdsManager::OnRewardedEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Opened:
      Say("Callback: RewardedVideoAdOpenedEvent()");
      DevLog("IronSource Rewarded Ad Open Event Received.");
      break;
    // Closing pays nothing, so a video that closes without a Rewarded event earns no cash.
    case AdEventKind::Closed:
      Say("Callback: RewardedVideoAdClosedEvent()");
      DevLog("IronSource Rewarded Ad Close Event Received.");
      break;
    case AdEventKind::AvailabilityChanged: {
      // The flag is only put into words for the logs and not stored; the show methods ask IsReady
      // afresh each time.
      const char* available = e.available ? "True" : "False";
      DevLog(std::string("IronSource Rewarded Ad Availability Changed ") + available + " Event Received.");
      Say(std::string("Callback: RewardedVideoAvailabilityChangedEvent() available:") + available);
      break;
    }
    case AdEventKind::Started:
      Say("Callback: RewardedVideoAdStartedEvent()");
      DevLog("IronSource Rewarded Ad Started Event Received.");
      break;
    case AdEventKind::Ended:
      Say("Callback: RewardedVideoAdEndedEvent()");
      DevLog("IronSource Rewarded Ad Ended Event Received.");
      break;
    case AdEventKind::Rewarded:
      // This is the only event here that pays, and it does so before anything is logged. The
      // placement does not influence the reward; an empty one is merely written as "default".
      GrantReward();
      Say("Callback: RewardedVideoAdRewardedEvent() placement: " +
          (e.placement.empty() ? std::string("default") : e.placement));
      DevLog("IronSource Rewarded Ad Give Reward Event Received.");
      break;
    // This failure goes to the platform log only, not to the debug panel, and no other video is
    // tried in its place.
    case AdEventKind::ShowFailed: Say("Callback: RewardedVideoAdShowFailedEvent() error: " + e.message); break;
    default: break;
  }
}

}  // namespace ml
