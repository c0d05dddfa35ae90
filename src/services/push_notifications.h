// PushNotifications: schedules the reminders, once per installation. A few seconds after its
// scene starts it creates seven notification channels, registers them with the device's
// notification service and, one a second, schedules seven reminders that fire between 36 and 47
// whole minutes later, each with its own text; then it records "NotificationsSent" and never
// schedules again. Whether it runs at all and the texts are the ad scheduler's; its progress
// lines go to the scheduler's developer log.
//
// The scheduler sits above this folder, so what is read from it is handed down: the scene
// builder fills `Settings` from the live scheduler when it wires the scene.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/notifications.h"
#include "platform/scene.h"

namespace ml {

class PushNotifications : public Component {
  ML_COMPONENT(PushNotifications)

 public:
  static constexpr int kChannelCount = 7;
  static constexpr int kFirstMinute = 36, kLastMinute = 47;  // fire window after scheduling

  // What the ad scheduler tells the reminders (its SendNotifications switch, its
  // NotificationStrings and its developer Log); unset parts read as off, no texts, no log.
  struct SchedulerView {
    std::function<bool()> SendNotifications;
    std::function<std::vector<std::string>()> NotificationStrings;
    std::function<void(const std::string&)> Log;
  };
  SchedulerView Settings;

  std::array<NotificationChannel, kChannelCount> channels;
  NotificationChannel test;  // not used

  void Fields(FieldVisitor& v) override;
  void Start() override;

  void IntilizeNotification();
  void RegisterChannels();
  Routine SendNotifications();

 private:
  void DebugLog(const std::string& text) const;
};

}  // namespace ml
