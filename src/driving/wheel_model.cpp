/*
 * Copies the linked collider's world pose onto the drawn wheel; with no collider the wheel stays
 * put.
 */
#include "driving/wheel_model.h"

namespace ml {

void WheelModel::LateUpdate() {
  WheelCollider* wc = wheelCollider.get();
  if (!wc) return;
  glm::vec3 position;
  glm::quat rotation;
  wc->GetWorldPose(position, rotation);
  transform().SetPositionAndRotation(position, rotation);
}

}  // namespace ml
