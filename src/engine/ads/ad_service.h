// The simulated ad networks of this machine, behind platform/ad_network.h.
//
// The app makes one AdService after the runtime (tests make their own) and ends it before the
// runtime; AdNetworks::Get reaches it. It owns the four networks and the one full-screen ad that
// can be up: while one is, the app is paused as on a phone whose ad activity has taken the screen
// (the game clock stands, game audio pauses, components hear OnApplicationPause), and the ad's
// length runs on the real clock, checked once a frame after LateUpdate.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/sim_config.h"
#include "engine/ads/simulated_network.h"
#include "engine/scene/runtime.h"
#include "platform/ad_network.h"

namespace ml::adsim {

class AdService final : public RuntimeSystem {
 public:
  explicit AdService(Runtime& runtime, const Behaviour& behaviour = ReadBehaviour());

  // Headless runs step real time by the frame: each frame then waits for the networks to serve
  // what has come due (they answer at once), so every run of a script sees its ads in the same
  // frames. A window never waits: the networks answer when they answer.
  void SetFrameLocked(bool locked) { frameLocked_ = locked; }
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // The service of this process, or null when none runs (AdNetworks then offers nothing).
  static AdService* Current();

  SimulatedNetwork& network(int id) { return *networks_[static_cast<std::size_t>(id)]; }
  Runtime& runtime() { return runtime_; }
  double Now() const { return runtime_.realTime(); }

  // ---- the full-screen ad ----
  bool FullScreenUp() const { return current_.has_value(); }
  std::optional<ShownAd> FullScreen() const;
  // Takes the screen for `ad`, ending as `plan` says unless the player closes it first.
  void OpenFullScreen(SimulatedNetwork& network, const ShownAd& ad, AdShowResult plan,
                      std::function<void(AdShowResult)> onResult);
  // The player's close: before its end an ad is skipped.
  void CloseFullScreen();
  std::vector<ShownBanner> Banners() const;

  // Jobs the network threads have not served yet (tests, the benchmark).
  std::size_t pendingJobs() const;

  void LateFrame() override;

 private:
  struct Showing {
    SimulatedNetwork* network;
    ShownAd ad;
    AdShowResult plan;
    std::function<void(AdShowResult)> onResult;
  };
  void End(AdShowResult result);

  Runtime& runtime_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::array<std::unique_ptr<SimulatedNetwork>, AdNetworks::kCount> networks_;
  std::optional<Showing> current_;
  AdService* previous_ = nullptr;
  bool frameLocked_ = false;
};

}  // namespace ml::adsim
