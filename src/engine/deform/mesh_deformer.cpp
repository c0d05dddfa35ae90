// Dents from impacts, and the deform event.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/deform.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace ml {

namespace {
constexpr float kFallbackMass = 1000.0f;
// A step in which the body went this much farther (m) than its velocity carried it was a
// placement (a respawn, a teleport), and its change of velocity no knock.
constexpr float kPlacedSlack = 0.5f;

glm::vec3 WorldUp() {
  const glm::vec3 g = Physics::gravity();
  return glm::length(g) > 1e-6f ? -glm::normalize(g) : glm::vec3(0.0f, 1.0f, 0.0f);
}

// The upward part of a jolt: what a landing does to the body.
float UpwardPart(const glm::vec3& jolt) { return std::max(0.0f, glm::dot(jolt, WorldUp())); }

}  // namespace

MeshDeformer::MeshDeformer(const MeshDeformer& other)
    : Component(other),
      target(other.target),
      impactThreshold(other.impactThreshold),
      groundTag(other.groundTag),
      groundImpactThreshold(other.groundImpactThreshold),
      damagePerSpeed(other.damagePerSpeed),
      deformRadius(other.deformRadius),
      dentPerSpeed(other.dentPerSpeed),
      maxDeformation(other.maxDeformation),
      mass(other.mass) {}

void MeshDeformer::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("impactThreshold", impactThreshold);
  v.Field("groundTag", groundTag);
  v.Field("groundImpactThreshold", groundImpactThreshold);
  v.Field("damagePerSpeed", damagePerSpeed);
  v.Field("deformRadius", deformRadius);
  v.Field("dentPerSpeed", dentPerSpeed);
  v.Field("maxDeformation", maxDeformation);
  v.Field("mass", mass);
}

int MeshDeformer::AddDeformListener(DeformListener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void MeshDeformer::RemoveDeformListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

float MeshDeformer::BodyMass() const {
  if (const Rigidbody* rb = GetComponent<Rigidbody>()) return rb->mass;
  return mass > 0.0f ? mass : kFallbackMass;
}

MeshDeformer::StepJolt MeshDeformer::CurrentStepJolt() const {
  const Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb || !tracking_) return {};
  const float dt = Time::fixedDeltaTime();
  const glm::vec3 v = rb->velocity();
  const glm::vec3 moved = transform().position() - stepStartPosition_;
  const glm::vec3 carried = 0.5f * (stepStartVelocity_ + v) * dt;
  if (glm::length(moved - carried) > kPlacedSlack) return {};
  return {v - stepStartVelocity_ - Physics::gravity() * dt, false};
}

void MeshDeformer::FixedUpdate() {
  const Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) return;
  // The step that just ended: a jolt that no new contact used is the wheels landing on their
  // stops (or a knock whose contact is reported only in the next step, which may still use it).
  StepJolt ended = CurrentStepJolt();
  ended.spent = ended.spent || currentSpent_;
  if (!ended.spent &&
      Knock(UpwardPart(ended.jolt), groundImpactThreshold, /*dent=*/false, transform().position(), -WorldUp()))
    ended.spent = true;
  previous_ = ended;
  stepStartVelocity_ = rb->velocity();
  stepStartPosition_ = transform().position();
  currentSpent_ = false;
  tracking_ = true;
}

void MeshDeformer::OnCollisionEnter(const Collision& collision) {
  if (collision.contacts.empty()) return;
  glm::vec3 point{0.0f}, normal{0.0f};
  for (const ContactPoint& c : collision.contacts) {
    point += c.point;
    normal += c.normal;
  }
  point /= static_cast<float>(collision.contacts.size());
  if (glm::length(normal) < 1e-6f) return;
  normal = glm::normalize(normal);  // from the other side into this body

  if (!GetComponent<Rigidbody>()) {
    float impulse = glm::length(collision.impulse);
    // A contact that the solver resolved without an impulse record still hit at this closing speed.
    if (impulse <= 0.0f) impulse = std::abs(glm::dot(collision.relativeVelocity, normal)) * BodyMass();
    Impact(point, normal * impulse);
    return;
  }
  const bool ground = !groundTag.empty() && collision.CompareTag(groundTag);
  auto strength = [ground](const StepJolt& s) {
    if (s.spent) return -1.0f;
    return ground ? UpwardPart(s.jolt) : glm::length(s.jolt);
  };
  const StepJolt current = CurrentStepJolt();
  const bool useCurrent = strength(current) >= strength(previous_);
  const float speed = std::max(strength(current), strength(previous_));
  if (!Knock(speed, ground ? groundImpactThreshold : impactThreshold, /*dent=*/true, point, normal)) return;
  if (useCurrent)
    currentSpent_ = true;
  else
    previous_.spent = true;
}

bool MeshDeformer::Impact(const glm::vec3& worldPoint, const glm::vec3& worldImpulse) {
  const float impulse = glm::length(worldImpulse);
  if (impulse <= 0.0f) return false;
  // The change of speed this impact gave the body, m/s.
  return Knock(impulse / BodyMass(), impactThreshold, /*dent=*/true, worldPoint, worldImpulse / impulse);
}

bool MeshDeformer::Knock(float speed, float threshold, bool dent, const glm::vec3& worldPoint,
                         const glm::vec3& worldDirection) {
  if (!(speed > threshold)) return false;
  const float over = speed - threshold;
  damage_ = std::clamp(over * damagePerSpeed, 0.0f, 1.0f);
  totalDamage_ = std::min(1.0f, totalDamage_ + damage_);
  ++impacts_;
  if (dent) Dent(worldPoint, worldDirection, over * dentPerSpeed);
  // Copy first: a listener may unsubscribe (or disable this component) while we walk the list.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener(*this);
  return true;
}

}  // namespace ml
