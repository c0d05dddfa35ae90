/*
 * Connects script commands to the game services, notifications, analytics and UI events. The
 * functions keep no state of their own: each one asks the service when it is called and either
 * passes a value on or writes what it finds to the given stream.
 */
#include "app/automation/services_commands.h"

#include <chrono>
#include <ctime>

#include "engine/game_services/local_game_services.h"
#include "engine/ui/ui_events.h"
#include "platform/analytics.h"
#include "platform/notifications.h"

namespace ml::automation {

namespace {
// "2026-12-24 13:07:41" in the device's local time.
std::string LocalTime(DeviceClock::time_point t) {
  std::time_t seconds = DeviceClock::to_time_t(t);
  std::tm local{};
  // Fills the local struct, not the static one that localtime shares between callers.
  localtime_r(&seconds, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}
}  // namespace

void SetNextSignIn(bool ok) { GetGameServices().SetNextSignInResult(ok); }

void PrintNotifications(std::ostream& out) {
  for (const ScheduledNotification& n : Notifications::Scheduled()) {
    // The cast cuts off part minutes: 41 min 59 s prints as 41.
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(n.notification.fireTime - n.scheduledAt).count();
    out << n.id << " " << n.channelId << " fires " << LocalTime(n.notification.fireTime) << " (" << minutes
        << " min after scheduling): " << n.notification.title << ": " << n.notification.text << "\n";
  }
}

void PrintAnalytics(std::ostream& out) {
  for (const std::string& name : Analytics::SentThisRun()) out << name << "\n";
}

bool TypeText(const std::string& text, std::string& error) {
  UiEventSystem& ui = GetUiEvents();
  // Checked first, so that without a focused field nothing is sent and the caller gets a reason.
  if (!ui.focusedField()) {
    error = "no input field has the focus";
    return false;
  }
  ui.TextInput(text);
  return true;
}

}  // namespace ml::automation
