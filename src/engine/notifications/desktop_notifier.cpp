#include "engine/notifications/desktop_notifier.h"

#include <dlfcn.h>
#include <libnotify/notify.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/log.h"

namespace ml {

namespace {
// The ABI the notifier is built against. libnotify pulls in GLib, GObject and GIO, about 2 MB of
// pages that only a game showing a reminder needs; it is opened by the first one.
constexpr const char* kLibnotify = "libnotify.so.4";
}  // namespace

// The functions the notifier calls; GLib's are found through libnotify, which depends on it.
struct DesktopNotifier::Library {
  decltype(&::notify_init) notify_init = nullptr;
  decltype(&::notify_uninit) notify_uninit = nullptr;
  decltype(&::notify_notification_new) notify_notification_new = nullptr;
  decltype(&::notify_notification_show) notify_notification_show = nullptr;
  decltype(&::g_error_free) g_error_free = nullptr;
  decltype(&::g_object_unref) g_object_unref = nullptr;

  // Null with `error` set when the library or one of its functions is missing.
  static std::unique_ptr<Library> Open(std::string& error) {
    void* handle = dlopen(kLibnotify, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = std::string("cannot load ") + kLibnotify + ": " + (why ? why : "not found");
      return nullptr;
    }
    auto lib = std::make_unique<Library>();
    bool found = true;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      if (!function && found) {
        found = false;
        error = std::string(name) + " is missing from " + kLibnotify;
      }
    };
    find(lib->notify_init, "notify_init");
    find(lib->notify_uninit, "notify_uninit");
    find(lib->notify_notification_new, "notify_notification_new");
    find(lib->notify_notification_show, "notify_notification_show");
    find(lib->g_error_free, "g_error_free");
    find(lib->g_object_unref, "g_object_unref");
    // The library stays loaded: GLib keeps threads and types of its own once started.
    return found ? std::move(lib) : nullptr;
  }
};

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
  if (initialized_) library_->notify_uninit();
}

bool DesktopNotifier::ShowNow(const std::string& title, const std::string& text, std::string& error) {
  if (!library_ && !(library_ = Library::Open(error))) return false;
  if (!initialized_) {
    initialized_ = library_->notify_init(appName_.c_str());
    if (!initialized_) {
      error = "the notification library did not start";
      return false;
    }
  }
  NotifyNotification* n = library_->notify_notification_new(title.c_str(), text.c_str(), nullptr);
  if (!n) {
    error = "the notification could not be made";
    return false;
  }
  GError* failure = nullptr;
  bool shown = library_->notify_notification_show(n, &failure);
  if (!shown) error = failure && failure->message ? failure->message : "no notification daemon answered";
  if (failure) library_->g_error_free(failure);
  library_->g_object_unref(n);
  return shown;
}

}  // namespace ml
