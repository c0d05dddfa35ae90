// Desktop notifications through libnotify (opened with the first one), shown from a thread of its own: the notification
// daemon is reached over D-Bus, which can take its time or not answer at all. Without a daemon
// (a build machine, a bare X server) the first failure is logged once as a warning and the game
// goes on; the next notifications are tried again and fail quietly.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace ml {

class DesktopNotifier {
 public:
  // `appName` names the sender to the notification daemon.
  explicit DesktopNotifier(std::string appName);
  // Shows what is queued still, then stops the thread.
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Queues a notification; returns at once.
  void Show(std::string title, std::string text);

 private:
  struct Library;

  void Work();
  bool ShowNow(const std::string& title, const std::string& text, std::string& error);

  std::string appName_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::string, std::string>> queue_;
  bool stopping_ = false;
  bool warned_ = false;               // worker thread only
  bool initialized_ = false;          // worker thread only
  std::unique_ptr<Library> library_;  // worker thread only; opened by the first notification
  std::thread worker_;
};

}  // namespace ml
