// The visible running gear of a vehicle and the panel that tunes it.
//
// Every physics step the rig follows the physics wheels (it reads the wheel colliders and nothing
// else; the drive controller does not know it exists): the axles tilt with the wheels' travel,
// shock absorber halves and suspension arms point at each other, the coil springs stretch between
// the absorber ends, knuckles and steering linkage turn with a smoothed steer angle that follows
// the physics at `SteeringSpeed`, and hubs, joints and propeller shafts spin with the wheels.
//
// The layout steps move parts from their rest positions (the fields ending in DefPos) by the tuning
// values: track width, axle positions, absorber lean, wheel size, the transfer case's height, the
// steering wheel. They move the wheel colliders too, so tuning changes the handling. They run when
// a tuning slider moves on the panel, and when a tuning field is edited in the developer inspector
// (the validation step, OnValidate).
//
// The tuning panel is drawn while `ShowGUI` is set; F2 switches it on the vehicle being driven, and
// the F1 inspector shows `ShowGUI` as a tick box on this component.
//
// Wheels come in the order front left, front right, rear left, rear right, then the second rear
// axle's left and right on a six-wheeler (left is -x, forward +z). Parts marked optional may be
// empty and are then skipped; a missing required part is logged once when the rig starts, and the
// rig then stays still.
#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "driving/rig_poses.h"
#include "platform/imgui_panel.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

// The parts that belong to one wheel.
struct OffroadWheel {
  Ref<WheelCollider> wheelCollider;
  Ref<GameObject> SteeringJoint1;                // optional: spins with the wheel (the hub)
  Ref<GameObject> SteeringJoint2;                // optional: spins with the wheel (the inner joint)
  Ref<GameObject> Wheel;                         // the drawn wheel, scaled by the wheel-size tuning
  Ref<GameObject> Arm1;                          // optional: the frame end of the suspension arm
  Ref<GameObject> Arm2;                          // optional: the axle end of the suspension arm
  Ref<GameObject> AbsorberUp;                    // the shock absorber's upper half
  Ref<GameObject> AbsorberDown;                  // its lower half
  Ref<GameObject> Spring;                        // the coil spring, a child of AbsorberUp
  Ref<GameObject> Knuckle;                       // optional: turns with the steering
  glm::vec3 WCPosition{0.0f};                    // the collider's world position this step
  glm::quat WCRotation{1.0f, 0.0f, 0.0f, 0.0f};  // its world rotation this step
  float AngularVelocity = 0.0f;                  // spin, degrees per physics step
  glm::vec3 AbsorberUpDefPos{0.0f};              // rest position of AbsorberUp (its parent's space)
  glm::vec3 WheelColliderDefPos{0.0f};           // rest position of the collider (its parent's space)
  void Fields(FieldVisitor& v);
};

// The parts shared by the wheels.
struct OtherOffroadElements {
  // Propeller shafts: 1 and 4 the spinning end joints, 2 and 3 the shaft halves. The second rear
  // set is only there on a six-wheeler.
  Ref<GameObject> FrontCardan1, FrontCardan2, FrontCardan3, FrontCardan4;
  Ref<GameObject> RearCardan1, RearCardan2, RearCardan3, RearCardan4;
  Ref<GameObject> RearRearCardan1, RearRearCardan2, RearRearCardan3, RearRearCardan4;
  Ref<GameObject> SteeringWheel, SteeringRod, SteeringShaft1, SteeringShaft2;
  Ref<GameObject> TieRod1, TieRod2, TieRod3, TieRod4;
  Ref<GameObject> FrontLeftAxle, FrontMiddleAxle, FrontRightAxle;
  Ref<GameObject> CenterLeft, CenterRight, CenterMiddle;
  Ref<GameObject> RearLeftAxle, RearMiddleAxle, RearRightAxle;
  Ref<GameObject> RearRearLeftAxle, RearRearMiddleAxle, RearRearRightAxle;
  Ref<GameObject> Steering;
  // Rest positions, each in its part's parent space.
  glm::vec3 FrontLeftAxleDefPos{0.0f}, FrontMiddleAxleDefPos{0.0f};
  glm::vec3 RearLeftAxleDefPos{0.0f}, RearMiddleAxleDefPos{0.0f};
  glm::vec3 RearRearLeftAxleDefPos{0.0f}, RearRearMiddleAxleDefPos{0.0f};
  glm::vec3 SteeringDefPos{0.0f}, CenterDefPos{0.0f}, SteeringWheelDefPos{0.0f};
  void Fields(FieldVisitor& v);
};

class SuspensionOffroadCar : public Component, public GuiDrawer {
  ML_COMPONENT(SuspensionOffroadCar)

 public:
  // The coil spring's mesh is this long along its z at scale 1; the rig scales it to the gap
  // between the absorber ends less the spring seats (0.1 m).
  static constexpr float kSpringLength = 0.4953054f;

  std::vector<OffroadWheel> Wheels;
  OtherOffroadElements otherElements;
  Ref<GameObject> CarBody;               // optional: the body, which the panel can hide
  float SteeringAngleMultiplier = 0.0f;  // turn of the lower steering shaft per degree of steer
  float SuspensionWidth = 0.0f;          // half-track offset of axles, absorbers and colliders
  float WheelsRadius = 0.0f;             // wheel size factor (collider radius = 0.4 m x this)
  float WheelsWidth = 0.0f;              // wheel width factor
  float FrontAxleOffset = 0.0f;          // fore-aft shift of the front axle
  float RearAxlesOffset = 0.0f;          // fore-aft shift of the rear axle(s)
  float RearRearAxlesOffset = 0.0f;      // extra shift of the second rear axle
  float CenterHeight = 0.0f;             // height shift of the centre part
  float AbsorbersOffset = 0.0f;          // inward shift of the absorber tops
  float SteeringWheelOffset_X = 0.0f, SteeringWheelOffset_Y = 0.0f, SteeringWheelOffset_Z = 0.0f;
  float SteeringSpeed = 0.0f;  // degrees per second the shown steer angle follows the physics
  bool ShowGUI = false;        // draw the tuning panel
  bool EVPConnected = false;   // another component writes the wheels' AngularVelocity

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  // The rig update.
  void FixedUpdate() override;
  void OnGUI() override;
  bool WantsGui() const override { return ShowGUI; }
  // The validation step: lays out what the edited tuning values changed.
  void OnValidate() override;

  // The layout steps.
  void GeometryLayout();
  void WheelSize();
  void CenterHeightLayout();
  void SteeringWheelLayout();
  // Every layout step and the rig's poses at once, then remembers the values (used when built).
  void LayOutAll();

  // The spin the rig gives a wheel's joints in one step of `stepSeconds` at `rpm`, in degrees.
  static float SpinPerStep(float rpm, float stepSeconds);
  // The steer angle the rig shows (degrees), following wheel 0's collider.
  float smoothedSteeringAngle() const { return SmoothedSteeringAngle; }
  // The first required part that is missing, or "" when the rig is complete.
  std::string MissingPart() const;

 private:
  void SteerAndSpin(float dt);
  void WheelParts(OffroadWheel& w);
  void Absorbers(OffroadWheel& w);
  void Arms(OffroadWheel& w);
  void SpringScale(OffroadWheel& w);
  void PropellerShafts(bool spin);
  void SteeringWheelAim();
  void TieRods();
  void SteeringLinkage();
  void Axles();
  void Axle(GameObject& axle, const OffroadWheel& left, const OffroadWheel& right, const glm::vec3& up);
  bool SixWheels() const { return Wheels.size() > 4; }
  void RememberTuning();

  float _suspensionWidth = 0.0f, _wheelsRadius = 0.0f, _wheelsWidth = 0.0f;
  float _frontAxleOffset = 0.0f, _rearAxlesOffset = 0.0f, _rearRearAxlesOffset = 0.0f;
  float _centerHeight = 0.0f, _absorbersOffset = 0.0f;
  float _steeringWheelOffset_X = 0.0f, _steeringWheelOffset_Y = 0.0f, _steeringWheelOffset_Z = 0.0f;
  float SmoothedSteeringAngle = 0.0f;
  RigPoses poses_;  // where the parts are during one rig update
};

}  // namespace ml
