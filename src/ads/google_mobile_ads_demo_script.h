// GoogleMobileAdsDemoScript: the adapter of ad network 0 (banner, interstitial, rewarded video).
//
// When its scene starts it initialises the network, subscribes to its events, makes the banner
// (loaded and hidden at once: only the scheduler's banner operations show it) and asks for the
// first interstitial and rewarded video. Every show attempt, shown or not, asks for the next ad;
// no event handler loads one. The first copy is the adapter for the whole run; a later copy
// removes its object (after running its start-up once, as a scene's own copy would).
#pragma once

#include <string>

#include "platform/ad_network.h"
#include "platform/scene.h"

namespace ml {

class GoogleMobileAdsDemoScript : public Component {
  ML_COMPONENT(GoogleMobileAdsDemoScript)

 public:
  inline static GoogleMobileAdsDemoScript* instance = nullptr;

  int bannerView = 0;            // the network's banner (0 before it is made, or once destroyed)
  std::string interstitial;      // the interstitial unit the adapter made, "" before
  std::string rewardBasedVideo;  // the network's one rewarded-video unit, "" before start
  AdRequest request_reward;      // plain requests: no targeting, test devices or keywords
  AdRequest request_Inter;
  AdRequest request_Banner;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;
  bool WantsFrameCalls() const override { return false; }

  // Show attempts of the scheduler: true when an ad was ready and its showing started.
  bool _ShowInterstitial();
  bool _ShowRewardBasedVideo();

  void ShowBanner_Top();
  void ShowBanner_Bottom();
  void ShowBanner_TopLeft();
  void ShowBanner_TopRight();
  void ShowBanner_BottomLeft();
  void ShowBanner_BottomRight();
  void ShowBanner_Center();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  void RequestInterstitial();
  void RequestRewardBasedVideo();

 private:
  void PlaceAndShow(BannerPosition position);
  void OnEvent(const AdEvent& e);
  void OnBannerEvent(const AdEvent& e);
  void OnInterstitialEvent(const AdEvent& e);
  void OnRewardedEvent(const AdEvent& e);

  int subscription_ = 0;
};

}  // namespace ml
