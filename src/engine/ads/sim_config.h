// How each simulated ad network behaves: content/app.toml `[ads.simulated]`, one table per network
// (`network0` ... `network3`), each key optional.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ad_network.h"

namespace ml::adsim {

struct NetworkBehaviour {
  double fillRate = 1.0;        // chance that a load finds an ad, 0..1
  double loadSecondsMin = 0.5;  // a load takes a time between these two, real seconds
  double loadSecondsMax = 1.5;
  double initSeconds = 0.3;                        // initialising takes this long
  double interstitialSeconds = 5.0;                // an interstitial (and network 2's "video") plays this long
  double videoSeconds = 15.0;                      // a rewarded video plays this long
  double closableAfterSeconds = 2.0;               // the close or skip button appears after this long
  double retrySeconds = 30.0;                      // a banner, or an ad the network loads by itself, that found
                                                   // none tries again after this long
  AdShowResult videoEnd = AdShowResult::Finished;  // how a shown ad ends unless the player closes it
  std::string rewardAmount = "1";                  // what a watched rewarded video reports
  std::string rewardType = "coins";
};

struct Behaviour {
  std::uint32_t seed = 1;  // fill and latency draws repeat from run to run
  std::array<NetworkBehaviour, AdNetworks::kCount> networks;
};

// Reads app.toml; a missing key keeps its default, a bad one keeps it too with one warning.
Behaviour ReadBehaviour();

}  // namespace ml::adsim
