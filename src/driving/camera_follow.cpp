// The follow camera behind the player's vehicle.
#include <algorithm>
#include <cmath>

#include "driving/camera_math.h"
#include "driving/follow_camera.h"

namespace ml {

namespace {

// Shortest signed difference b - a of two angles in degrees, in -180..180.
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// Heading of a transform's forward axis on the ground plane, degrees.
float Yaw(const Transform& t) {
  const glm::vec3 f = t.forward();
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return t.eulerAngles().y;
  return glm::degrees(std::atan2(f.x, f.z));
}

void Place(Transform& self, const Transform& target, float yaw, float y, float distance) {
  const glm::vec3 behind = cam::Euler(0.0f, yaw, 0.0f) * glm::vec3(0.0f, 0.0f, 1.0f) * distance;
  glm::vec3 position = target.position() - behind;
  position.y = y;
  self.SetPosition(position);
  self.LookAt(target.position());
}

}  // namespace

void FollowCamera::LateUpdate() {
  if (!target) return;
  Transform& self = transform();
  const Transform& goal = target->transform();
  const float dt = Time::deltaTime();

  const float currentYaw = Yaw(self);
  const float yaw = currentYaw + DeltaAngle(currentYaw, Yaw(goal)) * std::min(1.0f, rotationDamping * dt);
  const float y = cam::Lerp(self.position().y, goal.position().y + height, heightDamping * dt);
  Place(self, goal, yaw, y, distance);
}

void FollowCamera::SnapToTarget() {
  if (!target) return;
  const Transform& goal = target->transform();
  Place(transform(), goal, Yaw(goal), goal.position().y + height, distance);
}

}  // namespace ml
