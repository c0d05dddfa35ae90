// Procedural animation of the animator rigs.
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/time.h"

namespace ml {

namespace {

constexpr const char* kFourLeggedParts[] = {"Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"};
constexpr float kDieSeconds = 0.6f;  // how long the fall onto the side takes

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// Smooth 0..1 ramp, so the fall eases in and settles.
float Ease(float t) {
  // The clamp holds the result at 1 once the ramp is over. Halfway gives 0.5, a quarter gives
  // 0.0625 * 2.5 = 0.156.
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
  // A name not seen before is added at the end, so parameters need no declaration, and GetBool
  // reads unknown names as false.
  for (Parameter& p : parameters_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  parameters_.push_back(Parameter{std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return p.value;
  return false;
}

Animator::State Animator::state() const {
  // Several flags can be true at once; the order of the tests is the priority, so Die wins over
  // Run and Run over Idle.
  if (GetBool("Die")) return State::Die;
  if (GetBool("Run")) return State::Run;
  if (GetBool("Idle")) return State::Idle;
  return State::Rest;
}

void Animator::Fields(FieldVisitor& v) {
  v.Field("rig", rig, kRigNames);
  v.Field("speed", speed);
  v.Field("strideDegrees", strideDegrees);
  v.Field("strideRate", strideRate);
  v.Field("parameters", parameters_);
}

// Has to run before the first Pose, which overwrites the local transforms; captured later, a bent
// leg would become the rest pose. A part that is not found is left out and stays unanimated.
void Animator::CaptureRest() {
  parts_.clear();
  if (rig == Rig::FourLegged) {
    for (const char* name : kFourLeggedParts) {
      Transform* t = transform().Find(name);
      if (!t) continue;
      parts_.push_back(Part{name, &t->gameObject(), t->localPosition, t->localRotation});
    }
  }
  captured_ = true;
}

void Animator::LateUpdate() {
  if (!captured_) CaptureRest();
  Pose(Time::deltaTime() * speed);
}

void Animator::Pose(float dt) {
  const State now = state();
  if (now != lastState_) {
    lastState_ = now;
    // stateTime_ restarts so that the fall begins at 0. cycle_ is kept, so a new run picks up the
    // stride where the last one ended.
    stateTime_ = 0.0f;
  }
  stateTime_ += dt;
  // Wraps at one full stride: 0.95 plus 0.05 s at a rate of 2 makes 1.05, which becomes 0.05.
  if (now == State::Run) cycle_ = std::fmod(cycle_ + dt * strideRate, 1.0f);
  const float swing = std::sin(cycle_ * glm::two_pi<float>());
  const float slow = std::sin(stateTime_ * 1.3f);
  const float fall = Ease(stateTime_ / kDieSeconds);

  for (Part& p : parts_) {
    Transform* t = p.object ? &p.object->transform() : nullptr;
    if (!t) continue;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    const bool leg = p.name.rfind("Leg", 0) == 0;
    switch (now) {
      case State::Run:
        if (leg) {
          // Trot: front-left with back-right, front-right with back-left.
          const bool pairA = p.name == "LegFL" || p.name == "LegBR";
          turn = AboutX((pairA ? swing : -swing) * strideDegrees);
        } else if (p.name == "Body") {
          offset.y = 0.04f * std::abs(swing);
        } else if (p.name == "Head") {
          turn = AboutX(6.0f * swing);
        } else if (p.name == "Tail") {
          turn = AboutY(12.0f * swing);
        }
        break;
      case State::Idle:
        if (p.name == "Head") turn = AboutX(20.0f + 15.0f * slow);  // nose towards the grass
        if (p.name == "Tail") turn = AboutY(25.0f * std::sin(stateTime_ * 3.1f));
        break;
      case State::Die: {
        // The whole animal rolls onto its side about the ground under it (the object's origin);
        // the legs stiffen outwards as it goes.
        const glm::quat roll = AboutZ(80.0f * fall);
        // The fourth letter tells front from back, as in LegFL and LegBL. Other parts take turn,
        // which is still the identity here.
        const glm::quat stiff = leg ? AboutX((p.name[3] == 'F' ? -25.0f : 25.0f) * fall) : turn;
        t->localPosition = roll * p.restPosition;
        t->localRotation = roll * p.restRotation * stiff;
        continue;
      }
      case State::Rest: break;
    }
    // Built from the rest pose rather than the current one, so turns never pile up from frame to
    // frame; in Rest this restores the captured pose.
    t->localPosition = p.restPosition + offset;
    t->localRotation = p.restRotation * turn;
  }
}

}  // namespace ml
