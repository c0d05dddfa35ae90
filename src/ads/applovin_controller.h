// ApplovinController: the adapter of ad network 1 (interstitial, rewarded interstitial).
//
// Its network reports events as text messages addressed to this adapter's scene object by name
// (onAppLovinEventReceived). A message holding "REWARDAPPROVEDINFO" is a watched rewarded video:
// "REWARDAPPROVEDINFO|<amount>|<currency>"; it pays only with a number for the amount, a currency
// field, and an internet connection. The first copy is the adapter for the whole run; a later
// copy removes its object after running its start-up once.
#pragma once

#include <string>

#include "platform/ad_network.h"
#include "platform/scene.h"

namespace ml {

class ApplovinController : public Component, public AdMessageReceiver {
  ML_COMPONENT(ApplovinController)

 public:
  inline static ApplovinController* instance = nullptr;

  // The network's SDK key, 86 characters (content/app.toml [ads] network1_sdk_key).
  std::string SdkKey;

  void Start() override;
  void OnDestroy() override;
  bool WantsFrameCalls() const override { return false; }

  bool _ShowInterstitial();
  bool _ShowRewardedInterstitial();

  void onAppLovinEventReceived(const std::string& ev);
  void OnAdNetworkMessage(int network, const std::string& text) override;
};

// Whether a "REWARDAPPROVEDINFO" message carries a decimal amount in field 1 and a field 2.
bool IsApprovedRewardMessage(const std::string& ev);

}  // namespace ml
