/*
 * Runs the banner, interstitial and rewarded video of one ad network and turns its events into log
 * lines and cash. Start stores the unit ids, subscribes and sends the first loads; later calls
 * reuse those stored ids and request objects. A show attempt asks the network whether the ad is
 * ready, shows it if so, and requests the next one either way. Events come back through the single
 * subscription to OnEvent, which sorts them by format; of the handlers, only the rewarded one does
 * more than log. OnDestroy releases the subscription and the banner.
 */
#include "ads/google_mobile_ads_demo_script.h"

#include "ads/ad_ids.h"
#include "ads/dev_log.h"
#include "ads/on_rewarded_complete.h"
#include "platform/log.h"

namespace ml {

namespace {
AdNetwork& Network() { return AdNetworks::Get(0); }
// May be null, so Start tests it before reading any id.
const AdIds* Ids() { return AdIds::_instance; }
}  // namespace

void GoogleMobileAdsDemoScript::Fields(FieldVisitor& v) {
  v.Field("bannerView", bannerView);
  v.Field("interstitial", interstitial);
  v.Field("rewardBasedVideo", rewardBasedVideo);
}

void GoogleMobileAdsDemoScript::Start() {
  // The slot is claimed before the id check. A later copy does not return here: the rest of Start
  // runs for it too, and its OnDestroy releases what that made.
  if (!instance)
    instance = this;
  else
    Destroy(&gameObject());
  // Stopping here leaves subscription_ and bannerView at 0, which OnDestroy reads as nothing to
  // release.
  if (!Ids()) {
    Log::Error("GoogleMobileAdsDemoScript: no AdIds in the scene; network 0 stays off");
    return;
  }
  Network().Initialize(Ids()->AdmobAppId);
  request_reward = request_Inter = request_Banner = AdRequest{};
  // One subscription serves the rewarded video, the interstitial and the banner.
  rewardBasedVideo = Ids()->AdmobRewardedVideoId;
  // Subscribing comes before the load calls so that their results reach OnEvent. The callback
  // holds a bare `this`, so OnDestroy has to unsubscribe before the object goes away.
  subscription_ = Network().Subscribe([this](const AdEvent& e) { OnEvent(e); });
  interstitial = Ids()->AdmobInterstitialId;
  bannerView = Network().CreateBanner(Ids()->AdmobBannerId, BannerPosition::Bottom);
  Network().LoadBanner(bannerView, request_Banner);
  Network().HideBanner(bannerView);
  RequestRewardBasedVideo();
  RequestInterstitial();
}

void GoogleMobileAdsDemoScript::OnDestroy() {
  // Only the registered copy clears the slot; a later copy going away must leave the first one in
  // place.
  if (instance == this) instance = nullptr;
  if (subscription_) Network().Unsubscribe(subscription_);
  subscription_ = 0;
  // The banner belongs to this adapter; a scene's own copy must not leave one behind.
  if (bannerView) Network().DestroyBanner(bannerView);
  bannerView = 0;
}

void GoogleMobileAdsDemoScript::RequestRewardBasedVideo() {
  Network().Load(AdFormat::Rewarded, rewardBasedVideo, request_reward);
}

void GoogleMobileAdsDemoScript::RequestInterstitial() {
  // The ad held for this unit is dropped first, so a call replaces the interstitial. The rewarded
  // video has no such step.
  Network().Discard(AdFormat::Interstitial, interstitial);
  Network().Load(AdFormat::Interstitial, interstitial, request_Inter);
}

bool GoogleMobileAdsDemoScript::_ShowInterstitial() {
  if (Network().IsReady(AdFormat::Interstitial, interstitial)) {
    // Showing comes before the new request because RequestInterstitial discards the unit's ad; the
    // other order would throw away the one just found ready.
    Network().Show(AdFormat::Interstitial, interstitial);
    RequestInterstitial();
    return true;
  }
  // Nothing was ready: asking again gives a failed load another try at each attempt, and false
  // tells the caller that no ad is showing.
  RequestInterstitial();
  DevLog("Admob interstitial not available yet.");
  return false;
}

bool GoogleMobileAdsDemoScript::_ShowRewardBasedVideo() {
  if (Network().IsReady(AdFormat::Rewarded, rewardBasedVideo)) {
    Network().Show(AdFormat::Rewarded, rewardBasedVideo);
    RequestRewardBasedVideo();
    return true;
  }
  RequestRewardBasedVideo();
  return false;
}

// ---- the banner ----

void GoogleMobileAdsDemoScript::PlaceAndShow(BannerPosition position) {
  // The position goes first so the banner appears already in its new place.
  Network().SetBannerPosition(bannerView, position);
  Network().ShowBanner(bannerView);
}

void GoogleMobileAdsDemoScript::ShowBanner_Top() { PlaceAndShow(BannerPosition::Top); }
void GoogleMobileAdsDemoScript::ShowBanner_Bottom() { PlaceAndShow(BannerPosition::Bottom); }
void GoogleMobileAdsDemoScript::ShowBanner_TopLeft() { PlaceAndShow(BannerPosition::TopLeft); }
void GoogleMobileAdsDemoScript::ShowBanner_TopRight() { PlaceAndShow(BannerPosition::TopRight); }
void GoogleMobileAdsDemoScript::ShowBanner_BottomLeft() { PlaceAndShow(BannerPosition::BottomLeft); }
void GoogleMobileAdsDemoScript::ShowBanner_BottomRight() { PlaceAndShow(BannerPosition::BottomRight); }
void GoogleMobileAdsDemoScript::ShowBanner_Center() { PlaceAndShow(BannerPosition::Center); }
// Shows the banner where it was last put: Bottom from Start, until one of the placed variants
// moves it.
void GoogleMobileAdsDemoScript::ShowBanner() { Network().ShowBanner(bannerView); }
void GoogleMobileAdsDemoScript::HideBanner() { Network().HideBanner(bannerView); }

void GoogleMobileAdsDemoScript::DestroyBanner() {
  Network().DestroyBanner(bannerView);
  // Zero marks the banner as gone, so OnDestroy does not destroy it a second time.
  bannerView = 0;
}

// ---- events ----

void GoogleMobileAdsDemoScript::OnEvent(const AdEvent& e) {
  switch (e.format) {
    case AdFormat::Banner: OnBannerEvent(e); break;
    case AdFormat::Interstitial: OnInterstitialEvent(e); break;
    case AdFormat::Rewarded: OnRewardedEvent(e); break;
  }
}

void GoogleMobileAdsDemoScript::OnBannerEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded: Log::Info("HandleAdLoaded event received"); break;
    case AdEventKind::FailedToLoad:
      Log::Info("HandleFailedToReceiveAd event received with message: " + e.message);
      break;
    case AdEventKind::Opened: Log::Info("HandleAdOpened event received"); break;
    case AdEventKind::Closed: Log::Info("HandleAdClosed event received"); break;
    case AdEventKind::LeftApplication: Log::Info("HandleAdLeftApplication event received"); break;
    default: break;
  }
}

void GoogleMobileAdsDemoScript::OnInterstitialEvent(const AdEvent& e) {
  const std::string args = e.ArgumentsText();
  switch (e.kind) {
    case AdEventKind::Loaded:
      Log::Info("HandleInterstitialLoaded event received");
      DevLog("Google Mobile Interstitial Ads Loaded Event Received: " + args);
      break;
    case AdEventKind::FailedToLoad:
      Log::Info("HandleInterstitialFailedToLoad event received with message: " + e.message);
      DevLog("Google Mobile Interstitial Ads Event Received Failed To Load: " + args);
      break;
    case AdEventKind::Opened:
      Log::Info("HandleInterstitialOpened event received");
      DevLog("Google Mobile Interstitial Ad Open Event Received: " + args);
      break;
    case AdEventKind::Closed:
      Log::Info("HandleInterstitialClosed event received");
      DevLog("Google Mobile Interstitial Ad Close Event Received: " + args);
      break;
    case AdEventKind::LeftApplication: Log::Info("HandleInterstitialLeftApplication event received"); break;
    default: break;
  }
}

void GoogleMobileAdsDemoScript::OnRewardedEvent(const AdEvent& e) {
  const std::string args = e.ArgumentsText();
  switch (e.kind) {
    case AdEventKind::Loaded:
      Log::Info("HandleRewardBasedVideoLoaded event received");
      DevLog("Google Mobile Rewarded Ad Loaded Event Received: " + args);
      break;
    case AdEventKind::FailedToLoad:
      Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + e.message);
      DevLog("Google Mobile Rewarded Ad Failed To Load Event Received: " + args);
      break;
    case AdEventKind::Opened:
      Log::Info("HandleRewardBasedVideoOpened event received");
      DevLog("Google Mobile Rewarded Ad Open Event Received: " + args);
      break;
    case AdEventKind::Started:
      Log::Info("HandleRewardBasedVideoStarted event received");
      DevLog("Google Mobile Rewarded Ad Started Event Received: " + args);
      break;
    case AdEventKind::Closed:
      Log::Info("HandleRewardBasedVideoClosed event received");
      DevLog("Google Mobile Rewarded Ad Closed Event Received: " + args);
      break;
    case AdEventKind::Rewarded:
      Log::Info("HandleRewardBasedVideoRewarded event received for " + e.rewardAmount + " " + e.rewardType);
      // Cash hangs on this event and not on Closed. GrantReward pays only while the FreeCash
      // preference is 1: the first call adds 100 and sets it to 0, so a second Rewarded event
      // finds 0 and adds nothing.
      GrantReward();
      DevLog("Google Mobile Rewarded Ad Give Reward Event Received: " + args);
      break;
    case AdEventKind::LeftApplication: Log::Info("HandleRewardBasedVideoLeftApplication event received"); break;
    default: break;
  }
}

}  // namespace ml
