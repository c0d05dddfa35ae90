// The ad scheduler on the simulated networks: which network each request starts with and in
// which order it goes on, the counters, the remote sequence string, banners, free cash, the
// platforms that request nothing, faults on the way, the copy a later scene brings, the clock and
// the developer log.
#include <gtest/gtest.h>

#include "ads/google_mobile_ads_demo_script.h"
#include "ads/test_calling.h"
#include "ads_test_support.h"
#include "platform/remote_settings.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scenes/ad_objects.h"

namespace ml {
namespace {

// Adds a panel with a text label to the ad scene, so that tests can read what the developer log
// writes on screen.
void BuildDebugPanel(Scene& scene) {
  GameObject* panel = scene.CreateObject("TestCalling");
  auto* calling = panel->AddComponent<TestCalling>();
  GameObject* label = scene.CreateObject("DebugText", panel);
  label->AddComponent<RectTransform>();
  calling->DebugText = label->AddComponent<Text>();
}

}  // namespace
}  // namespace ml

// Registered at global scope, hence the ml:: names. BuildDebugPanel can be reached although it
// sits in an unnamed namespace, because its names are visible in the enclosing namespace
// throughout this file.
ML_REGISTER_SCENE(AdsUnitTestScene, "AdsUnitTest", {ml::BuildAdObjects, ml::BuildDebugPanel});

namespace ml {
namespace {

using adstest::AdsTest;

// Opens the scheduler on simulated networks and drives it through its public requests. Tests steer
// the outcome by choosing which networks have an ad, then read the showing network, the counters
// and the log.
class Scheduler : public AdsTest {
 protected:
  // Applies a remote document as the fetch would, then opens the scene (the scheduler reads the
  // sequence string once, when it starts).
  void OpenWithRemote(const std::string& json) {
    ASSERT_TRUE(ApplyRemoteSettings(json, RemoteSettings::Origin::Fetched, "test", false));
    Open();
  }
  // Runs one request with every network filled and says which network showed; closes it.
  int FirstShown(void (AdsLoader::*request)()) {
    // With all four filled the first network tried always shows, so the result is the one the
    // rotation started with. The ad is closed afterwards because an open one would block the next
    // request.
    OnlyFilled({0, 1, 2, 3});
    (Ads().*request)();
    int shown = ShowingNetwork();
    CloseAd();
    return shown;
  }
};

TEST_F(Scheduler, SuccessiveRequestsOfOneEventStartOneNetworkFurtherOn) {
  Open();
  // Built-in PauseMenuSequence 0,2,1,3: counters 0, 1, 2, 3, then 0 again.
  std::vector<int> firsts;
  for (int i = 0; i < 5; ++i) firsts.push_back(FirstShown(&AdsLoader::PauseMenuAds));
  EXPECT_EQ(firsts, (std::vector<int>{0, 2, 1, 3, 0}));
  // Each event keeps its own rotation: MainMenuSequence 0,1,2,3 starts from its own counter 0.
  EXPECT_EQ(FirstShown(&AdsLoader::MainMenu_Ads), 0);
  EXPECT_EQ(FirstShown(&AdsLoader::MainMenu_Ads), 1);
}

TEST_F(Scheduler, ANetworkWithNothingReadyPassesToTheNextInTheSequence) {
  Open();
  Ads().PauseMenuAds_Counter = 1;  // starts at network 2 of 0,2,1,3
  OnlyFilled({3});
  Ads().PauseMenuAds();
  EXPECT_EQ(ShowingNetwork(), 3) << "2 and 1 had nothing: the chain goes on to 3";
}

TEST_F(Scheduler, TheCounterAdvancesWhenEveryNetworkFailed) {
  Open();
  // With nothing filled the request goes through the whole sequence and gives up. The counter
  // still moves from 0 to 1, and position 1 of 0,2,1,3 is network 2, as the last check expects.
  OnlyFilled({});
  Ads().PauseMenuAds();
  EXPECT_TRUE(Logged("No Ad"));
  EXPECT_EQ(ShowingNetwork(), -1);
  EXPECT_EQ(Ads().PauseMenuAds_Counter, 1);
  EXPECT_EQ(FirstShown(&AdsLoader::PauseMenuAds), 2) << "the next request starts one position further";
}

TEST_F(Scheduler, VideoRequestsAtCounterThreeGoBackwards) {
  Open();
  // FreeCashSequence 0,1,2,3 at counter 3 tries positions 3, 2, 1, 0: with network 3 empty the
  // video comes from network 2 (the forward order 3, 0, ... would give network 0).
  Ads().FreeCash_Counter = 3;
  OnlyFilled({0, 1, 2});
  Ads().FreeCash();
  EXPECT_EQ(ShowingNetwork(), 2);
  EXPECT_EQ(AdNetworks::FullScreen()->format, AdFormat::Rewarded);
  // The counter wraps from 3 to 0. Going backwards changes the order of the tries, not the way the
  // counter advances.
  EXPECT_EQ(Ads().FreeCash_Counter, 0);
}

TEST_F(Scheduler, EachEventUsesItsRunner) {
  Open();
  struct Case {
    void (AdsLoader::*request)();
    AdFormat format;
  };
  // The two restart events and free cash use the video runner; the other five use the interstitial
  // one. An event moved to the other runner needs its format changed here.
  const Case cases[] = {
      {&AdsLoader::MainMenu_Ads, AdFormat::Interstitial},     {&AdsLoader::PauseMenuAds, AdFormat::Interstitial},
      {&AdsLoader::Pause_RestartAds, AdFormat::Rewarded},     {&AdsLoader::Pause_HomeAds, AdFormat::Interstitial},
      {&AdsLoader::GameOver_HomeAds, AdFormat::Interstitial}, {&AdsLoader::GameOver_NextAds, AdFormat::Interstitial},
      {&AdsLoader::GameOver_RestartAds, AdFormat::Rewarded},  {&AdsLoader::FreeCash, AdFormat::Rewarded},
  };
  for (const Case& c : cases) {
    // All four are filled again for every case, so the format on screen depends on the runner and
    // not on which networks happen to have an ad.
    OnlyFilled({0, 1, 2, 3});
    (Ads().*c.request)();
    ASSERT_TRUE(AdNetworks::FullScreen());
    EXPECT_EQ(AdNetworks::FullScreen()->format, c.format);
    CloseAd();
  }
}

TEST_F(Scheduler, ARemoteSequenceOfFourValuesSetsOnlyTheMainMenuSequence) {
  OpenWithRemote(R"({"AdsSequence": "3,3,3,3"})");
  // Four values are enough for the first sequence alone. The others do not keep their built-in
  // order: PauseMenuSequence goes from 0,2,1,3 to all zeros.
  EXPECT_EQ(Ads().MainMenuSequence, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(Ads().PauseMenuSequence, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Ads().FreeCashSequence, (std::vector<int>{0, 0, 0, 0}));
  // Every other event now asks network 0, four times.
  OnlyFilled({1, 2, 3});
  MarkLog();
  Ads().GameOver_HomeAds();
  EXPECT_EQ(ShowingNetwork(), -1);
  // Network 0 was asked and had nothing, but the line about a single try belongs to the developer
  // log. "No Ad" is written even with that log off.
  EXPECT_EQ(Count("Admob interstitial not available yet."), 0) << "the developer log is off";
  EXPECT_TRUE(Logged("No Ad"));
  EXPECT_EQ(FirstShown(&AdsLoader::MainMenu_Ads), 3);
}

TEST_F(Scheduler, ANetworkIdOutsideZeroToThreeIsAFailedTry) {
  OpenWithRemote(R"({"AdsSequence": "7,1,2,3"})");
  // The 7 is stored as it came, with no check at parsing. It fails only when its turn comes, and
  // the request goes on to network 1.
  EXPECT_EQ(Ads().MainMenuSequence, (std::vector<int>{7, 1, 2, 3}));
  EXPECT_EQ(FirstShown(&AdsLoader::MainMenu_Ads), 1);
}

TEST_F(Scheduler, ParsingTheSequenceString) {
  struct Case {
    const char* text;
    std::vector<int> mainMenu, pauseMenu, freeCash;
    bool summary;  // the eight sequence lines are written
  };
  // A piece must be a whole number; spaces and a sign are allowed. The first bad piece ends the
  // parsing, keeps what came before it and leaves out the summary: "0,1,x,3" gives 0,1,0,0, with
  // the 3 never reached. A number too large for an int counts as bad as well, so the four fives
  // before it stay. A list that is merely short is no error.
  const Case cases[] = {
      {"", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},  // one empty piece: not a number
      {" 1, -2 ,+3,4", {1, -2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
      {"0,1,x,3,1,1,1,1", {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"0,1,,3", {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"5,5,5,5,99999999999", {5, 5, 5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"1,1,1,1,2,2,2,2,3,3,3,3,0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3,0,1,2,3,9,9",
       {1, 1, 1, 1},
       {2, 2, 2, 2},
       {0, 1, 2, 3},
       true},  // pieces from position 32 on are read but unused
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears what the case before left, so that an old value cannot pass for this one's result.
    for (auto* seq : {&Ads().MainMenuSequence, &Ads().PauseMenuSequence, &Ads().FreeCashSequence}) *seq = {0, 0, 0, 0};
    // The earlier document goes first, so each case reads its own text only.
    ResetRemoteSettings();
    ASSERT_TRUE(ApplyRemoteSettings(std::string(R"({"AdsSequence": ")") + c.text + "\"}",
                                    RemoteSettings::Origin::Fetched, "test", false));
    // Limits the search to lines written from here on. Without it the summary of the second case
    // would still be found in the third, which expects none.
    MarkLog();
    Ads().ParseSequences();
    EXPECT_EQ(Ads().MainMenuSequence, c.mainMenu);
    EXPECT_EQ(Ads().PauseMenuSequence, c.pauseMenu);
    EXPECT_EQ(Ads().FreeCashSequence, c.freeCash);
    EXPECT_EQ(Logged("FreeCashSequence: "), c.summary);
  }
  // With no remote text the built-in sequences are used: eight events of four values each give the
  // 32 checked below.
  ResetRemoteSettings();
  Ads().ParseSequences();
  EXPECT_EQ(Ads().intSequence.size(), 32u);
  EXPECT_TRUE(Logged("GameOverRestartSequence: 0 2 1 3 ")) << "label, four values each followed by a space";
}

TEST_F(Scheduler, BannersFollowTheRemoteSwitch) {
  Open();
  // Asks again at each call, so every check sees the state after the latest operation and not a
  // copy taken at the start.
  auto banners = [] { return AdNetworks::Banners(); };
  EXPECT_TRUE(banners().empty()) << "loaded at start, but hidden";
  Ads().ShowBanner_Top();
  EXPECT_TRUE(banners().empty()) << "\"AdsAmount\" missing: no banner operation has an effect";

  // A value of 0 works like a missing one: showing has no effect.
  ASSERT_TRUE(ApplyRemoteSettings(R"({"AdsAmount": 0})", RemoteSettings::Origin::Fetched, "test", false));
  Ads().ShowBanner_Bottom();
  EXPECT_TRUE(banners().empty());

  // Once switched on, each operation moves the banner. The count stays at 1 through all seven
  // positions, so a new position never adds a second banner.
  ASSERT_TRUE(ApplyRemoteSettings(R"({"AdsAmount": 1})", RemoteSettings::Origin::Fetched, "test", false));
  const std::pair<void (AdsLoader::*)(), BannerPosition> placed[] = {
      {&AdsLoader::ShowBanner_Top, BannerPosition::Top},
      {&AdsLoader::ShowBanner_TopLeft, BannerPosition::TopLeft},
      {&AdsLoader::ShowBanner_TopRight, BannerPosition::TopRight},
      {&AdsLoader::ShowBanner_Bottom, BannerPosition::Bottom},
      {&AdsLoader::ShowBanner_BottomLeft, BannerPosition::BottomLeft},
      {&AdsLoader::ShowBanner_BottomRight, BannerPosition::BottomRight},
      {&AdsLoader::ShowBanner_Center, BannerPosition::Center},
  };
  for (auto [operation, position] : placed) {
    (Ads().*operation)();
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(banners()[0].position, position);
    EXPECT_EQ(banners()[0].network, 0);
  }
  Ads().HideBanner();
  EXPECT_TRUE(banners().empty());
  // Takes no position of its own, so the banner returns to Center, the last one placed in the
  // loop.
  Ads().ShowBanner();
  ASSERT_EQ(banners().size(), 1u);
  EXPECT_EQ(banners()[0].position, BannerPosition::Center) << "shown where it was";

  // Switched off again: hiding is inert too, but destroying is not.
  ASSERT_TRUE(ApplyRemoteSettings(R"({"AdsAmount": 0})", RemoteSettings::Origin::Fetched, "test", false));
  Ads().HideBanner();
  EXPECT_EQ(banners().size(), 1u);
  Ads().DestroyBanners();
  EXPECT_TRUE(banners().empty());
}

TEST_F(Scheduler, OffThePhonesNothingIsRequestedButFreeCashIsOwed) {
  for (RuntimePlatform platform : {RuntimePlatform::Editor, RuntimePlatform::Desktop}) {
    SetRuntimePlatform(platform);
    // Each platform starts with an empty store, so the free cash marks checked below were set in
    // this turn and not left by the one before.
    UseInMemoryPreferenceStore();
    ASSERT_TRUE(ApplyRemoteSettings(R"({"AdsAmount": 1})", RemoteSettings::Origin::Fetched, "test", false));
    Open();
    // Every network has an ad and the banner switch is on, so the platform is the only reason for
    // nothing to show.
    OnlyFilled({0, 1, 2, 3});
    Ads().PauseMenuAds();
    Ads().FreeCash();
    Ads().ShowBanner_Top();
    Ads().ShowAdmob_Onnly();
    Ads().ShowVireo_RewardedVideo();
    EXPECT_EQ(ShowingNetwork(), -1);
    EXPECT_TRUE(AdNetworks::Banners().empty());
    // Nothing was tried, so the counter stands still, unlike on a phone, where a request that
    // finds no ad moves it.
    EXPECT_EQ(Ads().PauseMenuAds_Counter, 0);
    EXPECT_EQ(Prefs().GetInt("FreeCash"), 1);
    EXPECT_EQ(Prefs().GetString("IsFreeCash"), "Yes");
    // Ends this run, so that the next platform opens the scene from the start.
    rt.Shutdown();
  }
}

TEST_F(Scheduler, AnAdapterMissingEndsTheRequestWithoutMovingTheCounter) {
  Open();
  OnlyFilled({0, 1, 2, 3});
  // The first position of PauseMenuSequence is network 0; take its adapter away.
  Destroy(&GoogleMobileAdsDemoScript::instance->gameObject());
  // Destroying takes effect only once a frame has passed; until then the adapter would still be
  // found.
  Frame();
  ASSERT_EQ(GoogleMobileAdsDemoScript::instance, nullptr);
  // A missing adapter is not treated like an empty network. An empty one passes the request on and
  // lets the counter move, whereas this ends it at once with the counter still at 0, even though
  // networks 2, 1 and 3 have ads.
  Ads().PauseMenuAds();
  EXPECT_TRUE(Logged("no GoogleMobileAdsDemoScript in the scene"));
  EXPECT_EQ(ShowingNetwork(), -1) << "the remaining positions are not tried";
  EXPECT_EQ(Ads().PauseMenuAds_Counter, 0);
  // The game goes on, and an event that starts elsewhere still works.
  Ads().GameOver_NextAds_Counter = 0;  // 2,0,1,3
  Ads().GameOver_NextAds();
  EXPECT_EQ(ShowingNetwork(), 2);
}

TEST_F(Scheduler, TheCopyALaterSceneBringsRemovesItself) {
  Open();
  // Kept to compare with after the second load, when the scene brings a scheduler of its own.
  AdsLoader* first = AdsLoader::instance;
  FirstShown(&AdsLoader::PauseMenuAds);
  Seconds(1.0);
  const float played = first->TotalGamePlayTime;
  EXPECT_GT(played, 0.9f);
  ASSERT_TRUE(rt.LoadSceneNow(adstest::kScene));
  // Gives the copy time to start and remove itself. The counter still at 1 and a play time that
  // has grown show that the survivor is the old object with its state, not a fresh one.
  Frames(3);
  EXPECT_EQ(AdsLoader::instance, first);
  EXPECT_EQ(FindObjectsOfType<AdsLoader>().size(), 1u);
  EXPECT_EQ(first->PauseMenuAds_Counter, 1);
  EXPECT_GT(first->TotalGamePlayTime, played);
}

TEST_F(Scheduler, ThePlayClockRunsOnTheGameClock) {
  Open();
  const float start = Ads().TotalGamePlayTime;
  // At half speed one second of real time adds 0.5 to the play time. The small tolerance allows
  // for the time moving in whole frames.
  Time::SetTimeScale(0.5f);
  Seconds(1.0);
  EXPECT_NEAR(Ads().TotalGamePlayTime - start, 0.5f, 0.03f);
  // Back to full speed, so that the standstill checked next is the ad's doing and not a slowed
  // clock's.
  Time::SetTimeScale(1.0f);
  OnlyFilled({0});
  Ads().MainMenu_Ads();  // a full-screen ad stops the game clock while it is up
  const float before = Ads().TotalGamePlayTime;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Ads().TotalGamePlayTime, before);
}

TEST_F(Scheduler, TheDeveloperLogGoesToTheDebugPanelOnlyWhenAskedFor) {
  Open();
  // The label belongs to the panel built for this scene, and the pointer is good only while that
  // scene stays loaded.
  Text* label = FindObjectOfType<TestCalling>()->DebugText.get();
  Ads().Log("hidden");
  // With the flag off the line leaves the label empty. It is not kept for later either: the flag
  // is switched on next, and the checks look only for lines of the new request.
  EXPECT_EQ(label->text, "");
  Ads().DebugPackage = true;
  OnlyFilled({});
  Ads().MainMenu_Ads();
  // Each entry is added after a line break, which is why the expected texts begin with one.
  EXPECT_NE(label->text.find("\nMainMenu_Ads counter: 0"), std::string::npos) << label->text;
  EXPECT_NE(label->text.find("\nAdmob interstitial not available yet."), std::string::npos);
  FindObjectOfType<TestCalling>()->ClearLog();
  EXPECT_EQ(label->text, "");
}

}  // namespace
}  // namespace ml

namespace ml {
namespace {

TEST_F(Scheduler, TheDirectOperationsAskOneNetworkEach) {
  Open();
  struct Case {
    void (AdsLoader::*operation)();
    int network;
    AdFormat format;
  };
  const Case cases[] = {
      {&AdsLoader::ShowVireo_VideoAd, 2, AdFormat::Interstitial},
      {&AdsLoader::ShowVireo_RewardedVideo, 2, AdFormat::Rewarded},
      {&AdsLoader::ShowAdmob_Onnly, 0, AdFormat::Interstitial},
      {&AdsLoader::ShowAdmob_Rewarded, 0, AdFormat::Rewarded},
      {&AdsLoader::ShowApplovinInterstitialAd, 1, AdFormat::Interstitial},
      {&AdsLoader::ShowApplovinRewarded, 1, AdFormat::Rewarded},
      {&AdsLoader::ShowIronSourceInterstitial, 3, AdFormat::Interstitial},
      {&AdsLoader::ShowIronSourceRewarded, 3, AdFormat::Rewarded},
  };
  for (const Case& c : cases) {
    // Every network could show, so the one that does must have been named by the operation itself
    // and not chosen as the only one with an ad.
    OnlyFilled({0, 1, 2, 3});
    (Ads().*c.operation)();
    ASSERT_TRUE(AdNetworks::FullScreen());
    EXPECT_EQ(AdNetworks::FullScreen()->network, c.network);
    EXPECT_EQ(AdNetworks::FullScreen()->format, c.format);
    CloseAd();
  }
  EXPECT_EQ(Ads().MainMenu_Ads_Counter + Ads().PauseMenuAds_Counter, 0) << "no sequence, no counter";
  // With no ad anywhere, a direct operation says so and stops; it has no sequence to go on with.
  OnlyFilled({});
  Ads().ShowAdmob_Onnly();
  EXPECT_TRUE(Logged("Ad not available"));
  // Network 1's banner, centred on the bottom edge, needs no remote switch.
  OnlyFilled({1});
  Ads().ShowApplovinBannerAd();
  Net(1).SetFill(true);
  Frame();
  // Network 0's banner was loaded at start but is hidden, so the only one on screen is network
  // 1's.
  ASSERT_EQ(AdNetworks::Banners().size(), 1u);
  EXPECT_EQ(AdNetworks::Banners()[0].network, 1);
  EXPECT_EQ(AdNetworks::Banners()[0].position, BannerPosition::Bottom);
}

}  // namespace
}  // namespace ml
