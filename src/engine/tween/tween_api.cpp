// The tween kinds of platform/tween.h, built on the runner's generic state.
#include <glm/common.hpp>

#include "engine/tween/tween_runner.h"
#include "platform/ui.h"

namespace ml {
namespace {

// Keeps just the id: the reference from Add points into a vector and may dangle once that list
// grows or is compacted.
TweenHandle Start(TweenState s) { return TweenHandle(TweenRunner::Get().Add(std::move(s)).id); }

// Uses Find, not Get, so a handle call never creates a runner. Finished tweens are not found,
// which turns every setter on an old handle into a no-op.
TweenState* Live(TweenId id) {
  TweenRunner* r = TweenRunner::Find();
  return r ? r->Lookup(id) : nullptr;
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease e) {
  if (TweenState* s = Live(id_)) s->ease = e;
  return *this;
}
TweenHandle& TweenHandle::SetRealTime(bool on) {
  if (TweenState* s = Live(id_)) s->realTime = on;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenState* s = Live(id_)) s->delay = seconds > 0 ? seconds : 0.0f;
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (TweenState* s = Live(id_)) {
    // Any negative count means endless, stored as -1; 0 still plays once.
    s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    s->loopType = type;
  }
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
  if (TweenState* s = Live(id_)) s->onComplete = std::move(done);
  return *this;
}
bool TweenHandle::IsActive() const {
  TweenState* s = Live(id_);
  return s && s->TargetAlive();
}
void TweenHandle::Kill() {
  // Marks only. The runner erases the tween in its own pass, so a callback may kill others while
  // the list is being stepped. The target keeps the value it has at that moment.
  if (TweenState* s = Live(id_)) s->finished = true;
}

namespace Tween {

TweenHandle PunchScale(GameObject& target, glm::vec3 amount, float duration, int vibrato) {
  Transform* t = &target.transform();
  glm::vec3 base = t->localScale;
  // A dialog opened again while its punch still shakes: start from the scale the first punch
  // would have returned to, or repeated punches would leave it bigger or smaller each time.
  if (TweenState* running = TweenRunner::Get().FindPunch(target)) {
    // Read and ended before Start: adding to the list can move its elements and leave `running`
    // dangling. Two live punches would also both write localScale.
    base = running->punchBase;
    running->finished = true;
  }
  TweenState s;
  s.target = s.host = &target;
  s.duration = duration;
  // Must stay above 0, since that is what marks a punch for Shape and FindPunch.
  s.punchVibrato = vibrato > 0 ? vibrato : 1;
  s.punchBase = base;
  // The share is 0 at the end, so the last call writes exactly `base`. With base 1, amount 0.2 and
  // vibrato 1, half time gives k = 0.5 and scale 1.1.
  s.apply = [t, base, amount](float k) { t->localScale = base + amount * k; };
  return Start(std::move(s));
}

TweenHandle Scale(GameObject& target, glm::vec3 to, float duration) {
  Transform* t = &target.transform();
  // The start is taken now, not when a delay runs out.
  glm::vec3 from = t->localScale;
  TweenState s;
  s.target = s.host = &target;
  s.duration = duration;
  s.apply = [t, from, to](float k) { t->localScale = glm::mix(from, to, k); };
  return Start(std::move(s));
}

TweenHandle MoveLocal(GameObject& target, glm::vec3 to, float duration) {
  Transform* t = &target.transform();
  glm::vec3 from = t->localPosition;
  TweenState s;
  s.target = s.host = &target;
  s.duration = duration;
  s.apply = [t, from, to](float k) { t->localPosition = glm::mix(from, to, k); };
  return Start(std::move(s));
}

TweenHandle MoveAnchored(RectTransform& target, glm::vec2 to, float duration) {
  RectTransform* rt = &target;
  glm::vec2 from = rt->anchoredPosition;
  TweenState s;
  // The target is the component and the host its object, so Kill and IsTweening match either one.
  s.target = &target;
  s.host = &target.gameObject();
  s.duration = duration;
  s.apply = [rt, from, to](float k) { rt->anchoredPosition = glm::mix(from, to, k); };
  return Start(std::move(s));
}

TweenHandle Fill(Image& target, float to, float duration) {
  Image* image = &target;
  float from = image->fillAmount;
  TweenState s;
  s.target = &target;
  s.host = &target.gameObject();
  s.duration = duration;
  // Not clamped: an ease such as OutBack passes 1 on the way, so the fill briefly goes beyond
  // `to`.
  s.apply = [image, from, to](float k) { image->fillAmount = from + (to - from) * k; };
  return Start(std::move(s));
}

// Without an owner the tween has no life to follow and Kill(Object&) cannot match it; it ends by
// itself or through its handle.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> apply, Object* owner) {
  TweenState s;
  s.target = owner;
  if (auto* c = dynamic_cast<Component*>(owner))
    s.host = &c->gameObject();
  else
    s.host = dynamic_cast<GameObject*>(owner);
  s.duration = duration;
  s.apply = [from, to, apply = std::move(apply)](float k) {
    // Calling an empty std::function throws; with this check such a tween still runs as a plain
    // timer for OnComplete.
    if (apply) apply(from + (to - from) * k);
  };
  return Start(std::move(s));
}

int Kill(Object& target) {
  TweenRunner* r = TweenRunner::Find();
  return r ? r->Kill(target) : 0;
}

bool IsTweening(Object& target) {
  TweenRunner* r = TweenRunner::Find();
  return r && r->IsTweening(target);
}

int ActiveCount() {
  TweenRunner* r = TweenRunner::Find();
  return r ? r->ActiveCount() : 0;
}

}  // namespace Tween
}  // namespace ml
