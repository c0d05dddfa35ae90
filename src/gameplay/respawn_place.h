// Where a respawn sets the vehicle down: back on the level's road, a little behind the point of
// the route nearest to the vehicle, on ground that is not a "Fail" volume, upright and facing
// along the route. A vehicle that left the road (stuck on a rock, facing the edge of the map)
// thus goes on from where it left it, in the right direction.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace ml {

struct RespawnPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// `level` is the level's root (it carries the LevelRoute); empty when the level has no route or
// no dry ground anywhere behind the vehicle.
std::optional<RespawnPose> RouteRespawnPose(const GameObject& level, const glm::vec3& vehiclePosition);

}  // namespace ml
