/*
 * Runs the simulated ad networks alongside the game and holds the single slot for a full-screen
 * ad. A network fills the slot through OpenFullScreen, which pauses the app; LateFrame then counts
 * the ad's time until End empties the slot, resumes the app and hands the result back to that
 * network. The functions in AdNetworks forward to the current service, and fall back to inert
 * answers when there is none.
 */
#include "engine/ads/ad_service.h"

#include "engine/input/input_system.h"
#include "platform/log.h"

namespace ml::adsim {

namespace {
AdService* g_current = nullptr;
}

AdService::AdService(Runtime& runtime, const Behaviour& behaviour) : runtime_(runtime) {
  for (int i = 0; i < AdNetworks::kCount; ++i) {
    auto index = static_cast<std::size_t>(i);
    // Each network gets its own seed, the base plus its index, so a base of 10 gives 10, 11, 12
    // and so on.
    networks_[index] = std::make_unique<SimulatedNetwork>(*this, i, behaviour.networks[index],
                                                          behaviour.seed + static_cast<std::uint32_t>(i), alive_);
  }
  // Registered only once the networks exist, because LateFrame dereferences every slot of the
  // array.
  runtime_.AddSystem(this);
  // Remembers the service it displaces, so that a nested one gives way to it again when destroyed.
  previous_ = g_current;
  g_current = this;
}

AdService::~AdService() {
  // An ad still up is dropped without its onResult being called here; only the pause and the
  // withheld keys are undone, since both would outlast the service.
  if (current_) {
    runtime_.SetApplicationPaused(false);
    GetInputSystem().WithholdKeys(false);
  }
  runtime_.RemoveSystem(this);
  if (g_current == this) g_current = previous_;
  alive_.reset();
  // The networks (and their threads) end here, before the runtime they post to.
  for (auto& n : networks_) n.reset();
}

AdService* AdService::Current() { return g_current; }

std::optional<ShownAd> AdService::FullScreen() const {
  if (!current_) return std::nullopt;
  return current_->ad;
}

void AdService::OpenFullScreen(SimulatedNetwork& network, const ShownAd& ad, AdShowResult plan,
                               std::function<void(AdShowResult)> onResult) {
  // Call this only while no ad is up: the assignment replaces the held ad together with its
  // callback.
  current_ = Showing{&network, ad, plan, std::move(onResult)};
  current_->ad.elapsed = 0;
  // As on a phone: the ad's screen covers the game, whose clock and sound stop until it closes,
  // and has the keys (Back closes it once it may be closed).
  runtime_.SetApplicationPaused(true);
  GetInputSystem().WithholdKeys(true);
}

void AdService::CloseFullScreen() {
  if (!current_) return;
  // The small tolerance absorbs rounding in the summed frame times. A 30-second ad closed at 12
  // seconds is Skipped. closableAfter is not consulted here; LateFrame tests it before acting on
  // Back.
  End(current_->ad.elapsed + 1e-4f >= current_->ad.seconds ? AdShowResult::Finished : AdShowResult::Skipped);
}

// Needs an ad in the slot. The slot is emptied and the app resumed before the network hears the
// result, so an ad opened in response is not wiped or unpaused by this call.
void AdService::End(AdShowResult result) {
  Showing done = std::move(*current_);
  current_.reset();
  runtime_.SetApplicationPaused(false);
  GetInputSystem().WithholdKeys(false);
  done.network->FinishShow(done.ad, result, std::move(done.onResult));
}

void AdService::LateFrame() {
  const double now = Now();
  // Every network gets this frame's time first, so the wait below covers the jobs due by now.
  for (auto& n : networks_) n->PublishClock(now);
  if (frameLocked_)
    for (auto& n : networks_) n->WaitUntilDueServed(std::chrono::milliseconds(500));
  if (!current_) return;
  // Unscaled time is used because the game clock stands still while the ad is up.
  current_->ad.elapsed += runtime_.unscaledDeltaTime();
  if (GetInputSystem().TakeWithheldBack() && current_->ad.elapsed + 1e-4f >= current_->ad.closableAfter) {
    CloseFullScreen();
    // The slot is empty after the close, so the code below must not read it.
    return;
  }
  // A viewer who skips does so as soon as the skip button shows.
  const float end = current_->plan == AdShowResult::Skipped ? current_->ad.closableAfter : current_->ad.seconds;
  // With closableAfter 5 and seconds 30, a Skipped plan ends at 5 seconds and any other plan at
  // 30, as Finished.
  if (current_->ad.elapsed + 1e-4f >= end)
    End(current_->plan == AdShowResult::Skipped ? AdShowResult::Skipped : AdShowResult::Finished);
}

std::vector<ShownBanner> AdService::Banners() const {
  std::vector<ShownBanner> out;
  for (auto& n : networks_) {
    auto some = n->VisibleBanners();
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

std::size_t AdService::pendingJobs() const {
  std::size_t n = 0;
  for (auto& net : networks_) n += net->pendingJobs();
  return n;
}

}  // namespace ml::adsim

namespace ml {

namespace {
// What AdNetworks::Get answers for an id outside 0..3, or when no service runs: a network that
// never initialises, loads nothing and answers false.
class AbsentNetwork final : public AdNetwork {
 public:
  explicit AbsentNetwork(int id) : id_(id) {}
  int id() const override { return id_; }
  bool isSupported() const override { return false; }
  bool isInitialized() const override { return false; }
  void Initialize(const std::string&, const AdInitOptions&) override {}
  void Load(AdFormat, const std::string&, const AdRequest&) override {}
  bool IsReady(AdFormat, const std::string&) const override { return false; }
  void Discard(AdFormat, const std::string&) override {}
  // The callback is dropped uncalled, so a caller has to act on the false it gets back.
  bool Show(AdFormat, const std::string&, std::function<void(AdShowResult)>) override { return false; }
  bool isShowing() const override { return false; }
  int CreateBanner(const std::string&, BannerPosition) override { return 0; }
  void LoadBanner(int, const AdRequest&) override {}
  void ShowBanner(int) override {}
  void HideBanner(int) override {}
  void SetBannerPosition(int, BannerPosition) override {}
  void DestroyBanner(int) override {}
  // The handler is not kept: whoever subscribes here must subscribe again once a service runs.
  int Subscribe(std::function<void(const AdEvent&)>) override { return 0; }
  void Unsubscribe(int) override {}
  void SetMessageReceiver(const std::string&) override {}
  void SetUserName(const std::string&) override {}
  void SetApplicationPaused(bool) override {}
  void ValidateIntegration() override {}

 private:
  int id_;
};
}  // namespace

namespace AdNetworks {

AdNetwork& Get(int id) {
  adsim::AdService* service = adsim::AdService::Current();
  if (service && id >= 0 && id < kCount) return service->network(id);
  static AbsentNetwork absent[kCount] = {AbsentNetwork(0), AbsentNetwork(1), AbsentNetwork(2), AbsentNetwork(3)};
  if (id >= 0 && id < kCount) return absent[id];
  static AbsentNetwork none(-1);
  return none;
}

std::optional<ShownAd> FullScreen() {
  adsim::AdService* service = adsim::AdService::Current();
  return service ? service->FullScreen() : std::nullopt;
}

void CloseFullScreen() {
  if (adsim::AdService* service = adsim::AdService::Current()) service->CloseFullScreen();
}

std::vector<ShownBanner> Banners() {
  adsim::AdService* service = adsim::AdService::Current();
  return service ? service->Banners() : std::vector<ShownBanner>{};
}

}  // namespace AdNetworks

}  // namespace ml
