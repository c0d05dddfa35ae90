// A drawn wheel that follows its physics wheel: position on the suspension, steer and spin.
#pragma once

#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

class WheelModel : public Component {
  ML_COMPONENT(WheelModel)

 public:
  Ref<WheelCollider> wheelCollider;

  void Fields(FieldVisitor& v) override { v.Field("wheelCollider", wheelCollider); }
  // After the frame's physics and updates, so the wheel is drawn where the body now is.
  void LateUpdate() override;
};

}  // namespace ml
