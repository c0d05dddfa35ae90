/*
 * Samples the ground under two wheels each physics step and turns the tag of the first contact
 * found into two flags. Ground with neither tag, or a contact without a collider, clears both.
 */
#include "gameplay/props_ground_probe.h"

namespace ml {

void WheelHitCollider::Fields(FieldVisitor& v) {
  v.Field("WheelBL", WheelBL);
  v.Field("WheelFR", WheelFR);
  v.Field("watercheck", watercheck);
  v.Field("SandCheck", SandCheck);
}

void WheelHitCollider::Start() { instance = this; }

void WheelHitCollider::OnDestroy() {
  // An older probe being destroyed must not clear a newer one's registration.
  if (instance == this) instance = nullptr;
}

void WheelHitCollider::FixedUpdate() {
  WheelHit hit;
  bool grounded = false;
  for (WheelCollider* wheel : {WheelBL.get(), WheelFR.get()}) {
    if (wheel && wheel->GetGroundHit(hit)) {
      grounded = true;
      break;
    }
  }
  if (!grounded) return;  // both probed wheels in the air: keep the last answer
  const GameObject* ground = hit.collider ? &hit.collider->gameObject() : nullptr;
  SandCheck = ground && ground->CompareTag("Terrain");
  watercheck = ground && ground->CompareTag("Water");
}

}  // namespace ml
