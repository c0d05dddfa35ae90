// Two helpers on the driving screen that tell the player where they are going and how fast:
//  - `Speedometer`: the active vehicle's speed in km/h as a number and as the filled share of a
//    dial (full at `topSpeed`).
//  - `RouteArrow`: a pointer at the top of the screen turned towards the next stretch of the
//    level's track, seen from the camera: straight up while the track runs ahead, to a side before
//    a bend, and back to the nearest point of the track when the vehicle has left it.
// Both follow the level controller (its active vehicle, main camera and level) and show nothing
// while no level runs.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ml {

class Speedometer final : public Component {
  ML_COMPONENT(Speedometer)
 public:
  Ref<Text> speedText;      // the number
  Ref<Image> dial;          // a filled image: its share of `topSpeed`
  float topSpeed = 140.0f;  // km/h at a full dial
  float kmh = 0.0f;         // what it shows

  void Update() override;
  void Fields(FieldVisitor& v) override;
};

// The point `ahead` metres further along the route's line than the point of it nearest `from`
// (its last point when the route ends first). Heights as the route's.
glm::vec3 PointAhead(const std::vector<glm::vec3>& points, const glm::vec3& from, float ahead);

// The pointer's turn (degrees clockwise seen from above, -180..180) that points from a camera
// facing `cameraForward` at `from` towards `target`.
float PointerDegrees(const glm::vec3& cameraForward, const glm::vec3& from, const glm::vec3& target);

class RouteArrow final : public Component {
  ML_COMPONENT(RouteArrow)
 public:
  static constexpr int kDirections = 16;
  Ref<Image> pointer;
  float lookAhead = 35.0f;  // metres along the track the pointer aims at
  float offTrack = 14.0f;   // metres from the track beyond which it points back to it
  float degrees = 0.0f;     // its turn now

  void Awake() override;
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 private:
  std::vector<std::shared_ptr<Sprite>> sprites_;  // one per direction, clockwise from up
};

}  // namespace ml
