// Mudlark platform seam: the follow camera.
//
// A behaviour for the object that carries the main camera: it follows a target from behind at a
// set distance and height, easing its yaw and height towards the target's so that bumps and quick
// turns do not shake the view. Switching it on and off (SetEnabled) is how the game hands the view
// between it and other camera behaviours on the same object; it keeps no state that would make a
// hand-back jump.
//
// Runs after every frame update (LateUpdate), when the target has moved for the frame.
// Units: metres, per-second damping rates (higher = stiffer), game time.
#pragma once

#include "platform/scene.h"

namespace ml {

class FollowCamera : public Component {
  ML_COMPONENT(FollowCamera)

 public:
  Ref<GameObject> target;        // what to follow; nothing happens while empty
  float distance = 7.0f;         // metres behind the target, measured flat
  float height = 3.0f;           // metres above the target
  float rotationDamping = 3.0f;  // how fast the yaw catches up, per second
  float heightDamping = 2.0f;    // how fast the height catches up, per second

  void Fields(FieldVisitor& v) override {
    v.Field("target", target);
    v.Field("distance", distance);
    v.Field("height", height);
    v.Field("rotationDamping", rotationDamping);
    v.Field("heightDamping", heightDamping);
  }

  void LateUpdate() override;
  // Puts the camera straight to its resting place behind the target (after a teleport).
  void SnapToTarget();
};

}  // namespace ml
