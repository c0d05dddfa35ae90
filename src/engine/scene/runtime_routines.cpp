// Delayed calls and timed routines. Both run on the main thread after Update.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/scene/runtime.h"
#include "platform/log.h"

namespace ml {

// ---- delayed calls ----

void Runtime::AddInvoke(Component* owner, const std::string& name, double delay, double repeat,
                        std::function<void()> call) {
  invokes_.push_back({owner, owner->LifeToken(), name, gameTime_ + std::max(0.0, delay), repeat, std::move(call)});
}

void Runtime::CancelInvoke(Component* owner, const std::string* name) {
  for (auto& inv : invokes_)
    if (inv.owner == owner && (!name || inv.name == *name)) inv.cancelled = true;
}

bool Runtime::IsInvoking(const Component* owner, const std::string& name) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
    return inv.owner == owner && inv.name == name && !inv.cancelled && *inv.ownerLife;
  });
}

void Runtime::RunInvokes() {
  // Calls added while calling wait for the next frame.
  const std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || !*invokes_[i].ownerLife || invokes_[i].owner->DestroyRequested()) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (invokes_[i].due > gameTime_) continue;
    // Copy the call: it may add invokes and reallocate the list.
    auto call = invokes_[i].call;
    if (invokes_[i].repeat > 0)
      invokes_[i].due += invokes_[i].repeat;
    else
      invokes_[i].cancelled = true;
    call();
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& inv) { return inv.cancelled; }),
                 invokes_.end());
}

// ---- routines ----

namespace {
bool WaitIsOver(const RoutineWait& w, double gameNow, double realNow) {
  switch (w.kind) {
    case RoutineWait::Kind::Frame: return true;
    case RoutineWait::Kind::GameTime: return gameNow >= w.until;
    case RoutineWait::Kind::RealTime: return realNow >= w.until;
    case RoutineWait::Kind::Async: return !w.async || w.async->isDone();
    case RoutineWait::Kind::Child: return false;  // the child's slot entry resumes the parent
  }
  return true;
}

void ReportRoutineError(Routine::Handle h) {
  if (!h.promise().error) return;
  try {
    std::rethrow_exception(h.promise().error);
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown exception");
  }
}
}  // namespace

RoutineId Runtime::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner->gameObject().activeInHierarchy() || owner->DestroyRequested()) {
    Log::Error("Coroutine couldn't be started because the the game object '" + owner->gameObject().name +
               "' is inactive!");
    return {};
  }
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextRoutineId_++;
  slot->owner = owner;
  slot->ownerLife = owner->LifeToken();
  slot->current = routine.Release();
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  // Runs at once up to its first wait, as callers expect.
  bool alive = ResumeRoutine(*raw);
  if (!alive) {
    RoutineId id{raw->id};
    raw->stopped = true;
    return id;
  }
  return RoutineId{raw->id};
}

bool Runtime::AdoptChild(Routine::Handle child, std::coroutine_handle<> parent) {
  if (!child) return false;
  child.promise().parent = parent;
  // The slot waits on its innermost routine. Point it at the child before the child runs: a child
  // that awaits a routine of its own moves it further down while it runs, and must not be undone
  // here once it returns.
  if (resuming_) resuming_->current = child;
  child.resume();
  if (child.done()) {
    ReportRoutineError(child);
    child.destroy();
    if (resuming_) resuming_->current = Routine::Handle::from_address(parent.address());
    return false;
  }
  return true;
}

bool Runtime::ResumeRoutine(RoutineSlot& slot) {
  resumeStack_.push_back(&slot);
  resuming_ = &slot;
  bool alive = true;
  Routine::Handle h = slot.current;
  h.resume();
  // Unwind: a finished child hands control back to its parent at once.
  while (!slot.stopped && slot.current && slot.current.done()) {
    Routine::Handle finished = slot.current;
    ReportRoutineError(finished);
    std::coroutine_handle<> parent = finished.promise().parent;
    finished.destroy();
    slot.current = parent ? Routine::Handle::from_address(parent.address()) : Routine::Handle{};
    if (!slot.current) {
      alive = false;
      break;
    }
    slot.current.resume();
  }
  resumeStack_.pop_back();
  resuming_ = resumeStack_.empty() ? nullptr : resumeStack_.back();
  if (slot.stopped) alive = false;
  if (!alive) DestroyRoutineChain(slot);
  return alive;
}

void Runtime::DestroyRoutineChain(RoutineSlot& slot) {
  for (Routine::Handle h = slot.current; h;) {
    std::coroutine_handle<> parent = h.promise().parent;
    h.destroy();
    h = parent ? Routine::Handle::from_address(parent.address()) : Routine::Handle{};
  }
  slot.current = {};
  slot.stopped = true;
}

void Runtime::RunRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineSlot* slot = routines_[i].get();
    if (slot->stopped) continue;
    if (!*slot->ownerLife || slot->owner->DestroyRequested()) {
      DestroyRoutineChain(*slot);
      continue;
    }
    if (!WaitIsOver(slot->current.promise().wait, gameTime_, realTime_)) continue;
    ResumeRoutine(*slot);
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(),
                     [this](const std::unique_ptr<RoutineSlot>& s) { return s->stopped && s.get() != resuming_; }),
      routines_.end());
}

void Runtime::StopRoutine(Component* owner, RoutineId id) {
  for (auto& s : routines_) {
    if (s->owner != owner || s->id != id.value || s->stopped) continue;
    if (s.get() == resuming_ || IsInResumeChain(s.get()))
      s->stopped = true;  // it is running: unwound when it next suspends
    else
      DestroyRoutineChain(*s);
  }
}

void Runtime::StopRoutinesOf(Component* owner) {
  for (auto& s : routines_) {
    if (s->owner != owner || s->stopped) continue;
    if (s.get() == resuming_ || IsInResumeChain(s.get()))
      s->stopped = true;
    else
      DestroyRoutineChain(*s);
  }
}

bool Runtime::IsInResumeChain(const RoutineSlot* slot) const {
  for (const RoutineSlot* s : resumeStack_)
    if (s == slot) return true;
  return false;
}

}  // namespace ml
