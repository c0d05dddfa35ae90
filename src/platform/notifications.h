// Mudlark platform seam: local notifications.
//
// Reminders that the device shows at a time set in advance, as a phone's notification service
// does. A notification goes out on a channel registered before (channels are what the player
// mutes or allows, one kind of notification each); one sent on a channel id that was never
// registered is refused with a warning in the log, as a phone drops it.
//
//   Notifications::RegisterChannel({"channel_0", "Default Channel", NotificationImportance::High,
//                                   "Generic notifications"});
//   Notification reminder;
//   reminder.title = Application::productName();
//   reminder.text = "The mud is waiting!";
//   reminder.fireTime = Notifications::Now() + std::chrono::minutes(40);
//   Notifications::Send(reminder, "channel_0");
//
// The engine keeps channels and scheduled notifications in the data folder, so they outlive the
// run that scheduled them. While the game runs it shows each one when it falls due: a line
// "Notification: <title>: <text>" in the log always, and a desktop notification in a window
// (without a notification daemon, one warning and the game goes on). Reminders that fell due
// while the game was closed are dropped at the next start with one line in the log: they ask the
// player to come back, and the player is back.
//
// Main thread. Failures never throw: they are logged, and Send says whether it was accepted.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ml {

enum class NotificationImportance { None, Min, Low, Default, High };

struct NotificationChannel {
  std::string id;    // what notifications name when they are sent
  std::string name;  // what the player sees in the device's settings
  NotificationImportance importance = NotificationImportance::Default;
  std::string description;
};

// The device's wall clock: local notification times are points on it.
using DeviceClock = std::chrono::system_clock;

struct Notification {
  std::string title;
  std::string text;
  std::string largeIcon;  // icon resource names of the app's packaging
  std::string smallIcon;
  DeviceClock::time_point fireTime;
};

// A notification waiting for its time.
struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  Notification notification;
  DeviceClock::time_point scheduledAt;
};

namespace Notifications {

// The device's local time now, as the service times notifications against it.
DeviceClock::time_point Now();

// Registers a channel, or updates the one with the same id. An empty id is refused (logged).
void RegisterChannel(const NotificationChannel& channel);

// Schedules `notification` on the registered channel `channelId`. Returns its id (> 0), or 0 when
// it was refused: unknown channel, empty text, or the service cannot take it.
int Send(const Notification& notification, const std::string& channelId);

// Notifications still waiting, soonest first; and the registered channels, by id.
std::vector<ScheduledNotification> Scheduled();
std::vector<NotificationChannel> Channels();

}  // namespace Notifications

}  // namespace ml
