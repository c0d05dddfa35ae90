// FilesAdsManager: the adapter of ad network 3 (interstitial, rewarded video).
//
// The interstitial is loaded when asked (at start, after each close, at every failed attempt);
// the network loads its rewarded video by itself and says when one is available. The scheduler
// uses the show attempts with an answer; the variants without one are for buttons: the
// interstitial falls back to network 2's "video" placement, and the rewarded video tells a player
// who asked for free cash that none is there. The first copy made is `instance`.
#pragma once

#include "platform/ad_network.h"
#include "platform/scene.h"

namespace ml {

class FilesAdsManager : public Component {
  ML_COMPONENT(FilesAdsManager)

 public:
  inline static FilesAdsManager* instance = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  bool WantsFrameCalls() const override { return false; }

  bool _showInterstitialAd();
  void showInterstitialAd();
  bool _showRewardedVideoAd();
  void showRewardedVideoAd();

 private:
  void OnEvent(const AdEvent& e);
  void OnInterstitialEvent(const AdEvent& e);
  void OnRewardedEvent(const AdEvent& e);

  int subscription_ = 0;
};

}  // namespace ml
