// Mudlark platform seam: the ad networks.
//
// The game shows ads from four networks, ids 0 to 3. On a phone each is its vendor's SDK; on this
// machine the engine runs a simulated twin of each that behaves like one: initialising and loading
// take time and may fail (no fill), their outcome comes back from a network thread, and a shown
// full-screen ad takes the screen, the game clock and the game's sound until it closes. Game logic
// (the ad adapters in src/ads/) sees only this header.
//
// What each network offers, and how its ads get loaded:
//   0  banner, interstitial, rewarded video. Loads only when asked (Load), by unit id.
//   1  interstitial, rewarded interstitial (format Rewarded), banner. Loads only when asked. Its
//      events also arrive as text messages sent to a scene object named with SetMessageReceiver
//      (see "Messages of network 1" below).
//   2  placements "video" (a skippable interstitial video) and "rewardedVideo"; "" is "video".
//      Loads both by itself once initialised, and each again after it was shown. A show reports
//      its end to the callback given to Show.
//   3  interstitial (loads when asked) and rewarded video (loads by itself once initialised for
//      it, and again after each show; AvailabilityChanged says when it comes and goes).
//
// Every call is made on the main thread, and every event is delivered there, at the start of a
// frame, to the handlers given to Subscribe (and, for network 1, as a message). A handler may call
// back into its network. Nothing is delivered to a handler after Unsubscribe.
//
//   AdNetwork& net = AdNetworks::Get(0);
//   net.Initialize(appId);
//   int handler = net.Subscribe([](const AdEvent& e) { if (e.kind == AdEventKind::Loaded) ...; });
//   net.Load(AdFormat::Interstitial, interstitialUnitId);
//   ...
//   if (net.IsReady(AdFormat::Interstitial, interstitialUnitId)) net.Show(AdFormat::Interstitial, interstitialUnitId);
//   net.Unsubscribe(handler);  // in OnDestroy
//
// An empty key, or (network 1) a key that is not 86 letters, digits, '-' or '_', leaves the network
// not initialised: it loads nothing and every show answers false.
//
// The full-screen ad on screen and the visible banners are drawn by the game itself (house ads for
// its own vehicles and levels); FullScreen() and Banners() say what to draw, and CloseFullScreen()
// is the player's close (or skip) button. A full-screen ad closes by itself at the end of its
// length, in real time (frames of the fixed step in headless runs).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ml {

enum class AdFormat { Banner, Interstitial, Rewarded };
inline constexpr const char* kAdFormatNames[] = {"banner", "interstitial", "rewarded"};

// Where a banner sits; the values are the ones network 0's SDK is given.
enum class BannerPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
inline constexpr const char* kBannerPositionNames[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                       "BottomLeft", "BottomRight", "Center"};

// How a shown full-screen ad ended. Finished: watched to its end (a rewarded video pays);
// Skipped: closed before its end; Failed: it could not be shown after all.
enum class AdShowResult { Finished, Skipped, Failed };
inline constexpr const char* kAdShowResultNames[] = {"Finished", "Skipped", "Failed"};

enum class AdEventKind {
  Initialized,          // the network is ready to load
  Loaded,               // an ad of `format` / `placement` is ready (banner: loaded)
  FailedToLoad,         // `message` says why (no fill, not initialised, offline, ...)
  Opened,               // a full-screen ad took the screen (banner: the player tapped it)
  Started,              // a video began playing
  Ended,                // a video played to its end (before Rewarded and Closed)
  Rewarded,             // `rewardAmount` `rewardType` earned: a rewarded ad was watched to its end
  Closed,               // the full-screen ad gave the screen back (banner: its page closed)
  ShowFailed,           // a show that had started could not go on; `message` says why
  Clicked,              // the player tapped the ad
  LeftApplication,      // the tap opened another app
  AvailabilityChanged,  // network 3 rewarded video: `available` is whether one is ready now
};
inline constexpr const char* kAdEventKindNames[] = {"Initialized", "Loaded",  "FailedToLoad",    "Opened",
                                                    "Started",     "Ended",   "Rewarded",        "Closed",
                                                    "ShowFailed",  "Clicked", "LeftApplication", "AvailabilityChanged"};

struct AdEvent {
  int network = 0;
  AdEventKind kind = AdEventKind::Loaded;
  AdFormat format = AdFormat::Interstitial;
  std::string placement;     // unit id or placement name the event is about
  std::string message;       // FailedToLoad, ShowFailed
  std::string rewardAmount;  // Rewarded: the amount as the network reports it ("1")
  std::string rewardType;    // Rewarded: the currency name
  bool available = false;    // AvailabilityChanged
  int creative = -1;         // which ad (Loaded, Opened): the game picks its house ad by it

  // The event's arguments as one line, for the logs: "format=interstitial placement=... ".
  std::string ArgumentsText() const;
};

// What a load asks for. A real network would target its ads by these; the simulated ones serve
// every request alike. The game sends plain requests (nothing set).
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::string> testDevices;
  bool empty() const { return keywords.empty() && testDevices.empty(); }
};

struct AdInitOptions {
  bool testMode = false;
  // Network 3 is initialised once per format it should serve; empty: every format of the network.
  std::optional<AdFormat> format;
};

// Sent to the components of the scene object named with SetMessageReceiver (network 1).
//
// Messages of network 1: "INTERSTITIAL_LOADED", "INTERSTITIAL_LOAD_FAILED|<reason>",
// "INTERSTITIAL_SHOWN", "INTERSTITIAL_HIDDEN", "REWARDED_LOADED", "REWARDED_LOAD_FAILED|<reason>",
// "REWARDED_SHOWN", "REWARDED_SHOW_FAILED|<reason>", "VIDEO_STARTED", "VIDEO_STOPPED",
// "REWARDAPPROVEDINFO|<amount>|<currency>" (a rewarded ad watched to its end),
// "REWARD_REJECTED|<reason>", "REWARDED_HIDDEN", "BANNER_LOADED", "BANNER_LOAD_FAILED|<reason>".
class AdMessageReceiver {
 public:
  virtual ~AdMessageReceiver() = default;
  virtual void OnAdNetworkMessage(int network, const std::string& text) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual int id() const = 0;

  // Whether the network can run on this device at all (the simulated ones: on the phone platforms).
  virtual bool isSupported() const = 0;
  // Whether initialising has finished (Initialized was delivered).
  virtual bool isInitialized() const = 0;
  // Starts initialising with the application key or id; calling again adds formats (network 3)
  // and otherwise changes nothing.
  virtual void Initialize(const std::string& key, const AdInitOptions& options = {}) = 0;

  // Full-screen ads. `placement` is network 0's unit id, network 2's placement name, and unused
  // ("") for networks 1 and 3. Load does nothing while one is ready or loading.
  virtual void Load(AdFormat format, const std::string& placement = {}, const AdRequest& request = {}) = 0;
  virtual bool IsReady(AdFormat format, const std::string& placement = {}) const = 0;
  // Drops the ready ad and any load in flight.
  virtual void Discard(AdFormat format, const std::string& placement = {}) = 0;
  // Shows the ready ad: true when its showing started (the ad is used up), false when none was
  // ready or another full-screen ad is up. `onResult` is told how it ended (network 2).
  virtual bool Show(AdFormat format, const std::string& placement = {},
                    std::function<void(AdShowResult)> onResult = {}) = 0;
  // A full-screen ad of this network is up.
  virtual bool isShowing() const = 0;

  // Banners: a handle > 0, or 0 when the network has no banners. A banner is seen once it has
  // loaded and while it is shown.
  virtual int CreateBanner(const std::string& unitId, BannerPosition position) = 0;
  virtual void LoadBanner(int banner, const AdRequest& request = {}) = 0;
  virtual void ShowBanner(int banner) = 0;
  virtual void HideBanner(int banner) = 0;
  virtual void SetBannerPosition(int banner, BannerPosition position) = 0;
  virtual void DestroyBanner(int banner) = 0;

  // Events: a handler id for Unsubscribe.
  virtual int Subscribe(std::function<void(const AdEvent&)> handler) = 0;
  virtual void Unsubscribe(int handler) = 0;
  // Network 1: the scene object whose AdMessageReceiver components get its messages.
  virtual void SetMessageReceiver(const std::string& objectName) = 0;
  // Network 1: the name rewarded videos are credited to.
  virtual void SetUserName(const std::string& name) = 0;
  // Network 3: the app was paused or resumed.
  virtual void SetApplicationPaused(bool paused) = 0;
  // Network 3: writes a check of its set-up to the platform log.
  virtual void ValidateIntegration() = 0;
};

// What full-screen ad is up now, for the game's panel.
struct ShownAd {
  int network = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string placement;
  int creative = 0;
  float seconds = 0;        // how long it plays
  float elapsed = 0;        // real seconds since it opened
  float closableAfter = 2;  // the close (or skip) button appears after this many seconds
};

struct ShownBanner {
  int network = 0;
  int banner = 0;
  BannerPosition position = BannerPosition::Bottom;
  int creative = 0;
};

namespace AdNetworks {
inline constexpr int kCount = 4;
// Network `id`; for an id outside 0..3, a network that offers nothing and answers false.
AdNetwork& Get(int id);
// The full-screen ad on screen, if any.
std::optional<ShownAd> FullScreen();
// The player's close or skip: the ad on screen ends now (a rewarded one before its end: Skipped).
void CloseFullScreen();
// Every banner the player sees now, in the order they were created.
std::vector<ShownBanner> Banners();
}  // namespace AdNetworks

}  // namespace ml
