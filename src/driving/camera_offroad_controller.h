// OffroadCameraController: the gameplay camera's own behaviour, beside the follow camera on the
// main camera object (only one of the two is enabled at a time). Five modes:
//   Free      an orbit around the vehicle that the player turns by dragging and zooms by scrolling,
//   Rotating  the same orbit turning by itself,
//   Point1-3  fixed viewpoints carried by the vehicle, looking at it.
// After the finish the orbit modes ignore input and swing to a fixed finish view. Angles and
// distances are kept while the component is disabled, so an orbit resumes where it was left.
#pragma once

#include <array>

#include "platform/scene.h"

namespace ml {

enum class CamType { Free = 0, Rotating = 1, Point1 = 2, Point2 = 3, Point3 = 4 };
inline constexpr std::array<const char*, 5> kCamTypeNames = {"Free", "Rotating", "Point1", "Point2", "Point3"};

class OffroadCameraController : public Component {
  ML_COMPONENT(OffroadCameraController)

 public:
  static constexpr float kMinPitch = 15.0f;
  static constexpr float kMaxPitch = 70.0f;

  CamType camType = CamType::Free;
  Ref<GameObject> Target;  // orbited and looked at: the vehicle's TargetPoint
  // The vehicle whose finish freezes the orbit; the level controller hands it down when it wires
  // the camera to the active vehicle (nothing set: the orbit never freezes).
  Ref<GameObject> Vehicle;
  Ref<GameObject> Point1, Point2, Point3;
  float MouseSpeed = 4.0f;        // degrees per unit of drag axis
  float MouseScrollSpeed = 2.0f;  // metres per unit of scroll axis
  float MinDistance = 3.0f;
  float MaxDistance = 5.0f;
  float RotatingSpeed = 10.0f;  // degrees per second in Rotating
  int camindex = 0;             // next mode for SwitchCam

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;

  void SetFreeCamera() { camType = CamType::Free; }
  void SetRotatingCamera() { camType = CamType::Rotating; }
  void SetPoint1Camera() { camType = CamType::Point1; }
  void SetPoint2Camera() { camType = CamType::Point2; }
  void SetPoint3Camera() { camType = CamType::Point3; }
  // Steps through the five modes (for a scene button of its own).
  void SwitchCam();

  // Orbit state, readable for tests and tools.
  float yaw() const { return rotX; }
  float pitch() const { return rotY; }
  float distance() const { return DistanceCam1; }
  float wantedDistance() const { return DistanceCam; }

 private:
  void Orbit(bool selfTurning);
  void ReadOrbitInput();
  bool VehicleFinished() const;
  void LookFromPoint(const Ref<GameObject>& point);

  float DistanceCam1 = 0.0f;  // distance in use, eased towards DistanceCam
  float DistanceCam = 5.0f;   // distance asked for
  float rotX = 180.0f;        // yaw, degrees
  float rotY = 23.0f;         // pitch, degrees, held in 15..70
};

}  // namespace ml
