// The far side of a simulated ad network: what a real SDK does on a thread of its own. Requests
// wait there for their latency, measured on the game's real clock (so a headless run, whose real
// time is the fixed frame step, sees the same latency as a window), are served (fill and latency
// are drawn there, from the network's own random sequence), and their outcome is handed to the
// main thread through the runtime's queue: it runs at the start of a frame, before any component
// sees it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace ml {
class Runtime;
}

namespace ml::adsim {

class NetworkThread {
 public:
  using Delivery = std::function<void()>;  // runs on the main thread
  // Runs on the network thread when its time has come; what it returns is delivered.
  using Job = std::function<Delivery(std::mt19937& random)>;

  // `alive` is the owner's life: a delivery that reaches the main thread after the owner is gone
  // is dropped. The runtime must outlive this object.
  NetworkThread(Runtime& runtime, std::uint32_t seed, std::weak_ptr<void> alive);
  ~NetworkThread();  // stops the thread; jobs not served yet are dropped
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  // Serves `job` once the real clock has passed `now` plus a delay drawn between the two bounds.
  // Jobs due at the same time are served in the order they were submitted.
  void Submit(double now, double minDelay, double maxDelay, Job job);
  // The game's real clock, from the main thread once a frame.
  void SetClock(double realNow);
  // Jobs submitted and not yet served (for tests and the benchmark).
  std::size_t pending() const;
  // Waits (at most `limit`) until every job due by the clock last set has been served, so that
  // the next frame delivers all of them: headless runs use it to stay repeatable.
  void WaitUntilDueServed(std::chrono::milliseconds limit);

 private:
  struct Entry {
    double now, minDelay, maxDelay;
    Job job;
  };
  void Loop();
  std::size_t DueLocked() const;

  Runtime& runtime_;
  std::weak_ptr<void> alive_;
  std::mt19937 random_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable served_;
  std::multimap<double, Entry> timed_;  // by due time; equal keys keep insertion order
  std::uint64_t unserved_ = 0;
  std::deque<Entry> incoming_;  // submitted, delay not drawn yet
  double clock_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ml::adsim
