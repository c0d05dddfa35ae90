// Keeps the player in the level: a vehicle that drives up onto the rim of hills at the map's edge
// (or falls below the lowest ground) is brought back, after a moment, to the nearest point of
// the track, upright, at rest and facing along the route. It costs no life: it is a helping hand,
// not a crash.
//
// `PlayAreaGuard` sits on a level's root, so it only runs for the level that is played, and acts
// while the countdown runs.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace ml {

// A place on the route: the nearest point of its line, and the heading (degrees about y, 0 = +z)
// of the stretch it lies on.
struct RoutePlace {
  glm::vec3 position{0.0f};
  float heading = 0.0f;
};
// The point of the polyline `points` (world, on the road) nearest to `p` in x and z.
RoutePlace NearestRoutePlace(const std::vector<glm::vec3>& points, const glm::vec3& p);

class PlayAreaGuard final : public Component {
  ML_COMPONENT(PlayAreaGuard)
 public:
  float size = 600.0f;        // metres per side of the map, whose corner is at x = z = 0
  float margin = 24.0f;       // metres from an edge within which the vehicle is out of play
  float lowest = -50.0f;      // world height below which it is out of play
  float graceSeconds = 1.0f;  // seconds out of play before it is brought back
  float outFor = 0.0f;        // seconds the vehicle has been out of play
  int returns = 0;            // times it was brought back

  // True when the vehicle's position is out of play.
  bool Outside(const glm::vec3& p) const;

  void FixedUpdate() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace ml
