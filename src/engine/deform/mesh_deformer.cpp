// Dents from impacts, and the deform event.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/deform.h"
#include "platform/physics.h"

namespace ml {

namespace {
constexpr float kFallbackMass = 1000.0f;

}  // namespace

MeshDeformer::MeshDeformer(const MeshDeformer& other)
    : Component(other),
      target(other.target),
      impactThreshold(other.impactThreshold),
      damagePerSpeed(other.damagePerSpeed),
      deformRadius(other.deformRadius),
      dentPerSpeed(other.dentPerSpeed),
      maxDeformation(other.maxDeformation),
      mass(other.mass) {}

void MeshDeformer::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("impactThreshold", impactThreshold);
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
  float impulse = glm::length(collision.impulse);
  // A contact that the solver resolved without an impulse record still hit at this closing speed.
  if (impulse <= 0.0f) impulse = std::abs(glm::dot(collision.relativeVelocity, normal)) * BodyMass();
  Impact(point, normal * impulse);
}

bool MeshDeformer::Impact(const glm::vec3& worldPoint, const glm::vec3& worldImpulse) {
  const float impulse = glm::length(worldImpulse);
  const float speed = impulse / BodyMass();  // change of speed this impact gave the body, m/s
  if (speed <= impactThreshold || impulse <= 0.0f) return false;
  const float over = speed - impactThreshold;
  damage_ = std::clamp(over * damagePerSpeed, 0.0f, 1.0f);
  totalDamage_ = std::min(1.0f, totalDamage_ + damage_);
  ++impacts_;
  Dent(worldPoint, worldImpulse / impulse, over * dentPerSpeed);
  // Copy first: a listener may unsubscribe (or disable this component) while we walk the list.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener(*this);
  return true;
}

}  // namespace ml
