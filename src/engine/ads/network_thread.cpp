#include "engine/ads/network_thread.h"

#include "engine/scene/runtime.h"

namespace ml::adsim {

NetworkThread::NetworkThread(Runtime& runtime, std::uint32_t seed, std::weak_ptr<void> alive)
    : runtime_(runtime), alive_(std::move(alive)), random_(seed), thread_([this] { Loop(); }) {}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void NetworkThread::Submit(double now, double minDelay, double maxDelay, Job job) {
  // No wake-up here: nothing can come due before the clock moves on, and SetClock wakes the thread
  // for what has arrived. A request costs the main thread one uncontended lock.
  std::lock_guard lock(mutex_);
  incoming_.push_back(Entry{now, minDelay, maxDelay, std::move(job)});
  ++unserved_;
}

void NetworkThread::SetClock(double realNow) {
  {
    std::lock_guard lock(mutex_);
    if (realNow <= clock_) return;
    clock_ = realNow;
    // Nothing is due before the earliest entry: no need to wake the thread for every frame.
    if (incoming_.empty() && (timed_.empty() || timed_.begin()->first > clock_)) return;
  }
  wake_.notify_one();
}

std::size_t NetworkThread::pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(unserved_);
}

std::size_t NetworkThread::DueLocked() const {
  std::size_t n = 0;
  for (const Entry& e : incoming_)
    if (e.now + e.minDelay <= clock_) ++n;
  for (auto it = timed_.begin(); it != timed_.end() && it->first <= clock_; ++it) ++n;
  return n;
}

void NetworkThread::WaitUntilDueServed(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  served_.wait_for(lock, limit, [this] { return DueLocked() == 0; });
}

void NetworkThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The delay is drawn here, in submission order, so the sequence of draws repeats from run to run.
    while (!incoming_.empty()) {
      Entry e = std::move(incoming_.front());
      incoming_.pop_front();
      double delay = e.minDelay;
      if (e.maxDelay > e.minDelay) delay = std::uniform_real_distribution<double>(e.minDelay, e.maxDelay)(random_);
      double due = e.now + delay;
      timed_.emplace(due, std::move(e));
    }
    served_.notify_all();  // what turned out not to be due yet need not be waited for
    if (stopping_) return;
    if (!timed_.empty() && timed_.begin()->first <= clock_) {
      Entry e = std::move(timed_.begin()->second);
      timed_.erase(timed_.begin());
      Delivery delivery = e.job(random_);
      --unserved_;
      if (delivery) {
        runtime_.Post([alive = alive_, d = std::move(delivery)] {
          if (!alive.expired()) d();
        });
      }
      served_.notify_all();
      continue;
    }
    wake_.wait(lock);
  }
}

}  // namespace ml::adsim
