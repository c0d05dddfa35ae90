// What a built level root carries for the rest of the game:
//  - `LevelDescription`: the values of the level's entry in the level table, and whether the root
//    is only an outline (no ground, props or route) of a level that is not played;
//  - `LevelRoute`: the road the autopilot follows, waypoints on the ground with the speed to drive
//    from each one on.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ml {

class LevelDescription : public Component {
  ML_COMPONENT(LevelDescription)

 public:
  int levelNumber = 0;
  std::string label;
  std::string objective;
  float time = 0.0f;            // seconds the player has
  Ref<GameObject> startPoint;   // start pose of the vehicle and camera
  Ref<GameObject> finishPoint;  // where the guide arrow points
  Ref<GameObject> belowWater;   // shown at the ramp warning
  bool outline = false;         // only these values and points: the level is not played here

  void Fields(FieldVisitor& v) override {
    v.Field("levelNumber", levelNumber);
    v.Field("label", label);
    v.Field("objective", objective);
    v.Field("time", time);
    v.Field("startPoint", startPoint);
    v.Field("finishPoint", finishPoint);
    v.Field("belowWater", belowWater);
    v.Field("outline", outline);
  }
  bool WantsFrameCalls() const override { return false; }
};

class LevelRoute : public Component {
  ML_COMPONENT(LevelRoute)

 public:
  std::vector<glm::vec3> points;  // world positions on the road surface
  std::vector<float> speeds;      // m/s to aim for from each point on (same count as points)

  void Fields(FieldVisitor& v) override {
    v.Field("points", points);
    v.Field("speeds", speeds);
  }
  bool WantsFrameCalls() const override { return false; }

  float length() const;  // metres along the points

  // Metres along the route (on the ground plane) of the route's point nearest to `position`.
  float DistanceAlong(const glm::vec3& position) const;
  // The point `distance` metres along the route (clamped to its ends) and the route's heading
  // there (a unit vector on the ground plane). Needs two points or more.
  struct Pose {
    glm::vec3 at{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
  };
  Pose PoseAt(float distance) const;
};

}  // namespace ml
