// One simulated ad network: its initialisation, its ads (one slot per format and placement), its
// banners and its subscribers. Its state lives on the main thread; what a real network would do
// remotely (initialise, find an ad, report a show) goes through its NetworkThread and comes back
// as a delivery at the start of a frame.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/network_thread.h"
#include "engine/ads/sim_config.h"
#include "platform/ad_network.h"

namespace ml::adsim {

class AdService;

// What sets the four networks apart (see the table at the top of platform/ad_network.h).
struct Traits {
  bool banners = false;
  bool namedPlacements = false;  // network 2: "video" and "rewardedVideo"
  bool loadsAll = false;         // network 2: loads every placement by itself
  bool loadsRewarded = false;    // network 3: loads its rewarded video by itself
  bool messages = false;         // network 1: events also as text messages
  bool longKey = false;          // network 1: the key is 86 letters, digits, '-' or '_'
  bool phonesOnly = false;       // network 2: not supported off the phone platforms
  static Traits Of(int network);
};

class SimulatedNetwork final : public AdNetwork {
 public:
  SimulatedNetwork(AdService& service, int id, NetworkBehaviour behaviour, std::uint32_t seed,
                   std::weak_ptr<void> alive);

  int id() const override { return id_; }
  bool isSupported() const override;
  bool isInitialized() const override { return initialized_; }
  void Initialize(const std::string& key, const AdInitOptions& options) override;

  void Load(AdFormat format, const std::string& placement, const AdRequest& request = {}) override;
  bool IsReady(AdFormat format, const std::string& placement) const override;
  void Discard(AdFormat format, const std::string& placement) override;
  bool Show(AdFormat format, const std::string& placement, std::function<void(AdShowResult)> onResult) override;
  bool isShowing() const override;

  int CreateBanner(const std::string& unitId, BannerPosition position) override;
  void LoadBanner(int banner, const AdRequest& request = {}) override;
  void ShowBanner(int banner) override;
  void HideBanner(int banner) override;
  void SetBannerPosition(int banner, BannerPosition position) override;
  void DestroyBanner(int banner) override;

  int Subscribe(std::function<void(const AdEvent&)> handler) override;
  void Unsubscribe(int handler) override;
  void SetMessageReceiver(const std::string& objectName) override { receiver_ = objectName; }
  void SetUserName(const std::string& name) override { userName_ = name; }
  void SetApplicationPaused(bool paused) override { appPaused_ = paused; }
  void ValidateIntegration() override;

  // ---- for the service, the automation and tests ----
  // A full-screen ad of this network has ended (or could not be shown).
  void FinishShow(const ShownAd& ad, AdShowResult result, std::function<void(AdShowResult)> onResult);
  // Forces whether loads find an ad (nullopt: the fill rate decides), and makes one ready, or
  // drops every ready one, now.
  void SetFill(std::optional<bool> fill);
  // How the next ad this network shows ends, once.
  void SetNextEnd(AdShowResult end) { nextEnd_ = end; }
  void SetReward(std::string amount, std::string type);
  std::vector<ShownBanner> VisibleBanners() const;
  void PublishClock(double realNow) { thread_.SetClock(realNow); }
  std::size_t pendingJobs() const { return thread_.pending(); }
  void WaitUntilDueServed(std::chrono::milliseconds limit) { thread_.WaitUntilDueServed(limit); }
  bool appPaused() const { return appPaused_; }
  const std::string& userName() const { return userName_; }

 private:
  struct Slot {
    AdFormat format;
    std::string placement;
    bool ready = false;
    bool loading = false;
    unsigned generation = 0;  // bumped by Discard: a load in flight from before is dropped
    int creative = 0;
  };
  struct Banner {
    int handle;
    std::string unit;
    BannerPosition position;
    bool loaded = false, loading = false, shown = false;
    unsigned generation = 0;
    int creative = 0;
  };

  // What a request names, as the network keeps it: the format (network 2's placement decides it)
  // and the placement ("" for networks 1 and 3). False, with `why`, when the network serves none.
  bool Resolve(AdFormat& format, std::string& placement, std::string* why = nullptr) const;
  // The slot for a request, made on first use; null when the network does not serve it.
  Slot* SlotFor(AdFormat format, const std::string& placement, std::string* why = nullptr);
  const Slot* FindSlot(AdFormat format, const std::string& placement) const;
  Banner* FindBanner(int handle);
  bool Offers(AdFormat format) const;
  void StartLoad(Slot& slot);
  void FinishLoad(AdFormat format, const std::string& placement, unsigned generation, bool filled, int creative);
  void RetryLater(AdFormat format, const std::string& placement);
  void StartBannerLoad(Banner& banner);
  void FinishBannerLoad(int handle, unsigned generation, bool filled, int creative);
  void FinishInitialize();
  void StartOwnLoads();
  bool LoadsByItself(const Slot& slot) const;
  // Why a load must fail right now ("" when it may go ahead).
  std::string LoadBlocker() const;
  bool Filled(bool drawn) const;
  double ShowSeconds(const Slot& slot) const;
  bool IsVideo(AdFormat format, const std::string& placement) const;

  // Events: Emit sends one through the network thread; Dispatch hands it to the subscribers (and
  // as a message to the receiver) on the main thread.
  void Emit(AdEvent event);
  void EmitMessage(std::string text);
  void Dispatch(const AdEvent& event);
  void DeliverMessage(const std::string& text);
  AdEvent Event(AdEventKind kind, AdFormat format, const std::string& placement) const;

  AdService& service_;
  int id_;
  Traits traits_;
  NetworkBehaviour behaviour_;

  bool initialized_ = false;
  bool initializing_ = false;
  std::string key_;
  std::vector<AdFormat> initFormats_;  // network 3: the formats it was initialised for
  std::vector<std::pair<AdFormat, std::string>> loadsAfterInit_;
  std::vector<int> bannersAfterInit_;

  std::deque<Slot> slots_;  // never shrinks; a deque keeps each slot in place as more are made
  std::vector<Banner> banners_;
  int nextBanner_ = 1;
  std::map<int, std::function<void(const AdEvent&)>> handlers_;
  int nextHandler_ = 1;
  std::string receiver_;
  std::string userName_;
  bool appPaused_ = false;
  std::optional<bool> fill_;
  std::optional<AdShowResult> nextEnd_;
  // Last, so it stops first: nothing it serves may outlive the state above.
  NetworkThread thread_;
};

// Network 1's message for an event ("" when it sends none).
std::string MessageText(const AdEvent& event);

}  // namespace ml::adsim
