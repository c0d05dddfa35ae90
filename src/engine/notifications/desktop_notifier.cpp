#include "engine/notifications/desktop_notifier.h"

#include <libnotify/notify.h>

#include "platform/log.h"

namespace ml {

DesktopNotifier::DesktopNotifier(std::string appName) : appName_(std::move(appName)) {
  worker_ = std::thread([this] { Work(); });
}

DesktopNotifier::~DesktopNotifier() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void DesktopNotifier::Show(std::string title, std::string text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.emplace_back(std::move(title), std::move(text));
  }
  wake_.notify_one();
}

void DesktopNotifier::Work() {
  for (;;) {
    std::pair<std::string, std::string> next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    std::string error;
    if (!ShowNow(next.first, next.second, error) && !warned_) {
      warned_ = true;
      Log::Warning("Notifications: cannot show desktop notifications (" + error + "); the reminders stay in the log");
    }
  }
  if (initialized_) notify_uninit();
}

bool DesktopNotifier::ShowNow(const std::string& title, const std::string& text, std::string& error) {
  if (!initialized_) {
    initialized_ = notify_init(appName_.c_str());
    if (!initialized_) {
      error = "the notification library did not start";
      return false;
    }
  }
  NotifyNotification* n = notify_notification_new(title.c_str(), text.c_str(), nullptr);
  if (!n) {
    error = "the notification could not be made";
    return false;
  }
  GError* failure = nullptr;
  bool shown = notify_notification_show(n, &failure);
  if (!shown) error = failure && failure->message ? failure->message : "no notification daemon answered";
  if (failure) g_error_free(failure);
  g_object_unref(G_OBJECT(n));
  return shown;
}

}  // namespace ml
