/*
 * Orbits a target by easing towards a position built from yaw, pitch and a distance factor. The
 * pose is computed before the axes change yaw and distance, so input read in one frame moves the
 * camera in the next.
 */
#include "driving/camera_real.h"

#include <algorithm>

#include "driving/camera_math.h"
#include "platform/input.h"

namespace ml {

void RealCamera::Start() {
  if (target) rotateAround = target->transform().eulerAngles().y - 45.0f;
}

void RealCamera::LateUpdate() {
  if (!target) return;
  HorizontalAxis = Input::GetAxis("Horizontal");
  VerticalAxis = Input::GetAxis("Vertical");

  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const glm::vec3 lookPoint = target->transform().position() + up * 2.0f;
  // The rotated vector is (1,1,1), about 1.73 long, so DistanceAway is a factor and not metres. At
  // pitch 55 and yaw 0 the arm is roughly (1, -0.25, 1.39).
  const glm::vec3 arm = cam::Euler(cameraHeight, rotateAround, cameraPan) * glm::vec3(1.0f);
  camPosition = lookPoint + up * DistanceUp - arm * DistanceAway;
  camMask = camPosition;

  // Something between the target and the camera: stand just in front of it, at the same height.
  if (Physics::Linecast(lookPoint, camMask, hit, CamOcclusion)) {
    camPosition = glm::vec3(hit.point.x + hit.normal.x * 0.5f, camPosition.y, hit.point.z + hit.normal.z * 0.5f);
  }

  smooth = 4.0f;
  Transform& self = transform();
  self.SetPosition(cam::Lerp(self.position(), camPosition, Time::deltaTime() * smooth));
  self.LookAt(target->transform().position());

  if (rotateAround > 360.0f)
    rotateAround = 0.0f;
  else if (rotateAround < 0.0f)
    rotateAround += 360.0f;
  rotateAround += HorizontalAxis * camRotateSpeed * Time::deltaTime();
  // DistanceAway starts at 0; this clamp brings it into range after the first frame.
  DistanceAway = std::clamp(DistanceAway + VerticalAxis, minDistance, maxDistance);
}

}  // namespace ml
