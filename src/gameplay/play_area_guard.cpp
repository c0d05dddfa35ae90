/*
 * Times how long the active vehicle has been out of bounds and, when the grace period is used up,
 * puts it back on the level's route. Each physics step tests the position with Outside first; the
 * route is searched only once the time has run out. The running time is kept in outFor, which a
 * step spent inside sets back to zero, so short excursions do not add up.
 */
#include "gameplay/play_area_guard.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/game_manager.h"
#include "gameplay/level_route.h"
#include "gameplay/vehicle_teleport.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace ml {
namespace {

constexpr float kLift = 1.0f;  // metres over the road where the vehicle is set down

}  // namespace

RoutePlace NearestRoutePlace(const std::vector<glm::vec3>& points, const glm::vec3& p) {
  RoutePlace best;
  if (points.empty()) return best;
  best.position = points.front();
  // A lone point has no segment, and the code below reads points[segment + 1]; the heading stays
  // 0.
  if (points.size() == 1) return best;
  // Squared distances, and the heading only for the winner: the HUD asks every frame.
  float bestDistance2 = 1e30f;
  const glm::vec2 q(p.x, p.z);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec3 a = points[i], b = points[i + 1];
    const glm::vec2 a2(a.x, a.z), ab(b.x - a.x, b.z - a.z);
    const float len2 = glm::dot(ab, ab);
    // From (0, 0) to (10, 0) with q at (4, 3), t is 40 / 100 = 0.4 and the squared distance 9. A
    // segment of no length takes t = 0 instead of dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a2, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 off = q - (a2 + ab * t);
    const float d2 = glm::dot(off, off);
    if (d2 < bestDistance2) {
      bestDistance2 = d2;
      best.segment = i;
      best.along = t;
    }
  }
  const glm::vec3 a = points[best.segment], b = points[best.segment + 1];
  best.position = a + (b - a) * best.along;
  // A segment of no length keeps the heading of the last one before it that had one.
  for (std::size_t i = best.segment + 1; i-- > 0;) {
    const glm::vec2 ab(points[i + 1].x - points[i].x, points[i + 1].z - points[i].z);
    if (glm::dot(ab, ab) > 0.0f) {
      best.heading = glm::degrees(std::atan2(ab.x, ab.y));
      break;
    }
  }
  return best;
}

bool PlayAreaGuard::Outside(const glm::vec3& p) const {
  // Distance to the closest of the four edges, negative beyond the map: at x = 590 of 600 it is at
  // most 10, under the default margin.
  const float edge = std::min({p.x, p.z, size - p.x, size - p.z});
  return edge < margin || p.y < lowest;
}

void PlayAreaGuard::FixedUpdate() {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->isTime || gm->IsComplete || !gm->ActiveVehicle) return;
  GameObject& vehicle = *gm->ActiveVehicle;
  if (!Outside(vehicle.transform().position())) {
    outFor = 0.0f;
    return;
  }
  outFor += Time::fixedDeltaTime();
  if (outFor < graceSeconds) return;
  // Cleared before the route is looked up, so without a route the next attempt waits another full
  // grace period.
  outFor = 0.0f;
  auto* route = gameObject().GetComponent<LevelRoute>();
  if (!route || route->points.empty()) return;
  const RoutePlace place = NearestRoutePlace(route->points, vehicle.transform().position());
  if (auto* body = vehicle.GetComponent<Rigidbody>()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  TeleportVehicle(vehicle, place.position + glm::vec3(0.0f, kLift, 0.0f),
                  glm::quat(glm::radians(glm::vec3(0.0f, place.heading, 0.0f))));
  ++returns;
  Log::Info("Left the play area: back on the track");
}

void PlayAreaGuard::Fields(FieldVisitor& v) {
  v.Field("size", size);
  v.Field("margin", margin);
  v.Field("lowest", lowest);
  v.Field("graceSeconds", graceSeconds);
  v.Field("outFor", outFor);
  v.Field("returns", returns);
}

}  // namespace ml
