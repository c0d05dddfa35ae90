// PushNotifications: seven channels and seven reminders once per installation, on the ad
// scheduler's switch and texts, with its progress in the developer log.
#include <gtest/gtest.h>

#include <set>

#include "core/pref_keys.h"
#include "engine/notifications/notification_service.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "services/push_notifications.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using namespace std::chrono_literals;
using testing::LogSince;

// Runs the PushNotifications component through simulated frames and checks what it schedules, logs
// and stores. The fixture installs an in-memory notification service and registers it with the
// runtime, Start adds the component with its switch, texts and log sink, and Seconds lets it work.
// Frame time and the device clock are separate: now stands still while frames run, so scheduled
// reminders do not fall due and remain available for inspection.
constexpr const char* kReminderLine =
    "<color=red>Local Notification:</color> Make sure you have entered strings in AdsLoader NotificationStrings";

// The service's clock reads now through the fixture, so the service must not be used after the
// fixture is gone; TearDown uninstalls it in time.
class Reminders : public ::testing::Test {
 protected:
  void SetUp() override {
    UseInMemoryPreferenceStore();
    auto service = NotificationService::InMemory([this] { return now; });
    InstallNotificationService(std::move(service));
    rt.AddSystem(&GetNotificationService());
  }
  // Removed from the runtime first, because rt outlives this call and GetNotificationService must
  // still return the service being removed.
  void TearDown() override {
    rt.RemoveSystem(&GetNotificationService());
    InstallNotificationService(nullptr);
  }
  // Fills in Settings before any frame runs, so the hooks are in place when the component starts
  // work. The texts are captured by value and need not outlive the call. Each call adds a new
  // object and leaves earlier ones in the scene.
  PushNotifications* Start(bool on, std::vector<std::string> texts) {
    auto* push = rt.activeScene().CreateObject("PushNotifications")->AddComponent<PushNotifications>();
    push->Settings.SendNotifications = [on] { return on; };
    push->Settings.NotificationStrings = [texts] { return texts; };
    push->Settings.Log = [this](const std::string& line) { developerLog.push_back(line); };
    return push;
  }
  // Advances the runtime only, in frames of 1/60 s, rounded to the nearest frame: 5.5 s is 330
  // frames.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) rt.Frame(1.0 / 60.0);
  }
  // Every text is different, so a set of the scheduled texts reveals a repeated or skipped one.
  static std::vector<std::string> Texts(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("reminder " + std::to_string(i));
    return out;
  }

  Runtime rt;
  DeviceClock::time_point now = DeviceClock::time_point(std::chrono::hours(24 * 365 * 56));
  std::vector<std::string> developerLog;
};

TEST_F(Reminders, TheFirstRunRegistersSevenChannelsAndSchedulesSevenRemindersInOrder) {
  LogSince log;
  Start(true, Texts(7));
  Seconds(5.5);
  EXPECT_TRUE(Notifications::Scheduled().empty());  // the first goes about 6 s after the start
  // At 12.5 s in total all seven are out, and only then is the key expected to be 1.
  Seconds(7.0);
  EXPECT_EQ(Prefs().GetInt(keys::NotificationsSent), 1);

  // The order shows the phases: all channels are created, then all registered, then the reminders
  // go out, so no reminder precedes its channel.
  std::vector<std::string> expected = {kReminderLine, "Creating Channels...."};
  for (int i = 0; i < 7; ++i)
    expected.push_back("Channels" + std::to_string(i) + " - channel_" + std::to_string(i) + " created.");
  expected.push_back("Registering Channels ");
  for (int i = 0; i < 7; ++i) expected.push_back("Registered Channel channel_" + std::to_string(i));
  for (int i = 0; i < 7; ++i) expected.push_back("Notification sent: " + std::to_string(i));
  EXPECT_EQ(developerLog, expected);
  // Of all the progress lines, only the first also reaches the general log.
  EXPECT_EQ(log.at(LogLevel::Info), std::vector<std::string>{kReminderLine});

  const auto channels = Notifications::Channels();
  ASSERT_EQ(channels.size(), 7u);
  for (const NotificationChannel& c : channels) {
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, NotificationImportance::High);
  }
  const auto scheduled = Notifications::Scheduled();
  ASSERT_EQ(scheduled.size(), 7u);
  std::set<std::string> texts, usedChannels;
  for (const ScheduledNotification& n : scheduled) {
    // Both times come from the fixed device clock, so the difference is exactly the chosen delay.
    const auto after = n.notification.fireTime - n.scheduledAt;
    EXPECT_GE(after, 36min);
    EXPECT_LE(after, 47min);
    EXPECT_EQ(after % 1min, 0min) << "whole minutes";
    EXPECT_EQ(n.notification.title, Application::productName());
    EXPECT_EQ(n.notification.largeIcon, "icon_0");
    EXPECT_EQ(n.notification.smallIcon, "icon_1");
    texts.insert(n.notification.text);
    usedChannels.insert(n.channelId);
  }
  EXPECT_EQ(texts.size(), 7u);
  EXPECT_EQ(usedChannels.size(), 7u);  // each on its own registered channel
}

TEST_F(Reminders, EveryFireTimeLiesInTheWindowOverManyDraws) {
  std::set<long> minutesSeen;
  for (int run = 0; run < 12; ++run) {
    // The previous run left the key at 1, which would stop this one before it scheduled anything.
    Prefs().SetInt(keys::NotificationsSent, 0);
    Start(true, Texts(7));
    Seconds(12.5);
  }
  for (const ScheduledNotification& n : Notifications::Scheduled()) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(n.notification.fireTime - n.scheduledAt);
    EXPECT_GE(minutes.count(), 36);
    EXPECT_LE(minutes.count(), 47);
    minutesSeen.insert(minutes.count());
  }
  // Twelve runs of seven make 84 draws over the 12 whole minutes from 36 to 47, so fewer than six
  // different values is very unlikely by chance. An empty schedule fails here too, though it would
  // skip the loop.
  EXPECT_GE(minutesSeen.size(), 6u) << "the minute is drawn anew for each reminder";
}

TEST_F(Reminders, TheSwitchAndTheKeyStopItEarly) {
  struct Case {
    const char* what;
    bool on;
    int sent;
    int texts;
    std::vector<std::string> developerLog;
    int infoLines, keyAfter;
  };
  // The two cases stop at different points: the switch is tested before the reminder line is
  // logged, the key after it. Hence no line for the first and one for the second.
  const std::vector<Case> cases = {
      {"switched off", false, 0, 7, {}, 0, 0},
      {"already scheduled", true, 1, 7, {kReminderLine}, 1, 1},
  };
  for (const Case& c : cases) {
    Prefs().SetInt(keys::NotificationsSent, c.sent);
    developerLog.clear();
    LogSince log;
    Start(c.on, Texts(c.texts));
    // Longer than the 12.5 s in which a full run completes, so an empty schedule means stopped,
    // not still waiting.
    Seconds(15);
    EXPECT_EQ(developerLog, c.developerLog) << c.what;
    EXPECT_EQ(log.at(LogLevel::Info).size(), static_cast<std::size_t>(c.infoLines)) << c.what;
    EXPECT_TRUE(Notifications::Scheduled().empty()) << c.what;
    EXPECT_TRUE(Notifications::Channels().empty()) << c.what;
    EXPECT_EQ(Prefs().GetInt(keys::NotificationsSent), c.keyAfter) << c.what;
  }
}

TEST_F(Reminders, WithFewerThanSevenTextsNothingIsScheduledAndTheNextStartTriesAgain) {
  std::vector<std::string> oneEmpty = Texts(7);
  // An empty string counts as a missing text, so this list has seven entries but only six usable
  // ones.
  oneEmpty[3].clear();
  const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
      {Texts(5), "5 of 7"}, {oneEmpty, "6 of 7"}, {std::vector<std::string>(7), "0 of 7"}};
  for (const auto& [texts, count] : cases) {
    LogSince log;
    Start(true, texts);
    Seconds(15);
    EXPECT_TRUE(Notifications::Scheduled().empty()) << count;
    EXPECT_EQ(Prefs().GetInt(keys::NotificationsSent), 0) << count;
    // One error per start, although the components of earlier passes are still in the scene.
    ASSERT_EQ(log.at(LogLevel::Error).size(), 1u) << count;
    EXPECT_NE(log.at(LogLevel::Error)[0].find(count), std::string::npos) << log.at(LogLevel::Error)[0];
  }
}

TEST_F(Reminders, LeavingBeforeTheSeventhLeavesTheKeyAtZero) {
  PushNotifications* push = Start(true, Texts(7));
  Seconds(8.5);  // three or so scheduled
  Destroy(&push->gameObject());
  // This brings the total to 14.5 s, enough for all seven had the component lived on. A count
  // strictly between 0 and 7 shows that its work ended with its object.
  Seconds(6);
  const auto scheduled = Notifications::Scheduled().size();
  EXPECT_GT(scheduled, 0u);
  EXPECT_LT(scheduled, 7u);
  EXPECT_EQ(Prefs().GetInt(keys::NotificationsSent), 0);
}

}  // namespace
}  // namespace ml
