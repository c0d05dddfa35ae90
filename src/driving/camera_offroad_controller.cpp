/*
 * Places the camera in LateUpdate according to camType. In the orbit modes, input moves the wanted
 * yaw, pitch and distance, and the position is rebuilt from the eased rotation and distance. The
 * point modes copy a viewpoint's position and turn to the target without easing. An orbit without
 * a target, or a point mode without its viewpoint, leaves the camera as it was.
 */
#include "driving/camera_offroad_controller.h"

#include <algorithm>

#include "driving/camera_math.h"
#include "driving/offroad_car_controller.h"
#include "platform/device.h"
#include "platform/input.h"

namespace ml {

void OffroadCameraController::Fields(FieldVisitor& v) {
  v.Field("camType", camType, kCamTypeNames);
  v.Field("Target", Target);
  v.Field("Vehicle", Vehicle);
  v.Field("Point1", Point1);
  v.Field("Point2", Point2);
  v.Field("Point3", Point3);
  v.Field("MouseSpeed", MouseSpeed);
  v.Field("MouseScrollSpeed", MouseScrollSpeed);
  v.Field("MinDistance", MinDistance);
  v.Field("MaxDistance", MaxDistance);
  v.Field("RotatingSpeed", RotatingSpeed);
  v.Field("camindex", camindex);
}

void OffroadCameraController::LateUpdate() {
  switch (camType) {
    case CamType::Free: Orbit(false); break;
    case CamType::Rotating: Orbit(true); break;
    case CamType::Point1: LookFromPoint(Point1); break;
    case CamType::Point2: LookFromPoint(Point2); break;
    case CamType::Point3: LookFromPoint(Point3); break;
  }
}

void OffroadCameraController::SwitchCam() {
  // camindex is a visited field, so its range is checked before the cast to CamType.
  if (camindex < 0 || camindex > 4) return;
  camType = static_cast<CamType>(camindex);
  // Index 4 selects Point3 and wraps to 0. The Set...Camera methods leave camindex alone, so
  // stepping resumes from its own place.
  camindex = (camindex + 1) % 5;
}

bool OffroadCameraController::VehicleFinished() const {
  if (!Vehicle) return false;
  const OffroadCarController* car = Vehicle->GetComponent<OffroadCarController>();
  return car && car->IsFinish;
}

void OffroadCameraController::ReadOrbitInput() {
  const RuntimePlatform platform = Application::platform();
  if (platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer) {
    rotX += TouchControls::GetAxis(TouchControls::kButtonLayer, "Mouse X") * MouseSpeed;
    // Positive pitch looks down, so subtracting lowers the camera as the axis rises.
    rotY -= TouchControls::GetAxis(TouchControls::kButtonLayer, "Mouse Y") * MouseSpeed;
  } else if (platform == RuntimePlatform::Editor && Input::GetMouseButton(1)) {
    rotX += Input::GetAxis("Mouse X") * MouseSpeed;
    rotY -= Input::GetAxis("Mouse Y") * MouseSpeed;
  }
}

void OffroadCameraController::Orbit(bool selfTurning) {
  if (!Target) return;
  const float dt = Time::deltaTime();
  Transform& self = transform();
  if (!VehicleFinished()) {
    ReadOrbitInput();
    if (selfTurning) rotX += dt * RotatingSpeed;
    rotY = std::clamp(rotY, kMinPitch, kMaxPitch);
    DistanceCam -= Input::GetAxis("Mouse ScrollWheel") * MouseScrollSpeed;
    // std::clamp needs MinDistance to be no greater than MaxDistance.
    DistanceCam = std::clamp(DistanceCam, MinDistance, MaxDistance);
    // The distance in use starts at 0, so the first orbit glides out from the target: at dt 0.02
    // it covers 0.14 of the gap, 0.7 of 5 metres. After the finish it stays at its last value.
    DistanceCam1 = cam::Lerp(DistanceCam1, DistanceCam, dt * 7.0f);
    self.SetRotation(cam::Slerp(self.rotation(), cam::Euler(rotY, rotX, 0.0f), dt * 6.0f));
  } else {
    // The finish view: a fixed angle in world space, whatever the player does.
    self.SetRotation(cam::Slerp(self.rotation(), cam::Euler(15.0f, 0.0f, 0.0f), dt));
  }
  // Stepping back along the camera's own forward axis keeps the target centred even while the
  // rotation is still easing. At yaw 0, pitch 30 and distance 5 the offset is (0, 2.5, -4.33).
  self.SetPosition(Target->transform().position() + self.rotation() * glm::vec3(0.0f, 0.0f, -DistanceCam1));
}

void OffroadCameraController::LookFromPoint(const Ref<GameObject>& point) {
  if (!point) return;
  Transform& self = transform();
  self.SetPosition(point->transform().position());
  if (Target) self.LookAt(Target->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace ml
