// Mudlark platform seam: time and timed routines.
//
// Two clocks:
//  - game time: real time x time scale, capped at 0.333 s per frame. Gameplay runs on it, so a
//    time scale of 0.5 slows a level to half speed and 0.0001 all but stops it (pause).
//  - real time: not for gameplay. Wall time in a window, the fixed frame step in headless runs
//    (so "2 s of real time" is exact and repeatable in tests). Banners and dialogs that must move
//    while the game is paused use it.
// Fixed steps of `fixedDeltaTime()` (0.02 s of game time) drive physics.
//
// Timed routines are C++20 coroutines returning `Routine`, started with
// `component.StartCoroutine(MyRoutine())`. Inside one:
//   co_await WaitForSeconds{2};          // game seconds (stops while paused)
//   co_await WaitForSecondsRealtime{5};  // real seconds
//   co_await NextFrame{};                // resume next frame
//   co_await OtherRoutine();             // run another routine to its end
//   co_await someAsyncOperation;         // a download, a scene load (see async.h)
// A routine resumes after Update and ends with its component, or when its object is hidden.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace ml {

class Component;
class AsyncOperation;

namespace Time {
float deltaTime();          // game seconds of this frame (scaled, capped)
float unscaledDeltaTime();  // real seconds of this frame (not for gameplay)
float time();               // game seconds since start
float unscaledTime();       // real seconds since start (not for gameplay)
float realtimeSinceStartup();
float timeScale();
void SetTimeScale(float scale);  // negative values are taken as 0
float fixedDeltaTime();          // 0.02 game seconds
float maximumDeltaTime();        // 0.333 s cap of one frame's game time
std::int64_t frameCount();
}  // namespace Time

// ---- awaitables ----
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};

// What a suspended routine waits for; read by the runtime's routine scheduler.
struct RoutineWait {
  enum class Kind { Frame, GameTime, RealTime, Child, Async } kind = Kind::Frame;
  double until = 0.0;                     // clock value for GameTime / RealTime
  std::shared_ptr<AsyncOperation> async;  // for Async
  std::coroutine_handle<> child;          // for Child
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::coroutine_handle<> parent;  // resumed when this routine ends
    std::exception_ptr error;
    bool done = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // co_await on the awaitables
    auto await_transform(WaitForSeconds w);
    auto await_transform(WaitForSecondsRealtime w);
    auto await_transform(NextFrame);
    auto await_transform(Routine&& child);
    auto await_transform(const std::shared_ptr<AsyncOperation>& op);
    // co_yield anything: wait one frame (as engines of this kind do for `yield return null`)
    template <class T>
    std::suspend_always yield_value(T&&) {
      wait = RoutineWait{};
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies a started routine, for StopCoroutine.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

// Implemented by the runtime: the clocks that the awaitables read, and child hand-off.
double GameClockNow();
double RealClockNow();
// Runs `child` as part of the routine that awaits it, up to its first wait. Returns false when
// the child already finished (the parent then continues at once).
bool AdoptChildRoutine(Routine::Handle child, std::coroutine_handle<> parent);

namespace detail {
struct WaitAwaiter {
  Routine::promise_type* p;
  RoutineWait w;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept { p->wait = std::move(w); }
  void await_resume() const noexcept {}
};
struct ChildAwaiter {
  Routine::promise_type* p;
  Routine::Handle child;
  bool await_ready() const noexcept { return !child || child.done(); }
  bool await_suspend(std::coroutine_handle<> self) {
    p->wait = RoutineWait{RoutineWait::Kind::Child, 0.0, nullptr, child};
    return AdoptChildRoutine(child, self);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline auto Routine::promise_type::await_transform(WaitForSeconds w) {
  return detail::WaitAwaiter{this, {RoutineWait::Kind::GameTime, GameClockNow() + w.seconds, {}, {}}};
}
inline auto Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  return detail::WaitAwaiter{this, {RoutineWait::Kind::RealTime, RealClockNow() + w.seconds, {}, {}}};
}
inline auto Routine::promise_type::await_transform(NextFrame) { return detail::WaitAwaiter{this, {}}; }
inline auto Routine::promise_type::await_transform(Routine&& child) {
  return detail::ChildAwaiter{this, child.Release()};
}
inline auto Routine::promise_type::await_transform(const std::shared_ptr<AsyncOperation>& op) {
  return detail::WaitAwaiter{this, {RoutineWait::Kind::Async, 0.0, op, {}}};
}

}  // namespace ml
