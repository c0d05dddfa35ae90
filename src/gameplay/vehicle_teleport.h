// Puts a vehicle somewhere else at once: its transform and its rigid body, so physics does not
// drag it back to where it was.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

inline void TeleportVehicle(GameObject& vehicle, const glm::vec3& position, const glm::quat& rotation) {
  vehicle.transform().SetPositionAndRotation(position, rotation);
  if (auto* body = vehicle.GetComponent<Rigidbody>()) {
    body->MovePosition(position);
    body->MoveRotation(rotation);
  }
}

}  // namespace ml
