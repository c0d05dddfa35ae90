// The ground probe on a vehicle: what the wheels stand on, terrain or water.
// Each physics step it reads the ground contact of the rear-left wheel, or of the front-right one
// when the rear-left is in the air, and keeps the answer until a wheel touches ground again.
#pragma once

#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

class WheelHitCollider : public Component {
  ML_COMPONENT(WheelHitCollider)

 public:
  inline static WheelHitCollider* instance = nullptr;  // the probe that started last

  Ref<WheelCollider> WheelBL;  // rear left
  Ref<WheelCollider> WheelFR;  // front right
  bool watercheck = false;     // the probed wheel stands on something tagged "Water"
  bool SandCheck = false;      // ... on something tagged "Terrain"

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
};

}  // namespace ml
