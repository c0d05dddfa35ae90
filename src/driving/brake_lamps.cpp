/*
 * Checks the wheels' brake torque late in the frame and switches the lamp object to match.
 */
#include "driving/brake_lamps.h"

namespace ml {

void BrakeLamps::Fields(FieldVisitor& v) {
  v.Field("controller", controller);
  v.Field("Lamps", Lamps);
}

void BrakeLamps::LateUpdate() {
  GameObject* lamps = Lamps.get();
  OffroadCarController* drive = controller.get();
  if (!lamps || !drive) return;
  bool braking = false;
  for (const Offroad_Wheel& w : drive->Wheels)
    if (const WheelCollider* c = w.wheelCollider.get()) braking = braking || c->brakeTorque > 0.0f;
  // Acts only on a change, so steady braking makes no repeated SetActive calls.
  if (braking != lamps->activeSelf()) lamps->SetActive(braking);
}

}  // namespace ml
