/*
 * Keeps notification channels and pending notifications twice: in sorted vectors that answer
 * reads, and in a database that each change is also written to, so a later run can pick them up.
 * Open fills the vectors through Load and then has DropMissed discard what is overdue. Send checks
 * the channel and inserts by fire time, and DeliverDue takes due entries off the front and passes
 * them to Deliver. Nothing here locks, so the service belongs to one thread. The free functions at
 * the end forward to one process-wide instance, which can be replaced.
 */
#include "engine/notifications/notification_service.h"

#include <algorithm>

#include "engine/notifications/desktop_notifier.h"
#include "engine/service_data/service_database.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"

namespace ml {

namespace {

constexpr const char* kServiceName = "Notifications";
// Marks notifications.sqlite as this service's ("MLNT").
constexpr std::int32_t kApplicationId = 0x4D4C4E54;
constexpr const char* kSchema =
    "CREATE TABLE channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, importance INTEGER NOT NULL,"
    " description TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE notifications(id INTEGER PRIMARY KEY, channel TEXT NOT NULL, title TEXT NOT NULL,"
    " body TEXT NOT NULL, large_icon TEXT NOT NULL, small_icon TEXT NOT NULL, scheduled_at INTEGER NOT NULL,"
    " fire_at INTEGER NOT NULL);";

// Times are stored as milliseconds since 1970 (UTC).
std::int64_t ToMillis(DeviceClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
DeviceClock::time_point FromMillis(std::int64_t ms) {
  return DeviceClock::time_point(std::chrono::duration_cast<DeviceClock::duration>(std::chrono::milliseconds(ms)));
}

// Guards the cast for codes read from the file: a negative code or one above High becomes Default
// instead of an enum value no caller expects.
NotificationImportance ImportanceFrom(std::int64_t code) {
  if (code < 0 || code > static_cast<std::int64_t>(NotificationImportance::High))
    return NotificationImportance::Default;
  return static_cast<NotificationImportance>(code);
}

}  // namespace

// An empty clock is replaced by the device's, so Now() can call clock_ without a check.
NotificationService::NotificationService(std::unique_ptr<ServiceDatabase> db, Clock clock)
    : db_(std::move(db)), clock_(clock ? std::move(clock) : Clock([] { return DeviceClock::now(); })) {}

// Defined here because the header only forward declares ServiceDatabase and DesktopNotifier, and
// destroying the unique_ptr members needs the complete types.
NotificationService::~NotificationService() = default;

std::unique_ptr<NotificationService> NotificationService::Open(const std::string& dataDir, Clock clock) {
  auto db = ServiceDatabase::Open(Files::Combine(dataDir, kFileName), kApplicationId, kSchema,
                                  {"channels", "notifications"}, kServiceName);
  auto service = std::unique_ptr<NotificationService>(new NotificationService(std::move(db), std::move(clock)));
  service->Load();
  // Must follow Load, which fills and sorts the list that DropMissed cuts from.
  service->DropMissed();
  return service;
}

std::unique_ptr<NotificationService> NotificationService::InMemory(Clock clock) {
  return std::unique_ptr<NotificationService>(
      new NotificationService(ServiceDatabase::InMemory(kSchema, kServiceName), std::move(clock)));
}

// Fills both vectors from the database. Expects them to be empty, as it appends.
void NotificationService::Load() {
  // The order by id is what RegisterChannel's binary search relies on.
  db_->Query("SELECT id, name, importance, description FROM channels ORDER BY id", {},
             [this](const ServiceDatabase::Row& r) {
               if (!r.IsText(0) || r.Text(0).empty()) return;
               channels_.push_back({r.Text(0), r.Text(1), ImportanceFrom(r.Int(2)), r.Text(3)});
             });
  db_->Query("SELECT id, channel, title, body, large_icon, small_icon, scheduled_at, fire_at FROM notifications", {},
             [this](const ServiceDatabase::Row& r) {
               if (!r.IsInt(0) || !r.IsInt(6) || !r.IsInt(7)) return;  // a row no version of the game writes
               ScheduledNotification n;
               n.id = static_cast<int>(r.Int(0));
               n.channelId = r.Text(1);
               n.notification = {r.Text(2), r.Text(3), r.Text(4), r.Text(5), FromMillis(r.Int(7))};
               n.scheduledAt = FromMillis(r.Int(6));
               // Numbering goes on after the highest id still stored, so a new row can't collide
               // with a loaded one: with ids 3 and 7 kept, the next is 8.
               nextId_ = std::max(nextId_, n.id + 1);
               scheduled_.push_back(std::move(n));
             });
  // Establishes the soonest-first order that DropMissed, Send and DeliverDue depend on; the query
  // itself asks for no order.
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const auto& a, const auto& b) { return a.notification.fireTime < b.notification.fireTime; });
}

void NotificationService::DropMissed() {
  const auto now = Now();
  // As the list is sorted, everything before the first later entry is due, and one range erase
  // removes it.
  auto firstLater = std::find_if(scheduled_.begin(), scheduled_.end(),
                                 [&](const ScheduledNotification& n) { return n.notification.fireTime > now; });
  const auto missed = firstLater - scheduled_.begin();
  if (missed == 0) return;
  scheduled_.erase(scheduled_.begin(), firstLater);
  // Picks the same entries as the erase above, since loaded times are whole milliseconds. At
  // 1000.7 ms the limit is 1000: an entry at 1000 goes from both, one at 1001 stays in both.
  db_->Run("DELETE FROM notifications WHERE fire_at <= ?1", {ToMillis(now)});
  Log::Info("Notifications: dropped " + std::to_string(missed) +
            " reminder(s) that fell due while the game was closed");
}

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    Log::Warning("Notifications: a channel needs an id; not registered");
    return;
  }
  // Finds the id's place in the sorted vector: an equal id is overwritten there, a new one is
  // inserted without disturbing the order. The upsert below does the same to the table.
  auto it = std::lower_bound(channels_.begin(), channels_.end(), channel.id,
                             [](const NotificationChannel& c, const std::string& id) { return c.id < id; });
  if (it != channels_.end() && it->id == channel.id)
    *it = channel;
  else
    channels_.insert(it, channel);
  db_->Run(
      "INSERT INTO channels(id, name, importance, description) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, importance = excluded.importance, "
      "description = excluded.description",
      {channel.id, channel.name, static_cast<std::int64_t>(channel.importance), channel.description});
}

std::vector<NotificationChannel> NotificationService::Channels() const { return channels_; }

// Returns the new id, or 0 when the notification is dropped; ids start at 1, so 0 is free to mean
// failure. A fire time already past is accepted and goes out with the next DeliverDue.
int NotificationService::Send(const Notification& notification, const std::string& channelId) {
  bool known =
      std::any_of(channels_.begin(), channels_.end(), [&](const NotificationChannel& c) { return c.id == channelId; });
  if (!known) {
    Log::Warning("Notifications: no channel '" + channelId + "' is registered; the notification is dropped");
    return 0;
  }
  if (notification.text.empty() && notification.title.empty()) {
    Log::Warning("Notifications: a notification without title or text is dropped");
    return 0;
  }
  ScheduledNotification n{nextId_++, channelId, notification, Now()};
  db_->Run(
      "INSERT INTO notifications(id, channel, title, body, large_icon, small_icon, scheduled_at, fire_at) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      {std::int64_t{n.id}, channelId, notification.title, notification.text, notification.largeIcon,
       notification.smallIcon, ToMillis(n.scheduledAt), ToMillis(notification.fireTime)});
  // upper_bound puts a notification behind those with the same fire time, so equal times keep the
  // order of sending: into 10, 20, 20 a new 20 goes last.
  auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), n, [](const auto& a, const auto& b) {
    return a.notification.fireTime < b.notification.fireTime;
  });
  scheduled_.insert(at, std::move(n));
  // n has been moved from, so the id is taken from the counter, which was advanced once above.
  return nextId_ - 1;
}

void NotificationService::DeliverDue() {
  if (scheduled_.empty()) return;
  // Read once, so the whole loop compares against the same moment even if the clock moves on
  // meanwhile.
  const auto now = Now();
  while (!scheduled_.empty() && scheduled_.front().notification.fireTime <= now) {
    // Moved out first because the erase destroys the list's entry, while the delete and Deliver
    // still need its data. It has left both list and table before it is shown.
    ScheduledNotification due = std::move(scheduled_.front());
    scheduled_.erase(scheduled_.begin());
    db_->Run("DELETE FROM notifications WHERE id = ?1", {std::int64_t{due.id}});
    Deliver(due);
  }
}

void NotificationService::Deliver(const ScheduledNotification& n) {
  Log::Info("Notification: " + n.notification.title + ": " + n.notification.text);
  if (desktop_) desktop_->Show(n.notification.title, n.notification.text);
}

void NotificationService::SetDesktopDelivery(bool on) {
  if (on && !desktop_) desktop_ = std::make_unique<DesktopNotifier>(Application::productName());
  // Destroying the notifier first shows what it still has queued, so switching off can wait on the
  // notification daemon.
  if (!on) desktop_.reset();
}

namespace {
std::unique_ptr<NotificationService>& Installed() {
  // Local to the function, so it is constructed at first use, whichever caller comes first.
  static std::unique_ptr<NotificationService> service;
  return service;
}
}  // namespace

// Don't hold on to the reference: InstallNotificationService destroys the service it refers to.
NotificationService& GetNotificationService() {
  auto& service = Installed();
  if (!service) service = NotificationService::InMemory();
  return *service;
}

// Channels and notifications of the previous service are not carried over. Installing null makes
// the next GetNotificationService call create a fresh in-memory one.
void InstallNotificationService(std::unique_ptr<NotificationService> service) { Installed() = std::move(service); }

namespace Notifications {
DeviceClock::time_point Now() { return GetNotificationService().Now(); }
void RegisterChannel(const NotificationChannel& channel) { GetNotificationService().RegisterChannel(channel); }
int Send(const Notification& notification, const std::string& channelId) {
  return GetNotificationService().Send(notification, channelId);
}
std::vector<ScheduledNotification> Scheduled() { return GetNotificationService().Scheduled(); }
std::vector<NotificationChannel> Channels() { return GetNotificationService().Channels(); }
}  // namespace Notifications

}  // namespace ml
