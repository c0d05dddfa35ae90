/*
 * Schedules the reminders in timed stages: Start waits, IntilizeNotification checks the switch and
 * the stored key and fills the channels, RegisterChannels registers them, and the
 * SendNotifications coroutine sends the texts. Each stage starts the next, so a check that fails
 * ends the chain for this run. The channels array is what the stages share, and the key in Prefs
 * is what stops later runs.
 */
#include "services/push_notifications.h"

#include <algorithm>
#include <random>

#include "core/pref_keys.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace ml {

namespace {

constexpr const char* kReminderLine =
    "<color=red>Local Notification:</color> Make sure you have entered strings in AdsLoader NotificationStrings";

// Shared by the channel list and the test channel, so both expose the same four fields.
void ChannelFields(FieldVisitor& v, NotificationChannel& c) {
  static constexpr const char* kImportance[] = {"None", "Min", "Low", "Default", "High"};
  v.Field("id", c.id);
  v.Field("name", c.name);
  v.Field("importance", c.importance, kImportance);
  v.Field("description", c.description);
}

// A whole number of minutes, the same chance for each from the first to the last.
int DrawMinutes() {
  // Seeded once, on the first draw, and kept for later draws. The distribution includes both ends,
  // so 36 and 47 can both come up.
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(PushNotifications::kFirstMinute, PushNotifications::kLastMinute)(generator);
}

}  // namespace

void PushNotifications::Fields(FieldVisitor& v) {
  v.VisitList("channels", channels.size(), [this](FieldVisitor& f, std::size_t i) {
    f.VisitRecord("", [&](FieldVisitor& r) { ChannelFields(r, channels[i]); });
  });
  v.VisitRecord("test", [this](FieldVisitor& r) { ChannelFields(r, test); });
}

void PushNotifications::DebugLog(const std::string& text) const {
  if (Settings.Log) Settings.Log(text);
}

void PushNotifications::Start() {
  Invoke("IntilizeNotification", 3.0f, [this] { IntilizeNotification(); });
}

void PushNotifications::IntilizeNotification() {
  // Read when the delay is over, not in Start. An unset function counts as off, and is tested
  // first because calling an empty std::function throws.
  if (!Settings.SendNotifications || !Settings.SendNotifications()) return;
  Log::Info(kReminderLine);
  DebugLog(kReminderLine);
  // Checked after the reminder line, which is therefore logged even when the reminders were
  // scheduled in an earlier run.
  if (Prefs().GetInt(keys::NotificationsSent) != 0) return;
  DebugLog("Creating Channels....");
  for (int i = 0; i < kChannelCount; ++i) {
    channels[i] = {"channel_" + std::to_string(i), "Default Channel", NotificationImportance::High,
                   "Generic notifications"};
    DebugLog("Channels" + std::to_string(i) + " - " + channels[i].id + " created.");
  }
  // Together with the delay in Start, registration comes about five seconds after the scene
  // starts.
  Invoke("RegisterChannels", 2.0f, [this] { RegisterChannels(); });
}

void PushNotifications::RegisterChannels() {
  DebugLog("Registering Channels ");
  for (const NotificationChannel& channel : channels) {
    Notifications::RegisterChannel(channel);
    DebugLog("Registered Channel " + channel.id);
  }
  // Started only after the loop, so every channel has been registered before a reminder names it.
  StartCoroutine(SendNotifications());
}

Routine PushNotifications::SendNotifications() {
  // All seven texts or none: with fewer the key would never be set, and every start would
  // schedule the first ones again. An empty entry (the scheduler's default) is no text.
  const std::vector<std::string> texts =
      Settings.NotificationStrings ? Settings.NotificationStrings() : std::vector<std::string>{};
  // Only the first seven entries count, and the clamp keeps the range inside a shorter list. Nine
  // texts with the third one empty give 6, so nothing is scheduled; nine full texts give 7, and
  // the last two are ignored.
  const auto usable =
      std::count_if(texts.begin(), texts.begin() + std::min<std::ptrdiff_t>(texts.size(), kChannelCount),
                    [](const std::string& t) { return !t.empty(); });
  if (usable < kChannelCount) {
    Log::Error("Local Notification: NotificationStrings holds " + std::to_string(usable) + " of " +
               std::to_string(kChannelCount) + " texts; no reminders are scheduled");
    co_return;
  }
  for (int a = 0; a < kChannelCount; ++a) {
    // Waits before each send, the first included, so the seventh goes out about seven seconds
    // after the coroutine begins.
    co_await WaitForSeconds{1.0f};
    Notification reminder;
    reminder.title = Application::productName();
    reminder.text = texts[a];
    reminder.largeIcon = "icon_0";
    reminder.smallIcon = "icon_1";
    // Drawn separately for each reminder, so two can share a minute and a later text can fire
    // before an earlier one.
    reminder.fireTime = Notifications::Now() + std::chrono::minutes(DrawMinutes());
    // Each reminder goes out on a channel of its own, the one registered with its number.
    Notifications::Send(reminder, channels[a].id);
    DebugLog("Notification sent: " + std::to_string(a));
  }
  // Set only after the seventh send; a run that ends before this leaves the key as it was.
  Prefs().SetInt(keys::NotificationsSent, 1);
}

}  // namespace ml
