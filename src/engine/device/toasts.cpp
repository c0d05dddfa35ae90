// The toast queue: one message on screen at a time, each for about 2 s of real time.
#include <chrono>
#include <deque>
#include <mutex>

#include "engine/device/device_engine.h"
#include "engine/scene/runtime.h"
#include "platform/log.h"

namespace ml {

namespace {
constexpr std::size_t kHistoryLimit = 200;
// Toasts waiting beyond this are dropped, oldest waiting first; nobody reads a backlog of them.
constexpr std::size_t kQueueLimit = 16;

struct ToastState {
  std::mutex mutex;
  std::deque<std::string> queue;
  double shownAt = -1;  // clock value when the front toast appeared; < 0: not shown yet
  std::deque<std::string> history;
};

ToastState& State() {
  static ToastState state;
  return state;
}

// The runtime's real time (the frame step in headless runs), or the wall clock before it exists.
double Now() {
  if (Runtime::HasCurrent()) return Runtime::Current().realTime();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Drops toasts whose time is up and starts the clock of the next one. Caller holds the lock.
void Advance(ToastState& s) {
  double now = Now();
  while (!s.queue.empty()) {
    // A clock that went backwards (a new runtime) restarts the toast rather than freezing it.
    if (s.shownAt < 0 || now < s.shownAt) {
      s.shownAt = now;
      return;
    }
    if (now - s.shownAt < kToastSeconds) return;
    s.queue.pop_front();
    s.shownAt = -1;
  }
}
}  // namespace

void ShowToast(const std::string& text) {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    // No clock is read here: ShowToast may come from another thread, and a toast's 2 s start
    // when it is first asked for by ActiveToast (the renderer, once a frame).
    if (s.queue.size() >= kQueueLimit) s.queue.erase(s.queue.begin() + 1);
    s.queue.push_back(text);
    s.history.push_back(text);
    if (s.history.size() > kHistoryLimit) s.history.pop_front();
  }
  Log::Info("Toast: " + text);
}

std::string ActiveToast() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  Advance(s);
  return s.queue.empty() ? std::string() : s.queue.front();
}

std::vector<std::string> PendingToasts() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  Advance(s);
  return {s.queue.begin(), s.queue.end()};
}

std::vector<std::string> ToastHistory() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return {s.history.begin(), s.history.end()};
}

void ClearToasts() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
  s.history.clear();
  s.shownAt = -1;
}

}  // namespace ml
