/*
 * Builds the advertising set of one scene as a tree under a single AdsLoader object. Settings come
 * from the app configuration and are copied into component fields as the objects are made; a
 * missing key falls back to an empty text or a fixed default, so an incomplete configuration still
 * builds. The ad panels are added last under the same root, so the whole set lives and goes as
 * one.
 */
#include "scenes/ad_objects.h"

#include "ads/ad_ids.h"
#include "ads/ads_loader.h"
#include "ads/applovin_controller.h"
#include "ads/files_ads_manager.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/on_rewarded_complete.h"
#include "ads/vireo_ads_helper.h"
#include "platform/content.h"
#include "scenes/ad_screen_builder.h"

namespace ml {

namespace {

std::string Id(const char* key) { return AppConfig()["ads"][key].asString().value_or(""); }

void AddIds(Scene& scene, GameObject* root) {
  auto* ids = scene.CreateObject("AdIds", root)->AddComponent<AdIds>();
  ids->AdmobAppId = Id("network0_app_id");
  ids->AdmobBannerId = Id("network0_banner_id");
  ids->AdmobInterstitialId = Id("network0_interstitial_id");
  ids->AdmobRewardedVideoId = Id("network0_rewarded_id");
  ids->VireoAdId = Id("network2_game_id");
  ids->IronSourceAdId = Id("network3_app_key");
}

void AddNotificationTexts(AdsLoader& loader) {
  const ContentNode texts = AppConfig()["notifications"]["texts"];
  // Stops at the shorter of the two lists: with 5 texts and 3 slots the last 2 texts are ignored,
  // and with 2 texts the third slot keeps what it held.
  for (std::size_t i = 0; i < texts.size() && i < loader.NotificationStrings.size(); ++i)
    loader.NotificationStrings[i] = texts.at(i).asString().value_or("");
}

}  // namespace

void BuildAdObjects(Scene& scene) {
  GameObject* root = scene.CreateObject("AdsLoader");
  AdsLoader* loader = root->AddComponent<AdsLoader>();
  AddNotificationTexts(*loader);
  // Notifications default to on when the key is missing, while both cross-promotions below default
  // to off.
  loader->SendNotifications = AppConfig()["notifications"]["send"].asBool().value_or(true);
  loader->EnableVideoCrossPromotion = AppConfig()["ads"]["video_cross_promotion"].asBool().value_or(false);
  loader->EnableFullscreenCrossPromotion = AppConfig()["ads"]["fullscreen_cross_promotion"].asBool().value_or(false);
  AddIds(scene, root);
  scene.CreateObject("OnRewardedComplete", root)->AddComponent<OnRewardedComplete>();
  scene.CreateObject("GoogleMobileAdsDemoScript", root)->AddComponent<GoogleMobileAdsDemoScript>();
  scene.CreateObject("ApplovinController", root)->AddComponent<ApplovinController>()->SdkKey = Id("network1_sdk_key");
  scene.CreateObject("VireoAdsHelper", root)->AddComponent<VireoAdsHelper>()->enableTestMode =
      AppConfig()["ads"]["network2_test_mode"].asBool().value_or(false);
  scene.CreateObject("FilesAdsManager", root)->AddComponent<FilesAdsManager>();
  BuildAdScreen(scene, root);
}

}  // namespace ml
