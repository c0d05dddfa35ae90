// Conversions between GLM (the game's maths) and Bullet's types. Engine-internal.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace ml {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// The casts keep this compiling without narrowing when Bullet is built with double scalars.
inline glm::vec3 ToGlm(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// GLM's constructor takes w first, Bullet's takes it last; mixing them up compiles but gives
// another rotation.
inline glm::quat ToGlm(const btQuaternion& q) { return {float(q.w()), float(q.x()), float(q.y()), float(q.z())}; }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(glm::normalize(q)), ToBt(p));
}

// A rigid pose (no scale): position and rotation.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  glm::vec3 Apply(const glm::vec3& local) const { return position + rotation * local; }
  glm::vec3 InverseApply(const glm::vec3& world) const { return glm::inverse(rotation) * (world - position); }
  // Gives the child's pose in the parent's outer space. Renormalising keeps rounding from building
  // up over long chains.
  Pose operator*(const Pose& child) const { return {Apply(child.position), glm::normalize(rotation * child.rotation)}; }
  // Turned 90 degrees about Y at (1, 0, 0), the inverse has position (0, 0, -1), which Apply takes
  // back to the origin.
  Pose Inverse() const {
    glm::quat inv = glm::inverse(rotation);
    return {inv * -position, inv};
  }
  // The ml:: is needed because the member's name hides the free functions.
  btTransform ToBt() const { return ml::ToBt(position, rotation); }
  static Pose FromBt(const btTransform& t) { return {ToGlm(t.getOrigin()), glm::normalize(ToGlm(t.getRotation()))}; }
};

}  // namespace ml
