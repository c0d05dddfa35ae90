/*
 * Eases a turn rate and the main camera's field of view towards drag or idle goals, then swings
 * this object around the vehicle by that rate. Without a vehicle the rate and zoom still update.
 */
#include "driving/camera_rotate.h"

#include <algorithm>

#include "driving/camera_math.h"
#include "platform/camera.h"
#include "platform/input.h"

namespace ml {

void CameraRotate::Update() {
  const float dt = Time::deltaTime();
  Camera* view = Camera::main();
  const int touches = Input::touchCount();
  if (touches == 1) {
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Moved) {
      const float drag = std::clamp(touch.deltaPosition.x, -2.0f, 2.0f) * cameraRotateSpeed;
      x = cam::Lerp(x, drag, dt * 3.0f);
      if (view) {
        view->fieldOfView = std::clamp(view->fieldOfView, kNearFov, kFarFov);
        view->fieldOfView = cam::Lerp(view->fieldOfView, kNearFov, dt);
      }
    }
    // A finger that rests keeps the turn going at the current rate.
  } else {
    // No touch and several touches both land here; the default goal is 5 x 0.02 = 0.1 degrees per
    // frame.
    x = cam::Lerp(x, simplerotate * 0.02f, dt * 3.0f);
    if (view) view->fieldOfView = cam::Lerp(view->fieldOfView, kFarFov, dt);
  }
  if (!vehicleRoot) return;
  Transform& self = transform();
  const glm::vec3 pivot = vehicleRoot->transform().position();
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  self.SetPosition(cam::RotateAround(self.position(), pivot, up, x));
  // Turning by the same angle as the position keeps the vehicle at the same place in view.
  self.SetRotation(glm::angleAxis(glm::radians(x), up) * self.rotation());
}

}  // namespace ml
