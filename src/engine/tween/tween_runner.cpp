#include "engine/tween/tween_runner.h"

#include <algorithm>

#include "engine/scene/runtime.h"

namespace ml {
namespace {

// Ids are unique for the whole process, so a handle kept from an earlier runtime never reaches
// a tween of a later one.
std::uint64_t g_nextId = 1;

struct RunnerSlot {
  TweenRunner* runner = nullptr;
  std::shared_ptr<bool> life;
};
RunnerSlot g_slot;

// Time share of the current loop, running backwards on every other ping-pong loop.
float LoopShare(const TweenState& s, float t) {
  bool backwards = s.loopType == LoopType::PingPong && (s.loopsDone % 2 == 1);
  return backwards ? 1.0f - t : t;
}

float Shape(const TweenState& s, float t) {
  return s.punchVibrato > 0 ? PunchShake(t, s.punchVibrato) : EaseValue(s.ease, t);
}

// Steps one tween; returns false once it has ended.
bool Step(TweenState& s, float dt) {
  if (s.finished) return false;
  if (!s.TargetAlive()) return false;  // the target died: end quietly
  if (s.delay > 0.0f) {
    s.delay -= dt;
    if (s.delay > 0.0f) return true;
    dt = -s.delay;
    s.delay = 0.0f;
  }
  s.elapsed += dt;
  if (s.duration <= 0.0f) s.elapsed = s.duration = 0.0f;
  while (s.elapsed >= s.duration) {
    bool more = s.loops < 0 || s.loopsDone + 1 < s.loops;
    if (!more) {
      s.apply(Shape(s, LoopShare(s, 1.0f)));
      s.finished = true;
      if (s.onComplete && s.TargetAlive()) s.onComplete();
      return false;
    }
    // A loop of zero length without end would never leave this loop.
    if (s.duration <= 0.0f) {
      s.apply(Shape(s, LoopShare(s, 1.0f)));
      return true;
    }
    s.elapsed -= s.duration;
    ++s.loopsDone;
  }
  s.apply(Shape(s, LoopShare(s, s.elapsed / s.duration)));
  return true;
}

}  // namespace

bool TweenState::TargetAlive() const {
  if (life && !*life) return false;
  return target == nullptr || !target->DestroyRequested();
}

TweenRunner* TweenRunner::Find() {
  if (g_slot.runner && g_slot.life && *g_slot.life && !g_slot.runner->DestroyRequested()) return g_slot.runner;
  return nullptr;
}

TweenRunner& TweenRunner::Get() {
  if (TweenRunner* r = Find()) return *r;
  GameObject* host = Runtime::Current().persistentScene().CreateObject("TweenRunner");
  TweenRunner* runner = host->AddComponent<TweenRunner>();
  g_slot = {runner, runner->LifeToken()};
  return *runner;
}

TweenState& TweenRunner::Add(TweenState state) {
  state.id = TweenId{g_nextId++};
  if (state.target) state.life = state.target->LifeToken();
  std::vector<TweenState>& list = advancing_ ? added_ : tweens_;
  list.push_back(std::move(state));
  return list.back();
}

TweenState* TweenRunner::Lookup(TweenId id) {
  for (auto* list : {&tweens_, &added_})
    for (TweenState& s : *list)
      if (s.id.value == id.value && !s.finished) return &s;
  return nullptr;
}

int TweenRunner::Kill(Object& target) {
  int count = 0;
  for (auto* list : {&tweens_, &added_})
    for (TweenState& s : *list)
      if (!s.finished && (s.target == &target || s.host == &target)) {
        s.finished = true;
        ++count;
      }
  return count;
}

TweenState* TweenRunner::FindPunch(Object& target) {
  for (auto* list : {&tweens_, &added_})
    for (TweenState& s : *list)
      if (!s.finished && s.punchVibrato > 0 && s.target == &target) return &s;
  return nullptr;
}

bool TweenRunner::IsTweening(Object& target) {
  for (auto* list : {&tweens_, &added_})
    for (TweenState& s : *list)
      if (!s.finished && s.TargetAlive() && (s.target == &target || s.host == &target)) return true;
  return false;
}

int TweenRunner::ActiveCount() const {
  int count = 0;
  for (auto* list : {&tweens_, &added_})
    for (const TweenState& s : *list) count += (!s.finished && s.TargetAlive()) ? 1 : 0;
  return count;
}

void TweenRunner::Advance(float gameDelta, float realDelta) {
  advancing_ = true;
  // By index: a completion callback may add tweens (they go to added_) or kill others.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    TweenState& s = tweens_[i];
    if (!Step(s, s.realTime ? realDelta : gameDelta)) s.finished = true;
  }
  advancing_ = false;
  std::erase_if(tweens_, [](const TweenState& s) { return s.finished; });
  for (TweenState& s : added_) tweens_.push_back(std::move(s));
  added_.clear();
}

void TweenRunner::LateUpdate() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace ml
