// The local notification service: channels and scheduled reminders kept in the data folder,
// shown when they fall due, dropped when they fell due while the game was closed, and a damaged
// or unwritable file that leaves the service empty with one warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/notifications/desktop_notifier.h"
#include "engine/notifications/notification_service.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

using namespace std::chrono_literals;
using testing::LogSince;
using testing::ScratchDir;

// A device clock the test moves by hand.
struct FakeClock {
  DeviceClock::time_point now = DeviceClock::time_point(std::chrono::hours(24 * 365 * 56));
  NotificationService::Clock fn() {
    return [this] { return now; };
  }
};

NotificationChannel Channel(const std::string& id) {
  return {id, "Default Channel", NotificationImportance::High, "Generic notifications"};
}

Notification Reminder(const std::string& text, DeviceClock::time_point at) {
  return {"Mudlark", text, "icon_0", "icon_1", at};
}

std::vector<std::string> Deliveries(const LogSince& log) {
  std::vector<std::string> out;
  for (const std::string& line : log.at(LogLevel::Info))
    if (line.rfind("Notification: ", 0) == 0) out.push_back(line);
  return out;
}

TEST(NotificationService, ShowsEachReminderOnceWhenItFallsDueAndKeepsTheRestForTheNextRun) {
  ScratchDir dir;
  FakeClock clock;
  {
    auto service = NotificationService::Open(dir.str(), clock.fn());
    service->RegisterChannel(Channel("channel_0"));
    service->RegisterChannel(Channel("channel_1"));
    EXPECT_GT(service->Send(Reminder("later", clock.now + 47min), "channel_1"), 0);
    EXPECT_GT(service->Send(Reminder("sooner", clock.now + 36min), "channel_0"), 0);
    ASSERT_EQ(service->Scheduled().size(), 2u);
    EXPECT_EQ(service->Scheduled()[0].notification.text, "sooner");  // soonest first

    LogSince log;
    clock.now += 36min - 1s;
    service->DeliverDue();
    EXPECT_TRUE(Deliveries(log).empty());
    clock.now += 1s;
    service->DeliverDue();
    service->DeliverDue();
    EXPECT_EQ(Deliveries(log), std::vector<std::string>{"Notification: Mudlark: sooner"});
    EXPECT_EQ(service->Scheduled().size(), 1u);
  }
  // The next run finds what was still waiting, and the channels, but not what was shown.
  auto again = NotificationService::Open(dir.str(), clock.fn());
  ASSERT_EQ(again->Scheduled().size(), 1u);
  const ScheduledNotification& kept = again->Scheduled()[0];
  EXPECT_EQ(kept.notification.text, "later");
  EXPECT_EQ(kept.channelId, "channel_1");
  EXPECT_EQ(kept.notification.largeIcon, "icon_0");
  EXPECT_EQ(kept.notification.fireTime - kept.scheduledAt, 47min);
  EXPECT_EQ(again->Channels().size(), 2u);
}

TEST(NotificationService, RemindersThatFellDueWhileTheGameWasClosedAreDroppedWithOneLine) {
  ScratchDir dir;
  FakeClock clock;
  {
    auto service = NotificationService::Open(dir.str(), clock.fn());
    service->RegisterChannel(Channel("channel_0"));
    for (int minutes : {36, 40, 47, 90})
      service->Send(Reminder(std::to_string(minutes), clock.now + std::chrono::minutes(minutes)), "channel_0");
  }
  clock.now += 50min;  // the game was closed meanwhile
  LogSince log;
  auto service = NotificationService::Open(dir.str(), clock.fn());
  ASSERT_EQ(service->Scheduled().size(), 1u);
  EXPECT_EQ(service->Scheduled()[0].notification.text, "90");
  service->DeliverDue();
  EXPECT_TRUE(Deliveries(log).empty());  // dropped, not shown late
  EXPECT_EQ(log.at(LogLevel::Info).size(), 1u);
  EXPECT_NE(log.at(LogLevel::Info)[0].find("dropped 3 reminder(s)"), std::string::npos);
}

TEST(NotificationService, ANotificationOnAChannelThatWasNeverRegisteredIsRefused) {
  FakeClock clock;
  auto service = NotificationService::InMemory(clock.fn());
  service->RegisterChannel(Channel("channel_0"));
  LogSince log;
  EXPECT_EQ(service->Send(Reminder("text", clock.now + 40min), "Default Channel"), 0);
  EXPECT_EQ(service->Send(Notification{}, "channel_0"), 0);  // no title, no text
  EXPECT_TRUE(service->Scheduled().empty());
  EXPECT_EQ(log.at(LogLevel::Warning).size(), 2u);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(NotificationService, ADamagedOrUnwritableFileLeavesTheServiceEmptyWithOneWarning) {
  struct Case {
    const char* what;
    std::function<std::string(const ScratchDir&)> dataDir;
  };
  const std::vector<Case> cases = {
      {"garbage bytes",
       [](const ScratchDir& d) {
         WriteBytes(d.file(NotificationService::kFileName), std::string(3000, 'Z'));
         return d.str();
       }},
      {"a folder that cannot be made",
       [](const ScratchDir& d) {
         WriteBytes(d.file("blocker"), "x");
         return d.file("blocker") + "/mudlark";
       }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string dataDir = c.dataDir(dir);
    FakeClock clock;
    LogSince log;
    auto service = NotificationService::Open(dataDir, clock.fn());
    EXPECT_TRUE(service->Scheduled().empty()) << c.what;
    EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u) << c.what;
    // It still works for this run.
    service->RegisterChannel(Channel("channel_0"));
    EXPECT_GT(service->Send(Reminder("text", clock.now + 40min), "channel_0"), 0) << c.what;
    clock.now += 40min;
    service->DeliverDue();
    EXPECT_EQ(Deliveries(log).size(), 1u) << c.what;
    EXPECT_EQ(log.at(LogLevel::Warning).size(), 1u) << c.what;
  }
}

TEST(NotificationService, ADamagedFileIsKeptAsideNotDeleted) {
  ScratchDir dir;
  WriteBytes(dir.file(NotificationService::kFileName), std::string(3000, 'Z'));
  FakeClock clock;
  NotificationService::Open(dir.str(), clock.fn());
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("notifications.sqlite.corrupt-", 0) == 0) ++aside;
  EXPECT_EQ(aside, 1);
}

// Without a notification daemon (a build machine) the game goes on with one warning, however many
// reminders fall due.
TEST(DesktopNotifier, WithoutANotificationDaemonWarnsOnceAndGoesOn) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string savedBus = bus ? bus : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mudlark-test-bus", 1);
  LogSince log;
  {
    DesktopNotifier notifier("Mudlark");
    for (int i = 0; i < 3; ++i) notifier.Show("Mudlark", "reminder " + std::to_string(i));
  }  // shows what was queued, then stops
  if (bus)
    setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_EQ(log.at(LogLevel::Warning).size(), 1u);
  const std::string warning = log.at(LogLevel::Warning)[0];
  EXPECT_NE(warning.find("cannot show desktop notifications"), std::string::npos);
  // The library itself was opened (on the first reminder) and tried the bus: the failure is the
  // daemon's, not a missing library or function.
  EXPECT_EQ(warning.find("cannot load"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("is missing from"), std::string::npos) << warning;
}

}  // namespace
}  // namespace ml
