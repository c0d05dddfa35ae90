// The per-event requests: dispatch by event label, the two runners and the four networks.
#include <stdexcept>

#include "ads/ads_loader.h"
#include "ads/applovin_controller.h"
#include "ads/files_ads_manager.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/phone_platform.h"
#include "ads/vireo_ads_helper.h"
#include "core/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace ml {

namespace {

// Rotation of a counter: below 3 it grows by one, 3 returns to 0.
int Advanced(int counter) { return counter < 3 ? counter + 1 : 0; }

// One row ties an event's label to its log text, its counter and its ad format. The counter is a
// pointer to member, so a constant table can still read and change the counter of the live
// scheduler.
struct EventRow {
  const char* label;
  const char* counterText;
  int AdsLoader::*counter;
  bool video;
};

// The labels must match, letter for letter, the strings the per-event operations pass, since a
// label found neither here nor as "Rewarded" requests nothing. A new event needs a row here as
// well as its operation.
constexpr EventRow kEvents[] = {
    {"MainMenu_Ads", "MainMenu_Ads counter: ", &AdsLoader::MainMenu_Ads_Counter, false},
    {"PauseMenuAds", "PauseMenuAds counter: ", &AdsLoader::PauseMenuAds_Counter, false},
    {"Pause_RestartAds", "Pause_RestartAds counter: ", &AdsLoader::Pause_RestartAds_Counter, true},
    {"Pause_HomeAds", "Pause_HomeAds counter: ", &AdsLoader::Pause_HomeAds_Counter, false},
    {"GameOver_HomeAds", "GameOver_HomeAds counter: ", &AdsLoader::GameOver_HomeAds_Counter, false},
    {"GameOver_NextAds", "GameOver_NextAds counter: ", &AdsLoader::GameOver_NextAds_Counter, false},
    {"GameOver_RestartAds", "GameOver_RestartAds counter: ", &AdsLoader::GameOver_RestartAds_Counter, true},
};

// The order of positions a video request tries from each counter: the last row runs backwards.
constexpr int kVideoOrder[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 2, 1, 0}};

// An adapter the scheduler needs and the scene lacks ends the request, as a fault would.
template <class Adapter>
Adapter& Required(Adapter* adapter, const char* name) {
  // The throw leaves the runner at once, so the networks after this one are not tried and the
  // event's counter stays where it was. The next request for the event then starts at the same
  // position.
  if (!adapter) throw std::runtime_error(std::string("AdsLoader: no ") + name + " in the scene");
  return *adapter;
}

}  // namespace

// Besides a missing adapter, this catches the out-of-range error that at() throws in the runners
// when a sequence holds fewer than four ids.
void AdsLoader::RequestCatching(const std::vector<int>& adsequence, const char* type) {
  try {
    RequestAdSequence(adsequence, type);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void AdsLoader::MainMenu_Ads() { RequestCatching(MainMenuSequence, "MainMenu_Ads"); }
void AdsLoader::PauseMenuAds() { RequestCatching(PauseMenuSequence, "PauseMenuAds"); }
void AdsLoader::Pause_RestartAds() { RequestCatching(PauseRestartSequence, "Pause_RestartAds"); }
void AdsLoader::Pause_HomeAds() { RequestCatching(PauseHomeSequence, "Pause_HomeAds"); }
void AdsLoader::GameOver_HomeAds() { RequestCatching(GameOverHomeSequence, "GameOver_HomeAds"); }
void AdsLoader::GameOver_NextAds() { RequestCatching(GameOverNextSequence, "GameOver_NextAds"); }
void AdsLoader::GameOver_RestartAds() { RequestCatching(GameOverRestartSequence, "GameOver_RestartAds"); }

void AdsLoader::FreeCash() {
  try {
    // Written on every platform: the reward path pays whichever rewarded video completes next.
    Prefs().SetString(keys::IsFreeCash, "Yes");
    // Both marks are stored before the request, so they stand even when no ad is found or when
    // RequestAdSequence returns at once off the phone platforms.
    Prefs().SetInt(keys::FreeCash, 1);
    RequestAdSequence(FreeCashSequence, "Rewarded");
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void AdsLoader::RequestAdSequence(const std::vector<int>& adsequence, const std::string& type) {
  // Returning here leaves the counters unmoved and the developer log empty on other platforms.
  if (!OnPhonePlatform()) return;
  for (const EventRow& row : kEvents) {
    if (type != row.label) continue;
    // The number logged is the start position of this request, because the counter moves only
    // after the runner is back.
    Log(row.counterText + std::to_string(this->*row.counter));
    if (row.video)
      RunVideoAdSequence(adsequence, this->*row.counter);
    else
      RunIntertitialSequence(adsequence, this->*row.counter);
    // Read again after the runner: only a request that came back moves its counter on.
    this->*row.counter = Advanced(this->*row.counter);
    return;
  }
  if (type == "Rewarded") {
    Log("Free Cash counter: " + std::to_string(FreeCash_Counter));
    // The runner does not report whether an ad was shown, so the counter moves on after "No Ad"
    // too.
    RunVideoAdSequence(adsequence, FreeCash_Counter);
    FreeCash_Counter = Advanced(FreeCash_Counter);
  }
}

// The start position wraps round the four ids. With the sequence 1,2,0,3 and counter 2 the
// positions are 2,3,0,1, so networks 0, 3, 1 and 2 are tried in that order until one answers true.
void AdsLoader::RunIntertitialSequence(const std::vector<int>& adsequence, int counter) {
  // The counters are public fields, so the range is tested here; a value outside 0..3 ends the
  // request without even the "No Ad" line.
  if (counter < 0 || counter > 3) return;
  for (int k = 0; k < 4; ++k)
    if (RequestInterstitialAd(adsequence.at(static_cast<std::size_t>((counter + k) % 4)))) return;
  Log::Info("No Ad");
}

// This differs from the interstitial runner only at counter 3. With the sequence 1,2,0,3 the
// positions 3,2,1,0 give networks 3, 0, 2, 1, where plain rotation would give 3, 1, 2, 0.
void AdsLoader::RunVideoAdSequence(const std::vector<int>& adsequence, int counter) {
  if (counter < 0 || counter > 3) return;
  for (int position : kVideoOrder[counter])
    if (RequestVideoAd(adsequence.at(static_cast<std::size_t>(position)))) return;
  Log::Info("No Ad");
}

// A true answer stops the runner, so an adapter may give it only when its ad has really been
// started; false passes the turn to the next network.
bool AdsLoader::RequestInterstitialAd(int adid) {
  switch (adid) {
    case 0: return Required(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript")._ShowInterstitial();
    case 1: return Required(ApplovinController::instance, "ApplovinController")._ShowInterstitial();
    // Network 2 is called through a static function, so no adapter object is required of the scene
    // here.
    case 2: return VireoAdsHelper::_ShowAd("video");
    case 3: return Required(FilesAdsManager::instance, "FilesAdsManager")._showInterstitialAd();
    default: return false;  // no such network: a failed try
  }
}

bool AdsLoader::RequestVideoAd(int adid) {
  switch (adid) {
    case 0: return Required(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript")._ShowRewardBasedVideo();
    case 1: return Required(ApplovinController::instance, "ApplovinController")._ShowRewardedInterstitial();
    case 2: return VireoAdsHelper::_ShowAd("rewardedVideo");
    case 3: return Required(FilesAdsManager::instance, "FilesAdsManager")._showRewardedVideoAd();
    // ParseSequences does not check the range of the ids, so a remote value such as 7 ends up here
    // and merely costs one try.
    default: return false;
  }
}

}  // namespace ml
