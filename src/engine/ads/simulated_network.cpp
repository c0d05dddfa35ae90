/*
 * Carries one simulated ad network through its life: initialising, loading ads into slots, showing
 * them and reporting how they ended. A request changes the slot on the main thread at once and
 * submits a job to the network thread; the job's delivery comes back to the main thread and
 * completes the step. Loads asked for while initialising are queued and started when it finishes.
 * Deliveries carry the slot's format, placement and generation instead of a pointer, and look the
 * slot up again, so one that has been overtaken does nothing. Networks that load by themselves
 * start over after a show or a failed load.
 */
#include "engine/ads/simulated_network.h"

#include <algorithm>

#include "engine/ads/ad_service.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ml::adsim {

namespace {
constexpr const char* kVideoPlacement = "video";
constexpr const char* kRewardedPlacement = "rewardedVideo";
constexpr int kCreatives = 1 << 20;
constexpr std::size_t kLongKeyLength = 86;

bool IsKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
}  // namespace

// A number outside 0 to 3 leaves every trait off.
Traits Traits::Of(int network) {
  Traits t;
  switch (network) {
    case 0: t.banners = true; break;
    case 1:
      t.banners = true;
      t.messages = true;
      t.longKey = true;
      break;
    case 2:
      t.namedPlacements = true;
      t.loadsAll = true;
      t.phonesOnly = true;
      break;
    case 3: t.loadsRewarded = true; break;
  }
  return t;
}

// Deliveries capture this, so the alive token passed on here is what stops them from running once
// the owner is gone.
SimulatedNetwork::SimulatedNetwork(AdService& service, int id, NetworkBehaviour behaviour, std::uint32_t seed,
                                   std::weak_ptr<void> alive)
    : service_(service),
      id_(id),
      traits_(Traits::Of(id)),
      behaviour_(std::move(behaviour)),
      thread_(service.runtime(), seed, std::move(alive)) {}

bool SimulatedNetwork::isSupported() const {
  if (!traits_.phonesOnly) return true;
  RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// ---- initialising ----

void SimulatedNetwork::Initialize(const std::string& key, const AdInitOptions& options) {
  // The refusals below return before any member changes, so a later call with a good key can still
  // initialise the network.
  std::string prefix = "Ad network " + std::to_string(id_) + ": ";
  if (key.empty()) {
    Log::Warning(prefix + "no key given; not initialised");
    return;
  }
  if (traits_.longKey && (key.size() != kLongKeyLength || !std::all_of(key.begin(), key.end(), IsKeyCharacter))) {
    Log::Warning(prefix + "the SDK key must be " + std::to_string(kLongKeyLength) +
                 " letters, digits, '-' or '_' (got " + std::to_string(key.size()) + " characters); not initialised");
    return;
  }
  if (!isSupported()) {
    Log::Warning(prefix + "not supported on this platform; not initialised");
    return;
  }
  // Recorded even when initialisation is already running or done, so a second call can add a
  // format. On network 3, a call for interstitials followed by one for rewarded ads starts the
  // rewarded load on the second call, or in FinishInitialize if that is still to come.
  if (options.format && std::find(initFormats_.begin(), initFormats_.end(), *options.format) == initFormats_.end())
    initFormats_.push_back(*options.format);
  if (initializing_ || initialized_) {
    // The new key is ignored, but the call goes on, since it may have added a format.
    if (key != key_) Log::Warning(prefix + "already initialised with another key; keeping the first");
    if (initialized_) StartOwnLoads();
    return;
  }
  key_ = key;
  initializing_ = true;
  double at = service_.Now();
  // Equal bounds make the wait exactly initSeconds. The job has no work on the network thread; the
  // flags change in the delivery it returns, on the main thread.
  thread_.Submit(at, behaviour_.initSeconds, behaviour_.initSeconds,
                 [this](std::mt19937&) -> NetworkThread::Delivery { return [this] { FinishInitialize(); }; });
}

// The flags are set before the event goes out, so a handler that calls Load or LoadBanner gets a
// real load and is not queued again.
void SimulatedNetwork::FinishInitialize() {
  initializing_ = false;
  initialized_ = true;
  Dispatch(Event(AdEventKind::Initialized, AdFormat::Interstitial, ""));
  for (auto& [format, placement] : std::exchange(loadsAfterInit_, {})) {
    // Queuing had marked the slot as loading. Without clearing that, Load would take it for a load
    // in flight and return, and the slot would stay stuck.
    if (Slot* slot = SlotFor(format, placement)) slot->loading = false;
    Load(format, placement);
  }
  for (int handle : std::exchange(bannersAfterInit_, {})) {
    // The same holds for banners; a handle whose banner is gone is ignored here and by LoadBanner.
    if (Banner* banner = FindBanner(handle)) banner->loading = false;
    LoadBanner(handle);
  }
  StartOwnLoads();
}

// Can be called repeatedly, because Load ignores a slot that is ready or loading.
void SimulatedNetwork::StartOwnLoads() {
  if (!initialized_) return;
  if (traits_.loadsAll) {
    Load(AdFormat::Interstitial, kVideoPlacement);
    Load(AdFormat::Rewarded, kRewardedPlacement);
  }
  // An empty list means no call named a format, which counts as wanting rewarded ads too.
  bool rewardedWanted = initFormats_.empty() ||
                        std::find(initFormats_.begin(), initFormats_.end(), AdFormat::Rewarded) != initFormats_.end();
  if (traits_.loadsRewarded && rewardedWanted) Load(AdFormat::Rewarded, "");
}

// ---- slots ----

bool SimulatedNetwork::Offers(AdFormat format) const { return format != AdFormat::Banner; }

// Rewrites both arguments in place, so callers pass copies they can compare with the stored slots.
// With named placements the placement overrides the format: a rewarded request for "video" becomes
// an interstitial, and an empty placement means "video".
bool SimulatedNetwork::Resolve(AdFormat& format, std::string& placement, std::string* why) const {
  if (traits_.namedPlacements) {
    if (placement.empty()) placement = kVideoPlacement;
    if (placement == kVideoPlacement) {
      format = AdFormat::Interstitial;
    } else if (placement == kRewardedPlacement) {
      format = AdFormat::Rewarded;
    } else {
      if (why) *why = "no placement \"" + placement + "\"";
      return false;
    }
  } else if (id_ != 0) {
    placement.clear();  // networks 1 and 3 keep one ad per format
  }
  // With named placements the format has been replaced by now, so a banner request is turned away
  // here only on the other networks.
  if (!Offers(format)) {
    if (why) *why = std::string("does not serve ") + kAdFormatNames[static_cast<int>(format)] + " ads";
    return false;
  }
  return true;
}

// Matches on the resolved name, so different requests can share a slot: on network 1, "a" and "b"
// both resolve to "" and get the same one.
SimulatedNetwork::Slot* SimulatedNetwork::SlotFor(AdFormat format, const std::string& placement, std::string* why) {
  std::string name = placement;
  if (!Resolve(format, name, why)) return nullptr;
  for (Slot& s : slots_)
    if (s.format == format && s.placement == name) return &s;
  // Growing the deque at its end leaves pointers to existing slots valid, which callers holding a
  // Slot pointer rely on.
  slots_.push_back(Slot{format, name});
  return &slots_.back();
}

// Unlike SlotFor it does not create a slot, so asking whether an ad is ready leaves no trace.
const SimulatedNetwork::Slot* SimulatedNetwork::FindSlot(AdFormat format, const std::string& placement) const {
  std::string name = placement;
  if (!Resolve(format, name)) return nullptr;
  for (const Slot& s : slots_)
    if (s.format == format && s.placement == name) return &s;
  return nullptr;
}

bool SimulatedNetwork::LoadsByItself(const Slot& slot) const {
  return traits_.loadsAll || (traits_.loadsRewarded && slot.format == AdFormat::Rewarded);
}

// Asked when a load finishes, not when it starts, so a connection lost during the latency still
// fails the load.
std::string SimulatedNetwork::LoadBlocker() const {
  if (Application::internetReachability() == NetworkReachability::NotReachable) return "no internet connection";
  return "";
}

// A forced fill overrides the draw at delivery time, so it also decides loads already in flight.
// The draw is made all the same, which keeps the random sequence in step.
bool SimulatedNetwork::Filled(bool drawn) const { return fill_.value_or(drawn); }

void SimulatedNetwork::Load(AdFormat format, const std::string& placement, const AdRequest&) {
  std::string why;
  Slot* slot = SlotFor(format, placement, &why);
  if (!slot) {
    // No slot exists for this request, so the event carries the format and placement as the caller
    // gave them.
    AdEvent e = Event(AdEventKind::FailedToLoad, format, placement);
    e.message = why;
    Emit(std::move(e));
    return;
  }
  // A repeated request is dropped without an event of its own; the load in flight, or the ad
  // already there, answers it.
  if (slot->ready || slot->loading) return;
  if (!initialized_) {
    if (initializing_) {
      loadsAfterInit_.emplace_back(slot->format, slot->placement);
      slot->loading = true;  // counts as loading: a second request waits with the first
      return;
    }
    AdEvent e = Event(AdEventKind::FailedToLoad, slot->format, slot->placement);
    e.message = "not initialised";
    Emit(std::move(e));
    return;
  }
  StartLoad(*slot);
}

// The job runs on the network thread and must not touch main-thread state, so everything it needs
// is copied into it here.
void SimulatedNetwork::StartLoad(Slot& slot) {
  slot.loading = true;
  double fillRate = behaviour_.fillRate;
  AdFormat format = slot.format;
  std::string placement = slot.placement;
  unsigned generation = slot.generation;
  thread_.Submit(service_.Now(), behaviour_.loadSecondsMin, behaviour_.loadSecondsMax,
                 [this, fillRate, format, placement, generation](std::mt19937& random) -> NetworkThread::Delivery {
                   // Both values are drawn even when no ad is found, so a miss uses up the random
                   // sequence just as a hit does.
                   bool filled = std::bernoulli_distribution(fillRate)(random);
                   int creative = std::uniform_int_distribution<int>(0, kCreatives - 1)(random);
                   return [=, this] { FinishLoad(format, placement, generation, filled, creative); };
                 });
}

void SimulatedNetwork::FinishLoad(AdFormat format, const std::string& placement, unsigned generation, bool filled,
                                  int creative) {
  Slot* slot = SlotFor(format, placement);
  // Discard and a forced fill both raise the generation and clear loading, so the older load ends
  // here without an event.
  if (!slot || slot->generation != generation || !slot->loading) return;  // discarded meanwhile
  slot->loading = false;
  const std::string name = slot->placement;
  // Read before Dispatch, because the subscribers' handlers run inside it and may call back into
  // this network.
  const bool byItself = LoadsByItself(*slot);
  std::string blocker = LoadBlocker();
  if (blocker.empty() && Filled(filled)) {
    slot->ready = true;
    slot->creative = creative;
    AdEvent e = Event(AdEventKind::Loaded, format, name);
    e.creative = creative;
    Dispatch(e);
    // For a rewarded ad, network 3 reports availability right after Loaded; Show sends the
    // opposite event when the ad is used.
    if (traits_.loadsRewarded && format == AdFormat::Rewarded) {
      AdEvent a = Event(AdEventKind::AvailabilityChanged, format, name);
      a.available = true;
      Dispatch(a);
    }
    return;
  }
  AdEvent e = Event(AdEventKind::FailedToLoad, format, name);
  e.message = blocker.empty() ? "no fill" : blocker;
  Dispatch(e);
  // Other slots stay empty until somebody calls Load again. A load blocked by a missing connection
  // is retried just like one with no fill.
  if (byItself) RetryLater(format, name);
}

void SimulatedNetwork::RetryLater(AdFormat format, const std::string& placement) {
  Slot* slot = SlotFor(format, placement);
  if (!slot) return;
  unsigned generation = slot->generation;
  // Holding the slot as loading for the whole wait makes Load calls in between do nothing. With
  // retrySeconds at 30, a failure at 100 seconds is tried again once the clock reaches 130.
  slot->loading = true;
  thread_.Submit(service_.Now(), behaviour_.retrySeconds, behaviour_.retrySeconds,
                 [this, format, placement, generation](std::mt19937&) -> NetworkThread::Delivery {
                   return [=, this] {
                     Slot* s = SlotFor(format, placement);
                     if (!s || s->generation != generation || s->ready) return;
                     // Must be cleared first, or Load would return at its loading check.
                     s->loading = false;
                     Load(format, placement);
                   };
                 });
}

bool SimulatedNetwork::IsReady(AdFormat format, const std::string& placement) const {
  const Slot* slot = FindSlot(format, placement);
  return initialized_ && slot && slot->ready;
}

// Raising the generation disowns the load or retry in flight, whose delivery then finds a mismatch
// and stops. Loading is cleared as well, so a new Load can start at once.
void SimulatedNetwork::Discard(AdFormat format, const std::string& placement) {
  Slot* slot = SlotFor(format, placement);
  if (!slot) return;
  slot->ready = false;
  slot->loading = false;
  ++slot->generation;
  // A load still queued for the end of initialisation has no generation to check, so it is taken
  // off the list instead.
  std::erase_if(loadsAfterInit_, [&](auto& p) { return p.first == slot->format && p.second == slot->placement; });
}

// ---- showing ----

bool SimulatedNetwork::IsVideo(AdFormat format, const std::string& placement) const {
  // Network 2's "video" has the interstitial format but counts as a video here, so it sends
  // Started and Ended, yet no Rewarded event.
  return format == AdFormat::Rewarded || (traits_.namedPlacements && placement == kVideoPlacement);
}

double SimulatedNetwork::ShowSeconds(const Slot& slot) const {
  return slot.format == AdFormat::Rewarded ? behaviour_.videoSeconds : behaviour_.interstitialSeconds;
}

// When it returns false, nothing has changed and onResult will not be called. When it returns
// true, the ad is used up, even if it then fails to play.
bool SimulatedNetwork::Show(AdFormat format, const std::string& placement, std::function<void(AdShowResult)> onResult) {
  Slot* slot = SlotFor(format, placement);
  if (!initialized_ || !slot || !slot->ready || service_.FullScreenUp()) return false;
  slot->ready = false;
  ShownAd ad;
  ad.network = id_;
  ad.format = slot->format;
  ad.placement = slot->placement;
  ad.creative = slot->creative;
  ad.seconds = static_cast<float>(ShowSeconds(*slot));
  // Capped at the ad's length, so the button is not due after the end: with a 5 second
  // interstitial a setting of 2 stays 2, and a setting of 8 becomes 5.
  ad.closableAfter = static_cast<float>(std::min(behaviour_.closableAfterSeconds, ShowSeconds(*slot)));
  // An end set by SetNextEnd wins over the configured one and is cleared at once, so it applies to
  // a single show. A call refused above does not use it up.
  AdShowResult plan = nextEnd_.value_or(behaviour_.videoEnd);
  nextEnd_.reset();
  if (traits_.loadsRewarded && ad.format == AdFormat::Rewarded) {
    AdEvent a = Event(AdEventKind::AvailabilityChanged, ad.format, ad.placement);
    a.available = false;
    Emit(std::move(a));
  }
  // A planned failure never opens the full screen and sends no Opened event. The caller still gets
  // true and learns of the failure through onResult.
  if (plan == AdShowResult::Failed) {
    FinishShow(ad, AdShowResult::Failed, std::move(onResult));
    return true;
  }
  AdEvent opened = Event(AdEventKind::Opened, ad.format, ad.placement);
  opened.creative = ad.creative;
  Emit(std::move(opened));
  if (IsVideo(ad.format, ad.placement)) Emit(Event(AdEventKind::Started, ad.format, ad.placement));
  service_.OpenFullScreen(*this, ad, plan, std::move(onResult));
  return true;
}

bool SimulatedNetwork::isShowing() const {
  auto shown = service_.FullScreen();
  return shown && shown->network == id_;
}

// A finished rewarded ad sends Ended, Rewarded and Closed in that order. A skipped one sends only
// Closed, preceded on network 1 by a text message, and a failed one sends ShowFailed with no
// Closed.
void SimulatedNetwork::FinishShow(const ShownAd& ad, AdShowResult result, std::function<void(AdShowResult)> onResult) {
  if (result == AdShowResult::Failed) {
    AdEvent e = Event(AdEventKind::ShowFailed, ad.format, ad.placement);
    e.message = "the ad could not be played";
    Emit(std::move(e));
  } else {
    bool video = IsVideo(ad.format, ad.placement);
    if (result == AdShowResult::Finished && video) Emit(Event(AdEventKind::Ended, ad.format, ad.placement));
    if (result == AdShowResult::Finished && ad.format == AdFormat::Rewarded) {
      AdEvent r = Event(AdEventKind::Rewarded, ad.format, ad.placement);
      r.rewardAmount = behaviour_.rewardAmount;
      r.rewardType = behaviour_.rewardType;
      Emit(std::move(r));
    }
    if (result == AdShowResult::Skipped && ad.format == AdFormat::Rewarded && traits_.messages)
      EmitMessage("REWARD_REJECTED|skipped");
    Emit(Event(AdEventKind::Closed, ad.format, ad.placement));
  }
  if (onResult) {
    // Even with no delay the result goes through the network thread and the runtime's queue, so
    // onResult runs in a later delivery and not inside this call.
    thread_.Submit(service_.Now(), 0, 0,
                   [onResult = std::move(onResult), result](std::mt19937&) -> NetworkThread::Delivery {
                     return [onResult, result] { onResult(result); };
                   });
  }
  // The ad was used up by Show, so a network that loads by itself fetches the next one now,
  // whatever the result was.
  Slot* slot = SlotFor(ad.format, ad.placement);
  if (slot && LoadsByItself(*slot)) Load(ad.format, ad.placement);
}

// ---- the automation's and tests' controls ----

void SimulatedNetwork::SetFill(std::optional<bool> fill) {
  // With nullopt only the override is lifted; ads already ready stay ready, and later loads follow
  // the fill rate again.
  fill_ = fill;
  if (!fill) return;
  // Ends the wait for initialisation now, because the loops below make ads ready only once
  // initialized_ is set.
  if (*fill && initializing_) FinishInitialize();
  // Covers only slots that exist, that is, ones already named by a request or by the network's own
  // loads. Events are sent with Emit, so handlers do not run inside this loop and cannot add slots
  // while it walks the deque.
  for (Slot& s : slots_) {
    if (*fill && !s.ready && initialized_) {
      // A load in flight is overtaken: the ad is there now.
      ++s.generation;
      s.loading = false;
      s.ready = true;
      // Moves on by one so that the forced ad differs from the slot's last one; 1048575 wraps
      // round to 0.
      s.creative = (s.creative + 1) % kCreatives;
      AdEvent e = Event(AdEventKind::Loaded, s.format, s.placement);
      e.creative = s.creative;
      Emit(std::move(e));
      if (traits_.loadsRewarded && s.format == AdFormat::Rewarded) {
        AdEvent a = Event(AdEventKind::AvailabilityChanged, s.format, s.placement);
        a.available = true;
        Emit(std::move(a));
      }
    } else if (!*fill && s.ready) {
      s.ready = false;
      // RetryLater finds this same slot again, so the deque does not grow during the loop.
      if (LoadsByItself(s)) RetryLater(s.format, s.placement);
    }
  }
  for (Banner& b : banners_) {
    if (*fill && !b.loaded && initialized_) {
      ++b.generation;
      b.loading = false;
      b.loaded = true;
      AdEvent e = Event(AdEventKind::Loaded, AdFormat::Banner, b.unit);
      e.creative = b.creative;
      Emit(std::move(e));
    } else if (!*fill) {
      // The shown flag is kept and no event is sent: the banner drops out of VisibleBanners and is
      // back there once it is loaded again.
      b.loaded = false;
    }
  }
}

// FinishShow reads these when the ad ends, so a change made while a rewarded video is on screen
// already applies to it.
void SimulatedNetwork::SetReward(std::string amount, std::string type) {
  behaviour_.rewardAmount = std::move(amount);
  behaviour_.rewardType = std::move(type);
}

void SimulatedNetwork::ValidateIntegration() {
  std::string prefix = "Ad network " + std::to_string(id_) + " integration: ";
  // Logs only whether a key is set, not the key itself.
  Log::Info(prefix + (key_.empty() ? "no key" : "key set") + ", " + (initialized_ ? "initialised" : "not initialised") +
            ", " + std::to_string(handlers_.size()) + " event handlers, simulated on this device");
}

}  // namespace ml::adsim
