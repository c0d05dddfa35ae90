// The banner operations and the direct single-network requests.
#include "ads/ads_loader.h"
#include "ads/applovin_controller.h"
#include "ads/files_ads_manager.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/phone_platform.h"
#include "ads/vireo_ads_helper.h"
#include "platform/ad_network.h"
#include "platform/log.h"
#include "platform/remote_settings.h"

namespace ml {

namespace {

// Network 0's adapter for a banner operation; a scene without one is a set-up fault, logged.
GoogleMobileAdsDemoScript* BannerAdapter() {
  // This error is written at every call without an adapter, not once, and the null that follows
  // makes OnBanner do nothing.
  if (!GoogleMobileAdsDemoScript::instance) Log::Error("AdsLoader: no GoogleMobileAdsDemoScript for the banner");
  return GoogleMobileAdsDemoScript::instance;
}

// The caller works out the permission first, so a forbidden operation ends here before the adapter
// is looked up and leaves no error line on a desktop run. The member pointer lets this one helper
// carry every banner operation.
void OnBanner(bool allowed, void (GoogleMobileAdsDemoScript::*operation)()) {
  if (!allowed) return;
  if (GoogleMobileAdsDemoScript* admob = BannerAdapter()) (admob->*operation)();
}

}  // namespace

// The setting is read again at each call, so a remote change counts from the next operation on.
// The default of 0 keeps banners off until a value has arrived, and off the phone platforms the
// setting is not read at all.
bool AdsLoader::BannersAllowed() const { return OnPhonePlatform() && RemoteSettings::GetInt("AdsAmount", 0) != 0; }

void AdsLoader::ShowBanner_Top() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_Top); }
void AdsLoader::ShowBanner_TopLeft() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_TopLeft); }
void AdsLoader::ShowBanner_TopRight() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_TopRight); }
void AdsLoader::ShowBanner_Bottom() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_Bottom); }
void AdsLoader::ShowBanner_BottomLeft() {
  OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_BottomLeft);
}
void AdsLoader::ShowBanner_BottomRight() {
  OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_BottomRight);
}
void AdsLoader::ShowBanner_Center() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner_Center); }
void AdsLoader::ShowBanner() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::ShowBanner); }
void AdsLoader::HideBanner() { OnBanner(BannersAllowed(), &GoogleMobileAdsDemoScript::HideBanner); }
// Destroying needs neither a phone nor the remote switch.
void AdsLoader::DestroyBanners() { OnBanner(true, &GoogleMobileAdsDemoScript::DestroyBanner); }

// ---- one network directly; the answers are not needed ----

void AdsLoader::ShowVireo_VideoAd() {
  // This goes straight to the network, past RequestAdSequence, so no event counter moves and no
  // other network is tried when it has nothing to show.
  if (OnPhonePlatform()) VireoAdsHelper::_ShowAd("video");
}

void AdsLoader::ShowVireo_RewardedVideo() {
  if (OnPhonePlatform()) VireoAdsHelper::_ShowAd("rewardedVideo");
}

void AdsLoader::ShowAdmob_Onnly() {
  // A missing adapter is passed over silently here, unlike in the banner operations, which log it.
  if (!OnPhonePlatform() || !GoogleMobileAdsDemoScript::instance) return;
  if (!GoogleMobileAdsDemoScript::instance->_ShowInterstitial()) Log::Info("Ad not available");
}

void AdsLoader::ShowAdmob_Rewarded() {
  if (OnPhonePlatform() && GoogleMobileAdsDemoScript::instance)
    GoogleMobileAdsDemoScript::instance->_ShowRewardBasedVideo();
}

void AdsLoader::ShowApplovinBannerAd() {
  if (!OnPhonePlatform()) return;
  // AdNetworks::Get is inside the try as well, so a failure to reach the network ends in the log
  // and not in the button that called.
  try {
    // Network 1's banner, centred on the bottom edge.
    AdNetwork& applovin = AdNetworks::Get(1);
    // 0 means that no banner has been made yet. Once a handle is stored, later calls skip creating
    // and loading and only place and show the same banner again.
    if (applovinBanner_ == 0) {
      applovinBanner_ = applovin.CreateBanner("", BannerPosition::Bottom);
      applovin.LoadBanner(applovinBanner_);
    }
    applovin.SetBannerPosition(applovinBanner_, BannerPosition::Bottom);
    applovin.ShowBanner(applovinBanner_);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void AdsLoader::ShowApplovinInterstitialAd() {
  // No try is needed around this call, because the adapter catches standard exceptions itself and
  // answers false.
  if (OnPhonePlatform() && ApplovinController::instance) ApplovinController::instance->_ShowInterstitial();
}

void AdsLoader::ShowApplovinRewarded() {
  if (OnPhonePlatform() && ApplovinController::instance) ApplovinController::instance->_ShowRewardedInterstitial();
}

void AdsLoader::ShowIronSourceInterstitial() {
  if (OnPhonePlatform() && FilesAdsManager::instance) FilesAdsManager::instance->_showInterstitialAd();
}

void AdsLoader::ShowIronSourceRewarded() {
  // When no rewarded video is ready nothing happens: _showRewardedVideoAd answers false without
  // asking for a load.
  if (OnPhonePlatform() && FilesAdsManager::instance) FilesAdsManager::instance->_showRewardedVideoAd();
}

}  // namespace ml
