// AdIds: the identifiers the ad adapters hand to their networks (content/app.toml [ads], set by
// the scene). The first copy is the holder for the whole run; a later copy removes its object.
#pragma once

#include <string>

#include "platform/scene.h"

namespace ml {

class AdIds : public Component {
  ML_COMPONENT(AdIds)

 public:
  inline static AdIds* _instance = nullptr;

  std::string AdmobAppId;            // network 0: application id
  std::string AdmobBannerId;         // network 0: banner unit
  std::string AdmobInterstitialId;   // network 0: interstitial unit
  std::string AdmobRewardedVideoId;  // network 0: rewarded-video unit
  std::string VireoAdId;             // network 2: game id
  std::string IronSourceAdId;        // network 3: application key

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace ml
