// The brake lights: shown while any wheel of the vehicle is braked (the pedal, the hand brake or
// the finish), hidden otherwise.
#pragma once

#include "driving/offroad_car_controller.h"
#include "platform/scene.h"

namespace ml {

class BrakeLamps : public Component {
  ML_COMPONENT(BrakeLamps)

 public:
  Ref<OffroadCarController> controller;
  Ref<GameObject> Lamps;

  void Fields(FieldVisitor& v) override;
  // After the drive controller has set this frame's brakes.
  void LateUpdate() override;
};

}  // namespace ml
