// Engine side of platform/notifications.h: the device's local notification service, played by
// the game itself on a desktop.
//
// Channels and scheduled notifications live in notifications.sqlite in the data folder. Once a
// frame (a RuntimeSystem's LateFrame, on the main thread) the service shows every notification
// whose time has come and forgets it: one log line "Notification: <title>: <text>" each, and in a
// window also a desktop notification through libnotify (DesktopNotifier, on a thread of its own
// so a slow notification daemon never holds up a frame). Opening the file drops the reminders
// that fell due while the game was closed, with one log line: they ask the player to come back
// to a game that is already running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "platform/notifications.h"

namespace ml {

class ServiceDatabase;
class DesktopNotifier;

class NotificationService final : public RuntimeSystem {
 public:
  using Clock = std::function<DeviceClock::time_point()>;

  // The service on `dataDir`/notifications.sqlite (see ServiceDatabase for a damaged or
  // unwritable file). `clock` is the device's (tests pass their own).
  static std::unique_ptr<NotificationService> Open(const std::string& dataDir, Clock clock = {});
  // Nothing kept after the run: the service before the engine opens the file, and tests.
  static std::unique_ptr<NotificationService> InMemory(Clock clock = {});
  ~NotificationService() override;

  DeviceClock::time_point Now() const { return clock_(); }
  void RegisterChannel(const NotificationChannel& channel);
  int Send(const Notification& notification, const std::string& channelId);
  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
  std::vector<NotificationChannel> Channels() const;

  // Shows every notification due by Now() and removes it.
  void DeliverDue();
  void LateFrame() override { DeliverDue(); }

  // Desktop notifications for windowed runs (off: the log line only).
  void SetDesktopDelivery(bool on);

  static constexpr const char* kFileName = "notifications.sqlite";

 private:
  NotificationService(std::unique_ptr<ServiceDatabase> db, Clock clock);
  void Load();
  void DropMissed();
  void Deliver(const ScheduledNotification& n);

  std::unique_ptr<ServiceDatabase> db_;
  Clock clock_;
  std::vector<NotificationChannel> channels_;     // by id
  std::vector<ScheduledNotification> scheduled_;  // soonest first
  int nextId_ = 1;
  std::unique_ptr<DesktopNotifier> desktop_;
};

// The service of this process (in memory until InstallNotificationService).
NotificationService& GetNotificationService();
// Makes `service` the one the seam uses; the previous one goes. Add the service to the runtime
// (AddSystem) for deliveries.
void InstallNotificationService(std::unique_ptr<NotificationService> service);

}  // namespace ml
