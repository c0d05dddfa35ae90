// RealCamera: a keyboard-driven orbit camera for display scenes. "Horizontal" turns it around the
// target, "Vertical" moves it nearer or farther, and a line cast from the target keeps it in front
// of anything on the `CamOcclusion` layers (walls, props), so the view is never blocked.
#pragma once

#include <glm/vec3.hpp>

#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

class RealCamera : public Component {
  ML_COMPONENT(RealCamera)

 public:
  float minDistance = 1.0f;
  float maxDistance = 2.0f;
  float DistanceUp = -2.0f;    // offset along world up added to the look point, metres
  float smooth = 4.0f;         // follow rate per second
  float rotateAround = 70.0f;  // yaw in degrees; replaced from the target's yaw at start
  Ref<GameObject> target;
  int CamOcclusion = 0;  // layer mask of what blocks the view

  void Fields(FieldVisitor& v) override {
    v.Field("minDistance", minDistance);
    v.Field("maxDistance", maxDistance);
    v.Field("DistanceUp", DistanceUp);
    v.Field("smooth", smooth);
    v.Field("rotateAround", rotateAround);
    v.Field("target", target);
    v.Field("CamOcclusion", CamOcclusion);
  }

  void Start() override;
  void LateUpdate() override;

  float distanceAway() const { return DistanceAway; }
  const glm::vec3& wantedPosition() const { return camPosition; }

 private:
  float DistanceAway = 0.0f;  // distance factor, held between minDistance and maxDistance
  RaycastHit hit;
  float cameraHeight = 55.0f;     // pitch, degrees
  float cameraPan = 0.0f;         // roll, degrees
  float camRotateSpeed = 180.0f;  // yaw degrees per second per unit of "Horizontal"
  glm::vec3 camPosition{0.0f};
  glm::vec3 camMask{0.0f};
  float HorizontalAxis = 0.0f;
  float VerticalAxis = 0.0f;
};

}  // namespace ml
