// Banners of a simulated network: made, loaded (with the network's fill and latency, and tried
// again later when none was found), placed, shown and hidden.
#include "engine/ads/ad_service.h"
#include "engine/ads/simulated_network.h"

namespace ml::adsim {

namespace {
// Creative numbers run from 0 to 1048575.
constexpr int kCreatives = 1 << 20;
}

SimulatedNetwork::Banner* SimulatedNetwork::FindBanner(int handle) {
  for (Banner& b : banners_)
    if (b.handle == handle) return &b;
  return nullptr;
}

// Handles start at 1 and are not reused after a banner is destroyed, so 0 can stand for "no
// banner" and an old handle matches nothing.
int SimulatedNetwork::CreateBanner(const std::string& unitId, BannerPosition position) {
  if (!traits_.banners) return 0;
  Banner b{nextBanner_++, unitId, position};
  banners_.push_back(b);
  return b.handle;
}

void SimulatedNetwork::LoadBanner(int handle, const AdRequest&) {
  Banner* b = FindBanner(handle);
  if (!b || b->loaded || b->loading) return;
  if (!initialized_) {
    if (initializing_) {
      // Marks the banner so that a second request is not queued as well; FinishInitialize clears
      // the flag before it calls LoadBanner again.
      b->loading = true;
      bannersAfterInit_.push_back(handle);
      return;
    }
    AdEvent e = Event(AdEventKind::FailedToLoad, AdFormat::Banner, b->unit);
    e.message = "not initialised";
    Emit(std::move(e));
    return;
  }
  StartBannerLoad(*b);
}

void SimulatedNetwork::StartBannerLoad(Banner& b) {
  b.loading = true;
  double fillRate = behaviour_.fillRate;
  // The job carries the handle and not a pointer, because banners_ is a vector and creating or
  // destroying a banner can move the others.
  int handle = b.handle;
  unsigned generation = b.generation;
  thread_.Submit(service_.Now(), behaviour_.loadSecondsMin, behaviour_.loadSecondsMax,
                 [this, fillRate, handle, generation](std::mt19937& random) -> NetworkThread::Delivery {
                   bool filled = std::bernoulli_distribution(fillRate)(random);
                   int creative = std::uniform_int_distribution<int>(0, kCreatives - 1)(random);
                   return [=, this] { FinishBannerLoad(handle, generation, filled, creative); };
                 });
}

void SimulatedNetwork::FinishBannerLoad(int handle, unsigned generation, bool filled, int creative) {
  Banner* b = FindBanner(handle);
  // Stops a load whose banner was destroyed, or was given an ad by SetFill in the meantime.
  if (!b || b->generation != generation || !b->loading) return;
  b->loading = false;
  // Copied because a handler called from Dispatch may destroy the banner or make another, which
  // leaves b dangling.
  const std::string unit = b->unit;
  std::string blocker = LoadBlocker();
  if (blocker.empty() && Filled(filled)) {
    b->loaded = true;
    b->creative = creative;
    AdEvent e = Event(AdEventKind::Loaded, AdFormat::Banner, unit);
    e.creative = creative;
    Dispatch(e);
    return;
  }
  AdEvent e = Event(AdEventKind::FailedToLoad, AdFormat::Banner, unit);
  e.message = blocker.empty() ? "no fill" : blocker;
  Dispatch(e);
  // A banner keeps trying, as banners of real networks refresh themselves; a handler may have
  // destroyed it meanwhile.
  b = FindBanner(handle);
  // A handler may also have called LoadBanner in answer to the failure; that load is left to run
  // and no retry is added beside it.
  if (!b || b->loaded || b->loading) return;
  // Stays set through the wait, so LoadBanner does nothing until the retry is due.
  b->loading = true;
  thread_.Submit(service_.Now(), behaviour_.retrySeconds, behaviour_.retrySeconds,
                 [this, handle, generation](std::mt19937&) -> NetworkThread::Delivery {
                   return [=, this] {
                     Banner* again = FindBanner(handle);
                     // A forced fill during the wait raises the generation, which cancels this
                     // retry.
                     if (!again || again->generation != generation || again->loaded) return;
                     again->loading = false;
                     LoadBanner(handle);
                   };
                 });
}

void SimulatedNetwork::ShowBanner(int handle) {
  // Only records the wish, so it may come before the load: the banner appears in VisibleBanners
  // once an ad has arrived.
  if (Banner* b = FindBanner(handle)) b->shown = true;
}

void SimulatedNetwork::HideBanner(int handle) {
  if (Banner* b = FindBanner(handle)) b->shown = false;
}

void SimulatedNetwork::SetBannerPosition(int handle, BannerPosition position) {
  if (Banner* b = FindBanner(handle)) b->position = position;
}

void SimulatedNetwork::DestroyBanner(int handle) {
  // Deliveries in flight need no cancelling, as they look the handle up and stop when it is gone.
  std::erase_if(banners_, [handle](const Banner& b) { return b.handle == handle; });
  std::erase(bannersAfterInit_, handle);
}

std::vector<ShownBanner> SimulatedNetwork::VisibleBanners() const {
  std::vector<ShownBanner> out;
  // Both flags are needed: a banner loaded but hidden, or shown but still without an ad, is left
  // out.
  for (const Banner& b : banners_)
    if (b.loaded && b.shown) out.push_back(ShownBanner{id_, b.handle, b.position, b.creative});
  return out;
}

}  // namespace ml::adsim
