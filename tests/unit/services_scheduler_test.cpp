// The ad scheduler's side of the player services: its leaderboard pass-throughs and its analytics
// events on its own clock, the reminders reading its switch and texts and writing its developer
// log, and the one quit event, from UAnalytical, when the app quits.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_loader.h"
#include "ads/test_calling.h"
#include "engine/analytics/analytics_service.h"
#include "engine/game_services/local_game_services.h"
#include "engine/notifications/notification_service.h"
#include "platform/analytics.h"
#include "platform/content.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/player_services.h"
#include "screens_test_support.h"
#include "services/push_notifications.h"
#include "services/u_analytical.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// A bare scene with the ad objects, the player services and the ad test scenes' debug panel.
void DebugPanel(Scene& scene) {
  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* label = scene.CreateObject("DebugText", canvas);
  scene.CreateObject("TestCalling")->AddComponent<TestCalling>()->DebugText = label->AddComponent<Text>();
}
// Open and LoadSceneNow find the scene by this name. One scene holds the scheduler, the services
// and the panel, so lookups such as FindObjectOfType work across them.
ML_REGISTER_SCENE(ServicesWiringTest, "ServicesWiringTest", {BuildAdObjects, player_services::Build, DebugPanel})

class SchedulerServices : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The services go in before a test opens a scene, and the runtime gets their addresses so that
    // its frames drive them.
    InstallGameServices(LocalGameServices::InMemory(GameServicesCatalog::FromContent(AppConfig()["game_services"])));
    InstallNotificationService(NotificationService::InMemory());
    rt.AddSystem(&GetGameServices());
    rt.AddSystem(&GetNotificationService());
    InitializeAnalytics(dir.str());
  }
  void TearDown() override {
    // The order matters: shutting the runtime down sends the quit event, so analytics must still
    // be running. The services leave the runtime's system list before null replaces them, or the
    // runtime would be left with stale addresses.
    rt.Shutdown();
    ShutdownAnalytics();
    rt.RemoveSystem(&GetGameServices());
    rt.RemoveSystem(&GetNotificationService());
    InstallGameServices(nullptr);
    InstallNotificationService(nullptr);
    ScreenTest::TearDown();
  }
  AdsLoader& Ads() { return *AdsLoader::instance; }
  // Needs a loaded scene with a TestCalling in it, since the found pointer is used without a
  // check.
  std::string Panel() { return FindObjectOfType<TestCalling>()->DebugText->text; }
  static std::vector<std::string> Sent() { return Analytics::SentThisRun(); }

  // A fixture member, so the folder exists before SetUp hands it to analytics and is removed after
  // TearDown has shut analytics down.
  testing::ScratchDir dir;
};

TEST_F(SchedulerServices, TheSchedulerIsWiredToTheServicesAndItsPassThroughsReachThem) {
  Open("ServicesWiringTest");
  ASSERT_TRUE(Ads().Analyticals);
  ASSERT_TRUE(Ads().leaderBoard);
  Seconds(1);  // signed in
  Ads().PostScoreToLeaderboard("level_04", 1500);
  Ads().PostAchievementIncrement("trail_master", 2);
  Ads().PostAchievementProgress("first_finish", 100.0f);
  Seconds(0.5);
  EXPECT_TRUE(Logged("Update Score Success 1500"));
  // "level_04" is the fourth board, hence index 3. The two achievements are likewise read by their
  // place in the catalog.
  EXPECT_EQ(GameServices::Leaderboards()[3].best, 1500);
  EXPECT_EQ(GameServices::Achievements()[1].currentSteps, 2);
  // A progress of 100 unlocks the achievement.
  EXPECT_TRUE(GameServices::Achievements()[0].unlocked);
  Ads().ShowAchievementsUI();
  Frames(1);
  EXPECT_NE(rt.activeScene().Find("AchievementsScreen"), nullptr);
}

TEST_F(SchedulerServices, EventTextsAreTimedByTheSchedulersOwnClock) {
  Open("ServicesWiringTest");
  Frames(1);
  // 3725.9 s is 3600 + 2 * 60 + 5.9, so the text reads 1:2:5, unpadded and with the fraction
  // dropped. The other clock is set to 12 s so that reading the wrong one would show as 0:0:12.
  Ads().TotalGamePlayTime = 3725.9f;
  FindObjectOfType<UAnalytical>()->TotalGamePlayTime = 12.0f;
  Ads().GameQuitLogEvent();
  Ads().MissionOrLevelStartedEventLog(3);
  // Levels 3 and 9 give the same text: the level number does not appear in it.
  Ads().MissionOrLevelStartedEventLog(9);
  Ads().MissionResultEventLog(500, true);
  Ads().NextFromMissionResultEventLog();
  const std::vector<std::string> sent = Sent();
  const std::vector<std::string> expected = {
      "GameQuit_GameplayTime: 1:2:5", "MissionStarted_GameTime1:2:5", "MissionStarted_GameTime1:2:5",
      "MissionComplete_Score:500Mission Status: Successfull", "NextMissionFromGameOver_GameTime1:2:5"};
  // Compares the last five entries, as opening the scene may have sent events of its own. The size
  // check keeps the iterator subtraction in range.
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(sent.end() - static_cast<long>(expected.size()), sent.end()), expected);
  // 59.99 is cut to 59, not rounded up to a full minute.
  EXPECT_EQ(AdsLoader::ConvertToTime(59.99f), "0:0:59");
}

TEST_F(SchedulerServices, QuittingSendsOneQuitEventOnUAnalyticalsClock) {
  Open("ServicesWiringTest");
  Frames(1);
  Ads().TotalGamePlayTime = 3725.9f;
  FindObjectOfType<UAnalytical>()->TotalGamePlayTime = 12.5f;
  // TearDown shuts the runtime down again, so a second call has to be harmless.
  rt.Shutdown();
  const std::vector<std::string> sent = Sent();
  // rfind with position 0 matches a prefix, so quit events are counted whatever time they carry.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("GameQuit", 0) == 0; }),
            1);
  EXPECT_EQ(sent.back(), "GameQuit_GameplayTime: 0:0:12");
}

TEST_F(SchedulerServices, WithoutAnEventLoggerTheEventsGoNowhereWithOneWarning) {
  Open("ServicesWiringTest");
  Ads().Analyticals = nullptr;
  const std::size_t before = Sent().size();
  Ads().PauseEventLog();
  Ads().OpenShopEventLog();
  EXPECT_EQ(Sent().size(), before);
  EXPECT_TRUE(Logged("AdsLoader: no Analyticals set"));
  Ads().leaderBoard = nullptr;
  Ads().ShowLeaderboardUI();  // nothing to forward to, nothing breaks
}

TEST_F(SchedulerServices, TheRemindersFollowTheSchedulersSwitchAndWriteItsDeveloperLog) {
  rt.LoadSceneNow("ServicesWiringTest");  // before the first frame, as a scene's configuration would
  Ads().DebugPackage = true;
  // Long enough for the reminders' delayed start and their whole run. The switched-off test waits
  // just as long, so its silence means something.
  Seconds(13);
  std::string expected =
      std::string("\n<color=red>Local Notification:</color> Make sure you have entered strings in ") +
      "AdsLoader NotificationStrings\nCreating Channels....";
  // Creating, registering and sending are three separate passes over the seven channels, so the
  // messages come in groups and not channel by channel.
  for (int i = 0; i < 7; ++i)
    expected += "\nChannels" + std::to_string(i) + " - channel_" + std::to_string(i) + " created.";
  expected += "\nRegistering Channels ";
  for (int i = 0; i < 7; ++i) expected += "\nRegistered Channel channel_" + std::to_string(i);
  for (int i = 0; i < 7; ++i) expected += "\nNotification sent: " + std::to_string(i);
  EXPECT_EQ(Panel(), expected);
  ASSERT_EQ(Notifications::Scheduled().size(), 7u);
  EXPECT_FALSE(Notifications::Scheduled()[0].notification.text.empty());  // the content's texts
  // The stored value is 1 after seven messages, so it does not count them one by one.
  EXPECT_EQ(P().GetInt("NotificationsSent"), 1);
}

TEST_F(SchedulerServices, SwitchedOffTheRemindersDoNothingAtAll) {
  rt.LoadSceneNow("ServicesWiringTest");
  // The developer log stays on, so an empty panel shows that the reminders wrote nothing, not that
  // the log was off.
  Ads().DebugPackage = true;
  Ads().SendNotifications = false;
  Seconds(13);
  EXPECT_EQ(Panel(), "");
  EXPECT_FALSE(Logged("Local Notification"));
  EXPECT_TRUE(Notifications::Scheduled().empty());
  EXPECT_FALSE(P().HasKey("NotificationsSent"));
}

}  // namespace
}  // namespace ml
