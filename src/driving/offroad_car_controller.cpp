#include "driving/offroad_car_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "driving/car_audio.h"
#include "platform/log.h"

namespace ml {

namespace {
// The pedal rule's sign: zero counts as forward.
float SignOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Below this a wheel is taken as stopped, so pushing the other way drives instead of braking.
constexpr float kBrakeRpm = 20.0f;
// Centres of mass closer than this count as equal (saves waking the body every frame).
constexpr float kCenterOfMassEpsilon = 0.00001f;

// Where `marker` is in the frame of `body`, from the local transforms between them: exact, so a
// marker that has not moved gives the very same point every frame. (A round trip through world
// space comes back a few hundredths of a millimetre off as the vehicle drives, enough to set the
// centre of mass, and so rebuild the body, in every frame.)
glm::vec3 PositionInFrameOf(const Transform& marker, const Transform& body) {
  glm::vec3 p{0.0f};
  for (const Transform* t = &marker; t; t = t->parent()) {
    if (t == &body) return p;
    p = t->localPosition + t->localRotation * (t->localScale * p);
  }
  return body.InverseTransformPoint(marker.position());  // the marker is not on the body
}
}  // namespace

void Offroad_Wheel::Fields(FieldVisitor& v) {
  v.Field("wheelCollider", wheelCollider);
  v.Field("Steering", Steering);
  v.Field("brakeTorq", brakeTorq);
}

void OffroadCarController::Fields(FieldVisitor& v) {
  v.Field("Wheels", Wheels);
  v.Field("MotorPower", MotorPower);
  v.Field("SteeringAngle", SteeringAngle);
  v.Field("BrakingTorque", BrakingTorque);
  v.Field("MaxSpeed", MaxSpeed);
  v.Field("IsFinish", IsFinish);
  v.Field("CenterOfMass", CenterOfMass);
  v.Field("useExternalInput", useExternalInput);
}

void OffroadCarController::SomethingIsWrong(const std::string& WhatExactly) {
  Log::Error(WhatExactly);
  SetEnabled(false);
}

void OffroadCarController::Start() {
  m_rigidbody = GetComponent<Rigidbody>();
  for (const Offroad_Wheel& wheel : Wheels) {
    if (!wheel.wheelCollider) {
      SomethingIsWrong("Some of wheels miss wheel collider");
      return;
    }
  }
  if (!m_rigidbody) SomethingIsWrong("Assign rigidbody to the car");
}

void OffroadCarController::Update() {
  UpdateCenterOfMass();
  DriveInput input;
  if (useExternalInput) {
    input = externalInput;
  } else if (!ReadPlayerDriveInput(input, buttonSteer_)) {
    return;  // no player controls on this platform
  }
  ApplyInput(input);
}

void OffroadCarController::UpdateCenterOfMass() {
  if (!CenterOfMass || !m_rigidbody) return;
  const glm::vec3 local = PositionInFrameOf(CenterOfMass->transform(), m_rigidbody->transform());
  if (glm::length(local - m_rigidbody->centerOfMass()) >= kCenterOfMassEpsilon) m_rigidbody->SetCenterOfMass(local);
}

WheelDrive OffroadCarController::DriveWheel(float speed, float rpm, const DriveInput& input) const {
  WheelDrive out;
  // A MaxSpeed of 0 (or less) leaves no room to accelerate at all.
  const float speedFactor = MaxSpeed > 0.0f ? std::clamp(speed / MaxSpeed, 0.0f, 1.0f) : 1.0f;
  const float throttle = input.throttle;
  out.motorTorque = (1.0f - speedFactor) * throttle * MotorPower;
  // Pushing against the rolling direction brakes first; once the wheel has all but stopped the
  // same push drives it the other way. Letting go of the throttle coasts.
  const bool against = SignOf(throttle) != SignOf(rpm) && std::fabs(rpm) > kBrakeRpm && throttle != 0.0f;
  out.pedalBrake = (against || input.brake) ? BrakingTorque : 0.0f;
  out.brakeTorque = out.pedalBrake;
  if (IsFinish || isBrake || input.handbrake) out.brakeTorque = BrakingTorque;
  out.brakeTorque = std::max(0.0f, out.brakeTorque);
  return out;
}

void OffroadCarController::ApplyInput(const DriveInput& input) {
  lastInput_ = input;
  if (!m_rigidbody) return;
  const float speed = glm::length(m_rigidbody->velocity());
  for (Offroad_Wheel& wheel : Wheels) {
    WheelCollider* wc = wheel.wheelCollider.get();
    if (!wc) continue;  // destroyed since Start
    WheelDrive d = DriveWheel(speed, wc->rpm(), input);
    wc->motorTorque = d.motorTorque;
    if (CarAudio::instance) CarAudio::instance->accelarationssound = input.throttle;
    if (wheel.Steering && input.steers) wc->steerAngle = input.steer * SteeringAngle;
    wheel.brakeTorq = d.pedalBrake;
    wc->brakeTorque = d.brakeTorque;
  }
}

}  // namespace ml
