#include "gameplay/respawn_place.h"

#include <algorithm>
#include <cmath>

#include "driving/camera_math.h"
#include "driving/vehicle_factory.h"
#include "gameplay/level_route.h"
#include "platform/physics.h"

namespace ml {

namespace {

constexpr float kBehind = 4.0f;    // metres back along the route from its nearest point
constexpr float kStep = 5.0f;      // metres further back while the place is no good
constexpr float kLift = 1.0f;      // metres above the ground the vehicle is set down
constexpr float kProbeUp = 40.0f;  // the ground is looked for from this far above the road

// The ground under `at` (the road, a bridge, a ramp), or nothing; never a vehicle.
std::optional<glm::vec3> GroundUnder(const glm::vec3& at) {
  const int mask = Layers::DefaultRaycastLayers & ~Layers::MaskOf(kVehicleLayer);
  RaycastHit hit;
  if (!Physics::Raycast(at + glm::vec3(0.0f, kProbeUp, 0.0f), {0.0f, -1.0f, 0.0f}, hit, 2.0f * kProbeUp + 20.0f, mask))
    return std::nullopt;
  return hit.point;
}

// A vehicle set down in a "Fail" volume would crash at once.
bool InFailVolume(const glm::vec3& at) {
  for (Collider* c : Physics::OverlapSphere(at, 1.5f, Layers::AllLayers, QueryTriggers::Collide))
    if (c && c->isTrigger && c->CompareTag("Fail")) return true;
  return false;
}

}  // namespace

std::optional<RespawnPose> RouteRespawnPose(const GameObject& level, const glm::vec3& vehiclePosition) {
  const auto* route = level.GetComponent<LevelRoute>();
  if (!route || route->points.size() < 2) return std::nullopt;
  for (float along = route->DistanceAlong(vehiclePosition) - kBehind;; along -= kStep) {
    const LevelRoute::Pose pose = route->PoseAt(std::max(along, 0.0f));
    if (const std::optional<glm::vec3> ground = GroundUnder(pose.at)) {
      const glm::vec3 at = *ground + glm::vec3(0.0f, kLift, 0.0f);
      if (!InFailVolume(at)) {
        const float yaw = glm::degrees(std::atan2(pose.heading.x, pose.heading.z));
        return RespawnPose{at, cam::Euler(0.0f, yaw, 0.0f)};
      }
    }
    if (along <= 0.0f) return std::nullopt;
  }
}

}  // namespace ml
