// The simulated ad networks themselves: events come back from their threads at the start of a
// frame, loads take their latency and find an ad by the fill rate, a shown ad holds the game
// clock and sound and ends by itself, and every handler is one that is still subscribed.
#include <gtest/gtest.h>

#include <thread>

#include "ads_test_support.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace ml {
namespace {

using adstest::AdsTest;

// Records network 3's events with the thread and frame of each delivery, so that tests can check
// when and where a handler runs as well as what it was told.
class Networks : public AdsTest {
 protected:
  // Network 3 initialised (for interstitials only) and its events recorded.
  AdNetwork& Network3() {
    AdNetwork& net = AdNetworks::Get(3);
    AdInitOptions options;
    options.format = AdFormat::Interstitial;
    net.Initialize("key", options);
    handler_ = net.Subscribe([this](const AdEvent& e) {
      events.push_back(e);
      threads.push_back(std::this_thread::get_id());
      frames.push_back(Time::frameCount());
    });
    // Gives the initialisation time to finish and report, then drops those events, so that
    // events[0] in a test is the first one its own calls caused.
    Seconds(0.1);
    events.clear();
    return net;
  }
  // Looks through everything recorded since the last clear and ignores order, so a test that cares
  // about order must index events itself.
  bool Has(AdEventKind kind) const {
    for (auto& e : events)
      if (e.kind == kind) return true;
    return false;
  }
  std::vector<AdEvent> events;
  std::vector<std::thread::id> threads;
  std::vector<std::int64_t> frames;
  int handler_ = 0;
};

TEST_F(Networks, EventsArriveOnTheMainThreadInALaterFrame) {
  AdNetwork& net = Network3();
  net.Load(AdFormat::Interstitial);
  EXPECT_TRUE(events.empty());
  // One frame is shorter than the load's latency, so the list must still be empty. The 0.2 s below
  // outlasts it.
  Frame();
  EXPECT_TRUE(events.empty()) << "0.1 s of latency";
  Seconds(0.2);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].kind, AdEventKind::Loaded);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  // Noted before the show, so that a strictly greater frame number at the last delivery proves the
  // event waited for a later frame.
  const std::int64_t shownAt = Time::frameCount();
  ASSERT_TRUE(net.Show(AdFormat::Interstitial));
  // The one event counted here is the earlier Loaded.
  EXPECT_EQ(events.size(), 1u) << "nothing is delivered inside the call";
  Frames(2);
  ASSERT_TRUE(Has(AdEventKind::Opened));
  EXPECT_GT(frames.back(), shownAt);
}

TEST_F(Networks, LoadsFollowTheFillAndTheConnection) {
  AdNetwork& net = Network3();
  // Forces loads to find no ad whatever the fill rate says. Passing nullopt further down hands the
  // decision back to the rate, so the next failure can only come from the connection.
  Net(3).SetFill(false);
  net.Load(AdFormat::Interstitial);
  Seconds(0.3);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, AdEventKind::FailedToLoad);
  EXPECT_EQ(events.back().message, "no fill");
  Net(3).SetFill(std::nullopt);
  OverrideReachability(NetworkReachability::NotReachable);
  net.Load(AdFormat::Interstitial);
  Seconds(0.3);
  EXPECT_EQ(events.back().message, "no internet connection");
  // The last load succeeds once the connection is back, which shows that neither failure leaves
  // the network stuck.
  OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  net.Load(AdFormat::Interstitial);
  Seconds(0.3);
  EXPECT_EQ(events.back().kind, AdEventKind::Loaded);
  EXPECT_TRUE(net.IsReady(AdFormat::Interstitial));
}

// Keeps every pause call in order, so a test can check how many came as well as their values.
class PauseListener : public Component {
  ML_COMPONENT(PauseListener)
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST_F(Networks, AShownAdHoldsTheGameUntilItEnds) {
  // The listener has to be in the scene before the ad is shown, or it would miss the first pause
  // call.
  GameObject* holder = rt.activeScene().CreateObject("Listener");
  auto* listener = holder->AddComponent<PauseListener>();
  AdNetwork& net = Network3();
  net.Load(AdFormat::Interstitial);
  Seconds(0.2);
  const double gameBefore = Time::time();
  ASSERT_TRUE(net.Show(AdFormat::Interstitial));
  EXPECT_TRUE(AudioListener::pause);
  Seconds(0.5);
  EXPECT_DOUBLE_EQ(Time::time(), gameBefore) << "the game clock stands";
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  ASSERT_TRUE(AdNetworks::FullScreen());
  EXPECT_NEAR(AdNetworks::FullScreen()->elapsed, 0.5f, 0.03f) << "the ad runs on real time";
  // With the 0.5 s above this makes 1.1 s of real time, just past the ad's end.
  Seconds(0.6);  // the interstitial lasts 1 s
  EXPECT_FALSE(AdNetworks::FullScreen());
  EXPECT_FALSE(AudioListener::pause);
  EXPECT_GT(Time::time(), gameBefore);
  // Exactly one pause and one resume: a repeated call in either direction would make the list
  // longer and fail here.
  EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Has(AdEventKind::Closed));
}

TEST_F(Networks, OnlyOneFullScreenAdAtATime) {
  AdNetwork& net = Network3();
  net.Load(AdFormat::Interstitial);
  AdNetworks::Get(2).Initialize("1000001");
  Seconds(0.3);
  ASSERT_TRUE(net.Show(AdFormat::Interstitial));
  // Network 3 holds the screen, so network 2 refuses although it has an ad. The check after it
  // shows that a refused show does not use that ad up.
  EXPECT_FALSE(AdNetworks::Get(2).Show(AdFormat::Interstitial, "rewardedVideo"));
  EXPECT_TRUE(AdNetworks::Get(2).IsReady(AdFormat::Interstitial, "rewardedVideo")) << "kept for later";
}

TEST_F(Networks, ANetworkTwoShowReportsHowItEnded) {
  AdNetwork& net = AdNetworks::Get(2);
  net.Initialize("1000001");
  Seconds(0.3);
  std::vector<AdShowResult> results;
  auto record = [&](AdShowResult r) { results.push_back(r); };
  ASSERT_TRUE(net.Show(AdFormat::Interstitial, "rewardedVideo", record));
  Seconds(0.2);
  // Closing after 0.2 s cuts the ad short, which is what makes the first result Skipped.
  AdNetworks::CloseFullScreen();
  Frames(2);
  Seconds(0.3);  // reloaded by itself
  // Applies to the next show only: the third one below ends as Finished without being told to. The
  // failing show still returns true, and its failure reaches the caller through the callback
  // alone.
  Net(2).SetNextEnd(AdShowResult::Failed);
  ASSERT_TRUE(net.Show(AdFormat::Interstitial, "rewardedVideo", record));
  EXPECT_FALSE(AdNetworks::FullScreen()) << "a failed show never takes the screen";
  Frames(2);
  Seconds(0.3);
  ASSERT_TRUE(net.Show(AdFormat::Interstitial, "", record));  // "" is the "video" placement
  // Longer than the ad lasts, so this one ends by itself and reports Finished.
  Seconds(1.2);
  Frames(2);
  EXPECT_EQ(results, (std::vector<AdShowResult>{AdShowResult::Skipped, AdShowResult::Failed, AdShowResult::Finished}));
}

TEST_F(Networks, AHandlerUnsubscribedMeanwhileHearsNothing) {
  AdNetwork& net = Network3();
  Net(3).SetFill(true);
  // The handler is removed after the fill change but before the next frame, so whatever was queued
  // in between must find it gone at delivery.
  net.Unsubscribe(handler_);
  Frames(3);
  EXPECT_TRUE(events.empty());
}

TEST_F(Networks, EveryNetworkChecksItsKey) {
  struct Case {
    int network;
    std::string key;
    bool initialised;
  };
  // Network 1 wants exactly 86 characters from letters, digits, '-' and '_'. Eighty-five letters
  // are one short, the same with '!' have the length but a wrong character, and 43 dashes with 43
  // underscores make a valid 86. Networks 0 and 3 are tried with an empty key, which they refuse.
  const Case cases[] = {
      {0, "", false},
      {0, "app-id", true},
      {1, std::string(86, 'a'), true},
      {1, std::string(85, 'a'), false},
      {1, std::string(85, 'a') + "!", false},
      {1, std::string(43, '-') + std::string(43, '_'), true},
      {3, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.network) + " \"" + c.key + "\"");
    // Destroys the old service before the next is built; assigning the new one directly would
    // construct it while the old still existed. A fresh service also keeps one case's initialised
    // network from counting in the next.
    service.reset();
    service = std::make_unique<adsim::AdService>(rt, adstest::QuickBehaviour());
    service->SetFrameLocked(true);
    AdNetworks::Get(c.network).Initialize(c.key);
    Seconds(0.1);
    EXPECT_EQ(AdNetworks::Get(c.network).isInitialized(), c.initialised);
  }
  // An id without a network still gives an object that can be asked, and it answers false.
  EXPECT_FALSE(AdNetworks::Get(7).isInitialized());
  EXPECT_FALSE(AdNetworks::Get(7).Show(AdFormat::Interstitial));
}

TEST_F(Networks, NetworkTwoIsOnlyOnPhones) {
  // Set before the initialisation, with the same key that works in the tests above, so the
  // platform alone makes the difference.
  SetRuntimePlatform(RuntimePlatform::Desktop);
  AdNetworks::Get(2).Initialize("1000001");
  Seconds(0.1);
  EXPECT_FALSE(AdNetworks::Get(2).isSupported());
  EXPECT_FALSE(AdNetworks::Get(2).isInitialized());
}

}  // namespace
}  // namespace ml
