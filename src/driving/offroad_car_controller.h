// The drive controller of a player vehicle: turns throttle and steering into wheel torques and
// steer angles every frame, brakes against the rolling direction, with the hand brake and after
// the finish, and keeps the rigid body's centre of mass on a marker.
//
// The mission triggers tune `MaxSpeed`, `MotorPower` and `BrakingTorque` while a level runs and set
// `IsFinish` at the end; the level controller presses the hand brake through Brake_Down/Brake_Up.
#pragma once

#include <string>
#include <vector>

#include "driving/drive_input.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

// One wheel as the drive controller sees it.
struct Offroad_Wheel {
  Ref<WheelCollider> wheelCollider;
  bool Steering = false;   // this wheel steers
  float brakeTorq = 0.0f;  // what the pedal rule chose last frame (before finish and hand brake)
  void Fields(FieldVisitor& v);
};

// What the drive rules give one wheel in one frame.
struct WheelDrive {
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;  // what the wheel gets, finish and hand brake included
  float pedalBrake = 0.0f;   // what the pedal rule alone chose (kept in Offroad_Wheel::brakeTorq)
};

class OffroadCarController : public Component {
  ML_COMPONENT(OffroadCarController)

 public:
  std::vector<Offroad_Wheel> Wheels;  // processed in this order
  float MotorPower = 0.0f;            // N·m per wheel at full throttle from standstill
  float SteeringAngle = 0.0f;         // degrees at full steering input
  float BrakingTorque = 0.0f;         // N·m per wheel whenever the vehicle brakes
  float MaxSpeed = 0.0f;              // m/s at which the motor torque has faded to zero
  bool IsFinish = false;              // the level is finished: brake every frame from now on
  Ref<GameObject> CenterOfMass;       // may be empty: its position becomes the centre of mass

  // A program drives instead of the player (level autopilot, tests): while set, `externalInput` is
  // used every frame on any platform and the player's controls are not read.
  bool useExternalInput = false;
  DriveInput externalInput;

  // Hand brake, pressed and released by the on-screen button.
  void Brake_Down() { isBrake = true; }
  void Brake_Up() { isBrake = false; }
  bool handBrakeHeld() const { return isBrake; }

  // The controls applied in the last frame (for the inspector and tests).
  const DriveInput& lastInput() const { return lastInput_; }
  // The vehicle's rigid body (looked up on the object until the controller has started).
  Rigidbody* rigidbody() const { return m_rigidbody ? m_rigidbody.get() : GetComponent<Rigidbody>(); }

  // Writes `WhatExactly` to the error log and switches the controller off for good.
  void SomethingIsWrong(const std::string& WhatExactly);

  // One frame of driving with these controls (what Update does after reading the input).
  void ApplyInput(const DriveInput& input);
  // The drive rules for one wheel: `speed` is the body's speed (m/s), `rpm` the wheel's spin.
  WheelDrive DriveWheel(float speed, float rpm, const DriveInput& input) const;
  // Moves the rigid body's centre of mass onto the marker when it has moved.
  void UpdateCenterOfMass();

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  Ref<Rigidbody> m_rigidbody;
  bool isBrake = false;
  float buttonSteer_ = 0.0f;
  DriveInput lastInput_;
};

}  // namespace ml
