/*
 * Eases the camera towards a chosen child of `parent`; switching views restarts the blend.
 */
#include "driving/camera_lerp.h"

#include "driving/camera_math.h"

namespace ml {

void CamLerp::Update() {
  t += Time::deltaTime() / time2reach;
  if (!parent) return;
  Transform* goal = parent->transform().GetChild(num);
  if (!goal) return;
  Transform& self = transform();
  // Blends from the current pose, not a stored start, so the steps compound and arrive before t
  // reaches 1.
  self.SetPosition(cam::SlerpVector(self.position(), goal->position(), t));
  self.SetRotation(cam::Slerp(self.rotation(), goal->rotation(), t));
}

void CamLerp::OnNext() {
  t = 0.0f;
  num = (num == 4) ? 0 : num + 1;
  const int last = parent ? parent->transform().childCount() - 1 : 0;
  if (num >= last) num = last < 0 ? 0 : last;
}

void CamLerp::OnPrevious() {
  t = 0.0f;
  num = (num == 0) ? 4 : num - 1;
}

}  // namespace ml
