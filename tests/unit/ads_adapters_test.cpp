// The four network adapters and the reward: what pays and what does not, network 1's messages,
// network 3's fall-backs, the banner at start and networks left without ids.
#include <gtest/gtest.h>

#include "ads/ad_ids.h"
#include "ads/applovin_controller.h"
#include "ads/files_ads_manager.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/vireo_ads_helper.h"
#include "ads_test_support.h"
#include "engine/prefs/prefs_setup.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using adstest::AdsTest;

// Follows the way from a watched video to cash. "FreeCash" holds the debt and "Earning" the
// balance: a finished rewarded video adds 100 and clears the debt, while a skipped or failed one
// leaves both as they were.
class Reward : public AdsTest {
 protected:
  int Cash() const { return Prefs().GetInt("Earning"); }
  // Shows network `id`'s rewarded ad directly, as the scheduler's video runner would, and lets it
  // play to its end (or end as `end` says).
  void WatchRewarded(int id, AdShowResult end = AdShowResult::Finished) {
    // Only the network under test has an ad, so no other can supply the video. A failed ASSERT in
    // this helper leaves the helper alone; the calling test runs on.
    OnlyFilled({id});
    Net(id).SetNextEnd(end);
    ASSERT_TRUE(Ads().RequestVideoAd(id));
    Seconds(2.5);
    ASSERT_EQ(ShowingNetwork(), -1) << "the video ended by itself";
    // The end of the video is reported as an event in a later frame, so the payment is checked
    // only after a few more.
    Frames(3);
  }
};

TEST_F(Reward, AFinishedVideoOnEveryNetworkPaysAFreeCashRequestOnce) {
  Open();
  for (int id = 0; id < AdNetworks::kCount; ++id) {
    SCOPED_TRACE("network " + std::to_string(id));
    // Balance and debt are set afresh for each network, so every turn goes from 500 to 600 and the
    // second video finds the debt already at 0.
    Prefs().SetInt("Earning", 500);
    Prefs().SetInt("FreeCash", 1);
    WatchRewarded(id);
    EXPECT_EQ(Cash(), 600);
    EXPECT_EQ(Prefs().GetInt("FreeCash"), 0);
    WatchRewarded(id);
    EXPECT_EQ(Cash(), 600) << "a second video pays nothing";
  }
}

// A watched video's cash is in the store file itself once it is paid: a power cut after it (which
// loses the journal of writes no sync has reached) keeps it.
TEST_F(Reward, APaidRewardIsOnDiskBeforeTheGameGoesOn) {
  namespace fs = std::filesystem;
  testing::ScratchDir dir;
  // Opened before the game starts, so that the payment goes to a store on disk and not to one in
  // memory.
  OpenPreferenceStore(dir.str());
  Open();
  Prefs().SetInt("Earning", 500);
  Prefs().SetInt("FreeCash", 1);
  // Puts the 500 and the debt on disk first. If the payment were not written through, the copy
  // below would still read 500 and 1.
  Prefs().Flush();
  WatchRewarded(0);
  ASSERT_EQ(Cash(), 600);
  const fs::path copy = dir.path() / "after-power-cut";
  fs::create_directories(copy);
  // Only the main store file is copied; SQLite's side files stay behind, so writes that exist only
  // there are missing from the copy.
  fs::copy_file(dir.path() / kPrefsFileName, copy / kPrefsFileName);
  auto disk = OpenSqlitePreferenceStore(copy.string());
  EXPECT_EQ(disk->GetInt("Earning"), 600);
  EXPECT_EQ(disk->GetInt("FreeCash"), 0);
  UseInMemoryPreferenceStore();
}

TEST_F(Reward, WithoutARequestOrWithoutTheEndNothingIsPaid) {
  Open();
  Prefs().SetInt("Earning", 500);
  WatchRewarded(0);
  EXPECT_EQ(Cash(), 500) << "no free cash was asked for";
  Prefs().SetInt("FreeCash", 1);
  // The debt has to survive a skip on every network in turn, then a failure, before network 3 pays
  // it and 500 becomes 600.
  for (int id = 0; id < AdNetworks::kCount; ++id) WatchRewarded(id, AdShowResult::Skipped);
  WatchRewarded(0, AdShowResult::Failed);
  EXPECT_EQ(Cash(), 500);
  EXPECT_EQ(Prefs().GetInt("FreeCash"), 1) << "still owed: the next watched video pays it";
  WatchRewarded(3);
  EXPECT_EQ(Cash(), 600);
}

TEST_F(Reward, ClosingARewardedVideoEarlyIsASkip) {
  Open();
  Prefs().SetInt("FreeCash", 1);
  OnlyFilled({0});
  ASSERT_TRUE(Ads().RequestVideoAd(0));
  // Still within the video, so closing it now ends it before the reward is earned.
  Seconds(0.6);
  CloseAd();
  EXPECT_EQ(Prefs().GetInt("Earning"), 0);
}

TEST_F(Reward, NetworkTwosVideoPlacementNeverPays) {
  Open();
  Prefs().SetInt("FreeCash", 1);
  OnlyFilled({2});
  // Network 2's interstitial request plays its "video" placement. It runs to the end here, yet the
  // debt stays open, and the rewarded video afterwards can still collect the 100.
  ASSERT_TRUE(Ads().RequestInterstitialAd(2));
  EXPECT_TRUE(VireoAdsHelper::isNative);
  Seconds(1.5);
  Frames(3);
  EXPECT_EQ(Cash(), 0);
  EXPECT_FALSE(VireoAdsHelper::isNative) << "a finished result clears it";
  WatchRewarded(2);
  EXPECT_EQ(Cash(), 100) << "the rewardedVideo placement pays";
}

TEST_F(Reward, NetworkOnesRewardMessageMustCarryAnAmountAndACurrency) {
  struct Case {
    const char* message;
    bool pays;
  };
  // The amount must be a number, fractions included, with a currency after it. "ten", an empty
  // amount and a missing third part each fail, and so does the message name in lower case.
  const Case cases[] = {
      {"REWARDAPPROVEDINFO|100|coins", true},  {"REWARDAPPROVEDINFO|2.5|coins", true},
      {"REWARDAPPROVEDINFO|ten|coins", false}, {"REWARDAPPROVEDINFO|100", false},
      {"REWARDAPPROVEDINFO||coins", false},    {"rewardapprovedinfo|100|coins", false},
      {"INTERSTITIAL_HIDDEN", false},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Prefs().SetInt("Earning", 0);
    Prefs().SetInt("FreeCash", 1);
    // The message goes straight to the adapter with no ad shown. The cash is checked without a
    // frame in between, so the payment must happen inside this call. An amount of 2.5 still pays
    // 100.
    ApplovinController::instance->onAppLovinEventReceived(c.message);
    EXPECT_EQ(Cash(), c.pays ? 100 : 0);
  }
}

TEST_F(Reward, NetworkOnePaysNothingOffline) {
  Open();
  Prefs().SetInt("FreeCash", 1);
  OnlyFilled({1});
  ASSERT_TRUE(Ads().RequestVideoAd(1));
  // The connection goes after the show has begun, so the video plays but its reward does not
  // count, and the debt remains for a later one.
  OverrideReachability(NetworkReachability::NotReachable);
  Seconds(2.5);
  Frames(3);
  EXPECT_EQ(Cash(), 0);
  EXPECT_EQ(Prefs().GetInt("FreeCash"), 1);
}

TEST_F(Reward, NetworkOneHearsItsEventsAsMessages) {
  Open();
  Ads().DebugPackage = false;
  Prefs().SetInt("FreeCash", 1);
  OnlyFilled({1});
  // Set before the request so that this video carries it. A refused amount leaves the debt open,
  // which is why the second video, reporting 40, can still pay.
  Net(1).SetReward("ten", "coins");  // what the network reports for the next video
  ASSERT_TRUE(Ads().RequestVideoAd(1));
  Seconds(2.5);
  Frames(3);
  EXPECT_EQ(Cash(), 0) << "a word for the amount";
  Net(1).SetReward("40", "coins");
  WatchRewarded(1);
  EXPECT_EQ(Cash(), 100) << "the reward is the game's 100, whatever the network reports";
}

class Adapters : public AdsTest {};

TEST_F(Adapters, NetworkThreesInterstitialFallsBackToNetworkTwosVideo) {
  Open();
  // Network 3 has nothing itself, so its interstitial call can only succeed through network 2. The
  // placement checked below is the one that never pays.
  OnlyFilled({2});
  FilesAdsManager::instance->showInterstitialAd();
  ASSERT_TRUE(AdNetworks::FullScreen());
  EXPECT_EQ(AdNetworks::FullScreen()->network, 2);
  EXPECT_EQ(AdNetworks::FullScreen()->placement, "video");
}

TEST_F(Adapters, NetworkThreeSaysSorryOnlyOnceFreeCashWasAskedFor) {
  Open();
  OnlyFilled({});
  FilesAdsManager::instance->showRewardedVideoAd();
  EXPECT_TRUE(Logged("FilesAdsManager --> showRewardedVideoAdZevuDav() no rewarded available"));
  EXPECT_TRUE(PendingToasts().empty());
  // This text key is separate from the number "FreeCash" that holds the debt. With it unset, the
  // same failed call writes to the log but shows the player no message.
  Prefs().SetString("IsFreeCash", "Yes");
  FilesAdsManager::instance->showRewardedVideoAd();
  ASSERT_EQ(PendingToasts().size(), 1u);
  EXPECT_EQ(PendingToasts()[0], "Sorry! No Video Available.");
}

TEST_F(Adapters, NetworkThreeLogsItsEventsInOrder) {
  Open();
  OnlyFilled({3});
  MarkLog();
  ASSERT_TRUE(Ads().RequestVideoAd(3));
  Seconds(2.5);
  Frames(3);
  const char* order[] = {"RewardedVideoAvailabilityChangedEvent() available:False",
                         "RewardedVideoAdOpenedEvent()",
                         "RewardedVideoAdStartedEvent()",
                         "RewardedVideoAdEndedEvent()",
                         "RewardedVideoAdRewardedEvent() placement: ",
                         "RewardedVideoAdClosedEvent()",
                         "RewardedVideoAvailabilityChangedEvent() available:True"};
  std::size_t at = 0;
  // Moves on only when a line contains the next expected text, so other lines may come between. An
  // event that comes too early is passed over, and the walk then stops at it: with Closed before
  // Rewarded, it would end at 5 and not 7.
  for (const auto& line : CapturedLogLines())
    if (at < std::size(order) && line.text.find(order[at]) != std::string::npos) ++at;
  EXPECT_EQ(at, std::size(order)) << "stopped before: " << (at < std::size(order) ? order[at] : "");
}

TEST_F(Adapters, TheBannerIsLoadedAtStartButNotShown) {
  Open();
  EXPECT_TRUE(Logged("HandleAdLoaded event received"));
  // A handle other than 0 shows that the banner was created, while the list of banners on screen
  // stays empty.
  EXPECT_NE(GoogleMobileAdsDemoScript::instance->bannerView, 0);
  EXPECT_TRUE(AdNetworks::Banners().empty());
}

TEST_F(Adapters, AShowAttemptAsksForTheNextAd) {
  Open();
  OnlyFilled({});
  // OnlyFilled({}) had pinned the network to empty. The first request therefore still fails, but
  // the load it sets off can now succeed, and 0.3 s is enough for it to arrive.
  Net(0).SetFill(std::nullopt);  // the fill rate (1 here) decides again
  EXPECT_FALSE(Ads().RequestInterstitialAd(0));
  Seconds(0.3);
  EXPECT_TRUE(Ads().RequestInterstitialAd(0)) << "the failed attempt asked for one, and it came";
}

class NoIds : public AdsTest {};

TEST_F(NoIds, ANetworkWithoutItsIdIsNotInitialisedAndAnswersFalse) {
  // The scene is loaded here without Open, so that the ids can be blanked before any time passes
  // and the adapters start with them.
  ASSERT_TRUE(rt.LoadSceneNow(adstest::kScene));
  AdIds* ids = AdIds::_instance;
  ASSERT_NE(ids, nullptr);
  ids->AdmobAppId.clear();
  ids->VireoAdId.clear();
  ids->IronSourceAdId.clear();
  // Not empty, but far from 86 characters, so network 1 is turned down by the key check whose
  // message is looked for at the end.
  for (ApplovinController* c : FindObjectsOfType<ApplovinController>()) c->SdkKey = "too-short";
  Seconds(0.5);
  for (int id = 0; id < AdNetworks::kCount; ++id) {
    SCOPED_TRACE("network " + std::to_string(id));
    // With an ad forced to be ready, a false answer can only come from the missing initialisation.
    Net(id).SetFill(true);
    EXPECT_FALSE(Net(id).isInitialized());
    EXPECT_FALSE(Ads().RequestInterstitialAd(id));
    EXPECT_FALSE(Ads().RequestVideoAd(id));
  }
  EXPECT_TRUE(Logged("the SDK key must be 86 letters, digits, '-' or '_'"));
}

}  // namespace
}  // namespace ml
