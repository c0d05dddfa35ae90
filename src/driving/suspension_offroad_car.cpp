/*
 * Poses the visible suspension, steering and drive shafts of a four- or six-wheeled vehicle from
 * its wheel colliders, and lays the parts out from tuning values. Two paths share the part
 * references. The rig path runs each physics step: SteerAndSpin stores collider poses, spin and a
 * smoothed steer angle, and the later steps turn those into part poses through `poses_`. The
 * layout path writes local positions and scales as rest position plus tuning, so running it again
 * does not pile up offsets. LayOutAll runs both, layout first, because the rig poses are worked
 * out from where the layout puts the parts.
 */
#include "driving/suspension_offroad_car.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "driving/vehicle_setup.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace ml {

namespace {

// The coil spring sits this far inside the absorber's two ends together.
constexpr float kSpringSeats = 0.1f;
// rpm over this is the spin in degrees per 0.02 s step: a little under the true 6 x rpm x step
// (rpm / 8.33), which keeps the tread from seeming to strobe.
constexpr float kRpmPerDegreeAtFiftyHertz = 9.3f;

// Gives nullptr for an empty reference; the helpers and rig steps below take that as "skip this
// part", which is how optional parts may stay unset.
GameObject* Get(const Ref<GameObject>& r) { return r.get(); }

// Turns `part` so its forward axis points at `target`'s position.
void Look(RigPoses& poses, const Ref<GameObject>& part, const Ref<GameObject>& target,
          const glm::vec3& up = {0.0f, 1.0f, 0.0f}) {
  // Both ends are needed: without a target there is no point to aim at, so the part keeps the
  // rotation it had.
  GameObject* p = Get(part);
  GameObject* t = Get(target);
  if (p && t) poses.LookAt(p->transform(), poses.Position(t->transform()), up);
}

// World up stands in when the reference is empty, so a shaft half can still be aimed without its
// end joint.
glm::vec3 UpOf(RigPoses& poses, const Ref<GameObject>& part) {
  return part ? poses.Up(part->transform()) : glm::vec3(0, 1, 0);
}

// A part at the top of the hierarchy has no parent to take the up from, so it uses world up.
glm::vec3 ParentUp(RigPoses& poses, const GameObject& part) {
  const Transform* parent = part.transform().parent();
  return parent ? poses.Up(*parent) : glm::vec3(0.0f, 1.0f, 0.0f);
}

// `a` looks at `b` and then `b` at `a`, with the same up.
void LookBothWays(RigPoses& poses, const Ref<GameObject>& a, const Ref<GameObject>& b,
                  const glm::vec3& up = {0.0f, 1.0f, 0.0f}) {
  if (GameObject* pa = Get(a); pa && b) poses.LookAtEachOther(pa->transform(), b->transform(), up);
}

// Adds to the part's present turn about its own z instead of setting an angle, so calling it once
// per step with the degrees for that step keeps the part rolling.
void Spin(RigPoses& poses, const Ref<GameObject>& part, float degrees) {
  if (GameObject* p = Get(part)) poses.SpinZ(p->transform(), degrees);
}

void SetLocalEulerAngles(RigPoses& poses, GameObject& part, const glm::vec3& degrees) {
  // This writes to the transform directly and not through RigPoses, so Changed has to follow, or
  // later steps of the same update could work from the part's earlier pose.
  part.transform().SetLocalEulerAngles(degrees);
  poses.Changed(part.transform());
}

// Does not tell RigPoses about the move, so it belongs to the layout steps and not inside a rig
// update. OnValidate and LayOutAll both call `poses_.Begin()` after their layout for this reason.
void SetLocalPosition(const Ref<GameObject>& part, const glm::vec3& p) {
  if (GameObject* g = Get(part)) g->transform().localPosition = p;
}

// Moves the physics wheel itself, not just a drawn part; the new place reaches the axles through
// the world pose read in SteerAndSpin.
void SetLocalPosition(const Ref<WheelCollider>& collider, const glm::vec3& p) {
  if (WheelCollider* c = collider.get()) c->transform().localPosition = p;
}

float MoveTowards(float current, float target, float maxStep) {
  // Landing exactly on the target once it is within one step stops the value from swinging around
  // it. From 0 towards 30 with a step of 1.4 the result is 1.4; from 29 it is 30.
  if (std::fabs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

// One row of the tuning panel: its label and its slider, 20 high at height `y`.
float SliderRow(float y, const char* label, float value, float min, float max) {
  Gui::Label({10, y, 120, 20}, label);
  return Gui::HorizontalSlider({130, y, 100, 20}, value, min, max);
}

}  // namespace

// The names given here are the member names as strings, so renaming a member means deciding
// whether its string changes too.
void OffroadWheel::Fields(FieldVisitor& v) {
  v.Field("wheelCollider", wheelCollider);
  v.Field("SteeringJoint1", SteeringJoint1);
  v.Field("SteeringJoint2", SteeringJoint2);
  v.Field("Wheel", Wheel);
  v.Field("Arm1", Arm1);
  v.Field("Arm2", Arm2);
  v.Field("AbsorberUp", AbsorberUp);
  v.Field("AbsorberDown", AbsorberDown);
  v.Field("Spring", Spring);
  v.Field("Knuckle", Knuckle);
  v.Field("WCPosition", WCPosition);
  // WCRotation is not listed: the field kinds have no rotation, and it is rewritten every step.
  v.Field("AngularVelocity", AngularVelocity);
  v.Field("AbsorberUpDefPos", AbsorberUpDefPos);
  v.Field("WheelColliderDefPos", WheelColliderDefPos);
}

void OtherOffroadElements::Fields(FieldVisitor& v) {
  v.Field("FrontCardan1", FrontCardan1);
  v.Field("FrontCardan2", FrontCardan2);
  v.Field("FrontCardan3", FrontCardan3);
  v.Field("FrontCardan4", FrontCardan4);
  v.Field("RearCardan1", RearCardan1);
  v.Field("RearCardan2", RearCardan2);
  v.Field("RearCardan3", RearCardan3);
  v.Field("RearCardan4", RearCardan4);
  v.Field("RearRearCardan1", RearRearCardan1);
  v.Field("RearRearCardan2", RearRearCardan2);
  v.Field("RearRearCardan3", RearRearCardan3);
  v.Field("RearRearCardan4", RearRearCardan4);
  v.Field("SteeringWheel", SteeringWheel);
  v.Field("SteeringRod", SteeringRod);
  v.Field("SteeringShaft1", SteeringShaft1);
  v.Field("SteeringShaft2", SteeringShaft2);
  v.Field("TieRod1", TieRod1);
  v.Field("TieRod2", TieRod2);
  v.Field("TieRod3", TieRod3);
  v.Field("TieRod4", TieRod4);
  v.Field("FrontLeftAxle", FrontLeftAxle);
  v.Field("FrontMiddleAxle", FrontMiddleAxle);
  v.Field("FrontRightAxle", FrontRightAxle);
  v.Field("CenterLeft", CenterLeft);
  v.Field("CenterRight", CenterRight);
  v.Field("CenterMiddle", CenterMiddle);
  v.Field("RearLeftAxle", RearLeftAxle);
  v.Field("RearMiddleAxle", RearMiddleAxle);
  v.Field("RearRightAxle", RearRightAxle);
  v.Field("RearRearLeftAxle", RearRearLeftAxle);
  v.Field("RearRearMiddleAxle", RearRearMiddleAxle);
  v.Field("RearRearRightAxle", RearRearRightAxle);
  v.Field("Steering", Steering);
  v.Field("FrontLeftAxleDefPos", FrontLeftAxleDefPos);
  v.Field("FrontMiddleAxleDefPos", FrontMiddleAxleDefPos);
  v.Field("RearLeftAxleDefPos", RearLeftAxleDefPos);
  v.Field("RearMiddleAxleDefPos", RearMiddleAxleDefPos);
  v.Field("RearRearLeftAxleDefPos", RearRearLeftAxleDefPos);
  v.Field("RearRearMiddleAxleDefPos", RearRearMiddleAxleDefPos);
  v.Field("SteeringDefPos", SteeringDefPos);
  v.Field("CenterDefPos", CenterDefPos);
  v.Field("SteeringWheelDefPos", SteeringWheelDefPos);
}

// The remembered tuning copies, the smoothed steer angle and `poses_` are left out: they are
// working state that the layout and rig steps rebuild.
void SuspensionOffroadCar::Fields(FieldVisitor& v) {
  v.Field("Wheels", Wheels);
  v.Field("otherElements", otherElements);
  v.Field("CarBody", CarBody);
  v.Field("SteeringAngleMultiplier", SteeringAngleMultiplier);
  v.Field("SuspensionWidth", SuspensionWidth);
  v.Field("WheelsRadius", WheelsRadius);
  v.Field("WheelsWidth", WheelsWidth);
  v.Field("FrontAxleOffset", FrontAxleOffset);
  v.Field("RearAxlesOffset", RearAxlesOffset);
  v.Field("RearRearAxlesOffset", RearRearAxlesOffset);
  v.Field("CenterHeight", CenterHeight);
  v.Field("AbsorbersOffset", AbsorbersOffset);
  v.Field("SteeringWheelOffset_X", SteeringWheelOffset_X);
  v.Field("SteeringWheelOffset_Y", SteeringWheelOffset_Y);
  v.Field("SteeringWheelOffset_Z", SteeringWheelOffset_Z);
  v.Field("SteeringSpeed", SteeringSpeed);
  v.Field("ShowGUI", ShowGUI);
  v.Field("EVPConnected", EVPConnected);
}

float SuspensionOffroadCar::SpinPerStep(float rpm, float stepSeconds) {
  // Dividing by 0.02 scales the spin to the real step length. At 93 rpm a 0.02 s step gives 93 /
  // 9.3 = 10 degrees (the true turn is 11.16), and a 0.01 s step gives 5. Reverse rpm gives a
  // negative spin, and a step of zero gives none.
  return rpm * stepSeconds / 0.02f / kRpmPerDegreeAtFiftyHertz;
}

std::string SuspensionOffroadCar::MissingPart() const {
  // Checked first because the loop below indexes a table of six names, and because the rig treats
  // wheels as left and right pairs; five wheels are turned down here although SixWheels() would
  // accept them.
  if (Wheels.size() != 4 && Wheels.size() != 6) return "Wheels (four or six)";
  static constexpr const char* kWheelNames[] = {"0", "1", "2", "3", "4", "5"};
  for (std::size_t i = 0; i < Wheels.size(); ++i) {
    const OffroadWheel& w = Wheels[i];
    // Builds the path shown in the log: a third wheel without a spring is reported as
    // "Wheels[2].Spring".
    const std::string at = std::string("Wheels[") + kWheelNames[i] + "].";
    if (!w.wheelCollider) return at + "wheelCollider";
    if (!w.Wheel) return at + "Wheel";
    if (!w.AbsorberUp) return at + "AbsorberUp";
    if (!w.AbsorberDown) return at + "AbsorberDown";
    if (!w.Spring) return at + "Spring";
  }
  const OtherOffroadElements& o = otherElements;
  // Parts marked `sixOnly` are demanded only when there are more than four wheels. The second rear
  // propeller shaft is not in the table even for six wheels, since PropellerShafts skips that set
  // when it is incomplete. A part added to this table becomes one that can switch the whole rig
  // off.
  const struct {
    const Ref<GameObject>* part;
    const char* name;
    bool sixOnly;
  } required[] = {
      {&o.FrontCardan1, "FrontCardan1", false},
      {&o.FrontCardan2, "FrontCardan2", false},
      {&o.FrontCardan3, "FrontCardan3", false},
      {&o.FrontCardan4, "FrontCardan4", false},
      {&o.RearCardan1, "RearCardan1", false},
      {&o.RearCardan2, "RearCardan2", false},
      {&o.RearCardan3, "RearCardan3", false},
      {&o.RearCardan4, "RearCardan4", false},
      {&o.SteeringWheel, "SteeringWheel", false},
      {&o.SteeringRod, "SteeringRod", false},
      {&o.SteeringShaft1, "SteeringShaft1", false},
      {&o.SteeringShaft2, "SteeringShaft2", false},
      {&o.TieRod1, "TieRod1", false},
      {&o.TieRod2, "TieRod2", false},
      {&o.TieRod3, "TieRod3", false},
      {&o.TieRod4, "TieRod4", false},
      {&o.FrontLeftAxle, "FrontLeftAxle", false},
      {&o.FrontMiddleAxle, "FrontMiddleAxle", false},
      {&o.FrontRightAxle, "FrontRightAxle", false},
      {&o.CenterLeft, "CenterLeft", false},
      {&o.CenterRight, "CenterRight", false},
      {&o.CenterMiddle, "CenterMiddle", false},
      {&o.RearLeftAxle, "RearLeftAxle", false},
      {&o.RearMiddleAxle, "RearMiddleAxle", false},
      {&o.RearRightAxle, "RearRightAxle", false},
      {&o.RearRearLeftAxle, "RearRearLeftAxle", true},
      {&o.RearRearMiddleAxle, "RearRearMiddleAxle", true},
      {&o.RearRearRightAxle, "RearRearRightAxle", true},
      {&o.Steering, "Steering", false},
  };
  // Stops at the first gap in table order, so a rig with several missing parts reports them one
  // start at a time.
  for (const auto& r : required)
    if ((!r.sixOnly || SixWheels()) && !*r.part) return std::string("otherElements.") + r.name;
  return "";
}

void SuspensionOffroadCar::Start() {
  std::string missing = MissingPart();
  if (missing.empty()) return;
  Log::Error("Suspension of \"" + gameObject().name + "\" misses " + missing + "; its running gear stays still");
  // Disabling the component is what keeps the rig still: the steps skip empty references one by
  // one, so an incomplete rig left running would move in part.
  SetEnabled(false);
}

void SuspensionOffroadCar::Update() {
  // Reacts to the press and not to the key being held, so one press flips the panel once instead
  // of on every frame.
  if (Input::GetKeyDown(KeyCode::F2)) ShowGUI = !ShowGUI;
}

// ---- the rig update ----

void SuspensionOffroadCar::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  // Begin opens a new set of poses for this step and must come before any step that reads one.
  // SteerAndSpin goes next because it refreshes what the others read: the spin for
  // PropellerShafts, the smoothed angle for SteeringLinkage and the wheel positions for Axles.
  poses_.Begin();
  SteerAndSpin(dt);
  PropellerShafts(gameObject().scene().running());
  SteeringWheelAim();
  TieRods();
  SteeringLinkage();
  Axles();
}

void SuspensionOffroadCar::Axles() {
  const OtherOffroadElements& o = otherElements;
  // The pairs below index Wheels directly, so fewer than four entries must stop here.
  if (Wheels.size() < 4) return;
  const glm::quat car = poses_.Rotation(transform());
  // The axle's forward will point across the car to the right wheel, so the up vector only settles
  // its roll. The front axle takes the car's backward direction and the rear ones the car's up;
  // swapping them would roll the axle a quarter turn.
  if (GameObject* front = Get(o.FrontLeftAxle)) Axle(*front, Wheels[0], Wheels[1], car * glm::vec3(0, 0, -1));
  if (GameObject* rear = Get(o.RearLeftAxle)) Axle(*rear, Wheels[2], Wheels[3], car * glm::vec3(0, 1, 0));
  if (Wheels.size() >= 6)
    if (GameObject* rearRear = Get(o.RearRearLeftAxle)) Axle(*rearRear, Wheels[4], Wheels[5], car * glm::vec3(0, 1, 0));
}

void SuspensionOffroadCar::SteerAndSpin(float dt) {
  if (Wheels.empty()) return;
  // Only the first wheel's collider is followed, and without it the shown angle holds its last
  // value. At a SteeringSpeed of 70 and a 0.02 s step the angle moves at most 1.4 degrees per
  // step.
  if (WheelCollider* first = Wheels[0].wheelCollider.get())
    SmoothedSteeringAngle = MoveTowards(SmoothedSteeringAngle, first->steerAngle, dt * SteeringSpeed);
  for (OffroadWheel& w : Wheels) {
    if (WheelCollider* c = w.wheelCollider.get()) {
      // Stores the pose in the wheel itself, because Axles needs the positions of both wheels of a
      // pair after this loop has finished.
      c->GetWorldPose(w.WCPosition, w.WCRotation);
      // With EVPConnected set, the value written by the other component is kept and used as it is,
      // so it must already be in degrees per step.
      if (!EVPConnected) w.AngularVelocity = SpinPerStep(c->rpm(), dt);
    }
    Spin(poses_, w.SteeringJoint2, w.AngularVelocity);
    Spin(poses_, w.SteeringJoint1, w.AngularVelocity);
    WheelParts(w);
    // Every wheel that has a knuckle gets the same angle, whatever its axle; a wheel that should
    // not steer has to leave the reference empty.
    if (GameObject* knuckle = Get(w.Knuckle))
      SetLocalEulerAngles(poses_, *knuckle, {0.0f, SmoothedSteeringAngle, 0.0f});
  }
}

void SuspensionOffroadCar::WheelParts(OffroadWheel& w) {
  Absorbers(w);
  Arms(w);
  SpringScale(w);
}

void SuspensionOffroadCar::Absorbers(OffroadWheel& w) {
  // The car's forward serves as up because the line between the ends of an upright absorber runs
  // close to world up, and an up vector along the line of sight would leave the roll undefined.
  LookBothWays(poses_, w.AbsorberUp, w.AbsorberDown, poses_.Forward(transform()));
}

void SuspensionOffroadCar::Arms(OffroadWheel& w) {
  GameObject* arm1 = Get(w.Arm1);
  GameObject* arm2 = Get(w.Arm2);
  if (!arm1 || !arm2) return;
  // Each end uses its own parent's up, so the arm's two ends roll with whatever they are mounted
  // on, the frame or the axle.
  poses_.LookAt(arm1->transform(), poses_.Position(arm2->transform()), ParentUp(poses_, *arm1));
  poses_.LookAt(arm2->transform(), poses_.Position(arm1->transform()), ParentUp(poses_, *arm2));
}

void SuspensionOffroadCar::SpringScale(OffroadWheel& w) {
  GameObject* spring = Get(w.Spring);
  GameObject* up = Get(w.AbsorberUp);
  GameObject* down = Get(w.AbsorberDown);
  if (!spring || !up || !down) return;
  // Measured between world positions, so it follows the wheel travel. A gap of 0.5 gives (0.5 -
  // 0.1) / 0.4953054, a z scale of about 0.81; scale 1 is reached at a gap of about 0.595.
  const float gap = glm::distance(poses_.Position(up->transform()), poses_.Position(down->transform()));
  spring->transform().localScale = {1.0f, 1.0f, (gap - kSpringSeats) / kSpringLength};
  poses_.Changed(spring->transform());
}

void SuspensionOffroadCar::PropellerShafts(bool spin) {
  OtherOffroadElements& o = otherElements;
  LookBothWays(poses_, o.FrontCardan2, o.FrontCardan3, UpOf(poses_, o.FrontCardan4));
  LookBothWays(poses_, o.RearCardan2, o.RearCardan3, UpOf(poses_, o.RearCardan4));
  // The second rear set is aimed only when all four of its parts are there, as each shaft half
  // takes its roll from an end joint.
  const bool rearRear = o.RearRearCardan1 && o.RearRearCardan2 && o.RearRearCardan3 && o.RearRearCardan4;
  if (rearRear) {
    Look(poses_, o.RearRearCardan2, o.RearRearCardan3, UpOf(poses_, o.RearRearCardan1));
    Look(poses_, o.RearRearCardan3, o.RearRearCardan2, UpOf(poses_, o.RearRearCardan4));
  }
  // Aiming above is done in any case; spinning adds to the present turn, so it is left out when
  // the scene is not running or the parts would creep round with every edit.
  if (!spin || Wheels.empty()) return;
  // The first wheel's spin drives all the shafts, so they turn at one rate even when the wheels
  // differ.
  const float turn = Wheels[0].AngularVelocity;
  Spin(poses_, o.FrontCardan4, turn);
  Spin(poses_, o.FrontCardan1, -turn);
  Spin(poses_, o.RearCardan4, turn);
  Spin(poses_, o.RearCardan1, -turn);
  Spin(poses_, o.RearRearCardan1, -turn);
  Spin(poses_, o.RearRearCardan4, -turn);
}

void SuspensionOffroadCar::SteeringWheelAim() {
  OtherOffroadElements& o = otherElements;
  GameObject* shaft2 = Get(o.SteeringShaft2);
  // Using the right axis of SteeringShaft2 as up makes the steering wheel roll with that shaft. It
  // sees the turn SteeringLinkage last gave the shaft, as that step runs later in the update.
  Look(poses_, o.SteeringWheel, o.SteeringShaft1, shaft2 ? poses_.Right(shaft2->transform()) : glm::vec3(1, 0, 0));
}

void SuspensionOffroadCar::TieRods() {
  OtherOffroadElements& o = otherElements;
  LookBothWays(poses_, o.TieRod1, o.TieRod2);
  LookBothWays(poses_, o.TieRod3, o.TieRod4);
}

void SuspensionOffroadCar::SteeringLinkage() {
  OtherOffroadElements& o = otherElements;
  if (GameObject* rod = Get(o.SteeringRod)) SetLocalEulerAngles(poses_, *rod, {0.0f, -SmoothedSteeringAngle, 0.0f});
  // The multiplier turns steer degrees into shaft degrees on top of a fixed 270: with a multiplier
  // of 2 and 10 degrees of steer, the y angle is 290.
  if (GameObject* shaft = Get(o.SteeringShaft2))
    SetLocalEulerAngles(poses_, *shaft, {90.0f, SmoothedSteeringAngle * SteeringAngleMultiplier + 270.0f, 0.0f});
  if (Wheels.size() >= 2) {
    GameObject* left = Get(Wheels[0].Knuckle);
    GameObject* right = Get(Wheels[1].Knuckle);
    if (left && right) {
      left->transform().localRotation = right->transform().localRotation;
      poses_.Changed(left->transform());
    }
  }
}

void SuspensionOffroadCar::Axle(GameObject& axle, const OffroadWheel& left, const OffroadWheel& right,
                                const glm::vec3& up) {
  Transform& t = axle.transform();
  const Transform* parent = t.parent();
  // The wheel position is in world space while `localPosition` is relative to the parent, so it is
  // converted first; an axle without a parent can use it unchanged.
  const glm::vec3 wheelHeight = parent ? poses_.InverseTransformPoint(*parent, left.WCPosition) : left.WCPosition;
  // Only the height follows the left wheel. The x and z set by GeometryLayout stay, so the axle
  // does not drift sideways or along the car.
  t.localPosition.y = wheelHeight.y;
  // Must come before LookAt, which aims from the axle's position and needs the new height to get
  // the tilt towards the right wheel.
  poses_.Changed(t);
  poses_.LookAt(t, right.WCPosition, up);
}

// ---- the layout steps ----

void SuspensionOffroadCar::GeometryLayout() {
  OtherOffroadElements& o = otherElements;
  const float W = SuspensionWidth, F = FrontAxleOffset, R = RearAxlesOffset, RR = RearRearAxlesOffset;
  const float A = AbsorbersOffset;
  // Positions are in each part's parent space, so the width goes on x for the left and right parts
  // but on z for the middle ones. A positive front offset moves forward, while positive rear
  // offsets move backward.
  SetLocalPosition(o.FrontLeftAxle, o.FrontLeftAxleDefPos + glm::vec3(-W, 0, F));
  SetLocalPosition(o.FrontMiddleAxle, o.FrontMiddleAxleDefPos + glm::vec3(0, 0, W));
  SetLocalPosition(o.FrontRightAxle, {W, 0, 0});
  SetLocalPosition(o.RearLeftAxle, o.RearLeftAxleDefPos + glm::vec3(-W, 0, -R));
  SetLocalPosition(o.RearMiddleAxle, o.RearMiddleAxleDefPos + glm::vec3(0, 0, W));
  SetLocalPosition(o.RearRightAxle, {W, 0, 0});
  if (SixWheels()) {
    SetLocalPosition(o.RearRearLeftAxle, o.RearRearLeftAxleDefPos + glm::vec3(-W, 0, -(R + RR)));
    SetLocalPosition(o.RearRearMiddleAxle, o.RearRearMiddleAxleDefPos + glm::vec3(0, 0, W));
    SetLocalPosition(o.RearRearRightAxle, {W, 0, 0});
  }
  SetLocalPosition(o.Steering, o.SteeringDefPos + glm::vec3(0, 0, F));
  // Each wheel's absorber top and collider: out by the width on its side, along by its axle's shift.
  const std::size_t count = std::min<std::size_t>(Wheels.size(), SixWheels() ? 6 : 4);
  for (std::size_t i = 0; i < count; ++i) {
    OffroadWheel& w = Wheels[i];
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    // The second rear axle carries both rear shifts, so moving the first one takes it along. With
    // W 0.2, A 0.05, R 0.1 and RR 0.05, wheel 5 has its absorber top shifted by (0.15, 0, -0.15)
    // and its collider by (0.2, 0, -0.15).
    const float along = i < 2 ? F : i < 4 ? -R : -(R + RR);
    SetLocalPosition(w.AbsorberUp, w.AbsorberUpDefPos + glm::vec3(side * (W - A), 0, along));
    SetLocalPosition(w.wheelCollider, w.WheelColliderDefPos + glm::vec3(side * W, 0, along));
  }
  SetLocalPosition(o.CenterLeft, {-W, 0, 0});
  SetLocalPosition(o.CenterRight, {W, 0, 0});
}

void SuspensionOffroadCar::WheelSize() {
  for (OffroadWheel& w : Wheels) {
    // The wheel's axis is its z, so the radius scales x and y and the width scales z. The collider
    // takes the radius too, which keeps the drawn tyre and the physics wheel the same size; the
    // width is for show only.
    if (GameObject* wheel = Get(w.Wheel)) wheel->transform().localScale = {WheelsRadius, WheelsRadius, WheelsWidth};
    if (WheelCollider* c = w.wheelCollider.get()) c->radius = WheelsRadius * kWheelRadiusUnit;
  }
}

void SuspensionOffroadCar::CenterHeightLayout() {
  SetLocalPosition(otherElements.CenterMiddle, otherElements.CenterDefPos + glm::vec3(0, CenterHeight, 0));
}

void SuspensionOffroadCar::SteeringWheelLayout() {
  SetLocalPosition(otherElements.SteeringWheel,
                   otherElements.SteeringWheelDefPos +
                       glm::vec3(SteeringWheelOffset_X, SteeringWheelOffset_Y, SteeringWheelOffset_Z));
}

// Has to copy each value that OnValidate compares; one left out would look edited on every
// validation and run its layout step again.
void SuspensionOffroadCar::RememberTuning() {
  _suspensionWidth = SuspensionWidth;
  _frontAxleOffset = FrontAxleOffset;
  _rearAxlesOffset = RearAxlesOffset;
  _absorbersOffset = AbsorbersOffset;
  _rearRearAxlesOffset = RearRearAxlesOffset;
  _wheelsRadius = WheelsRadius;
  _wheelsWidth = WheelsWidth;
  _centerHeight = CenterHeight;
  _steeringWheelOffset_X = SteeringWheelOffset_X;
  _steeringWheelOffset_Y = SteeringWheelOffset_Y;
  _steeringWheelOffset_Z = SteeringWheelOffset_Z;
}

void SuspensionOffroadCar::OnValidate() {
  // Exact float comparison is fine here because the remembered values are plain copies. Each group
  // is compared by itself, so an edit to the wheel size does not move the axles.
  if (SuspensionWidth != _suspensionWidth || FrontAxleOffset != _frontAxleOffset ||
      RearAxlesOffset != _rearAxlesOffset || AbsorbersOffset != _absorbersOffset ||
      RearRearAxlesOffset != _rearRearAxlesOffset)
    GeometryLayout();
  if (WheelsRadius != _wheelsRadius || WheelsWidth != _wheelsWidth) WheelSize();
  if (CenterHeight != _centerHeight) CenterHeightLayout();
  if (SteeringWheelOffset_X != _steeringWheelOffset_X || SteeringWheelOffset_Y != _steeringWheelOffset_Y ||
      SteeringWheelOffset_Z != _steeringWheelOffset_Z)
    SteeringWheelLayout();
  // Comes after all the comparisons, as it makes them equal.
  RememberTuning();
  // The layout has moved parts, so the aimed ones are turned to face each other again. Axles and
  // knuckles are left to the next FixedUpdate.
  poses_.Begin();
  PropellerShafts(gameObject().scene().running());
  SteeringWheelAim();
  TieRods();
  for (OffroadWheel& w : Wheels) WheelParts(w);
}

void SuspensionOffroadCar::LayOutAll() {
  GeometryLayout();
  WheelSize();
  CenterHeightLayout();
  SteeringWheelLayout();
  RememberTuning();
  // The poses at rest: a rig update that takes no time, so nothing steers or spins.
  poses_.Begin();
  // With a step of zero the smoothed angle cannot move and SpinPerStep gives 0, yet the collider
  // poses are still read, and Axles below depends on them.
  SteerAndSpin(0.0f);
  PropellerShafts(false);
  SteeringWheelAim();
  TieRods();
  SteeringLinkage();
  Axles();
}

// ---- the tuning panel ----

void SuspensionOffroadCar::OnGUI() {
  if (!ShowGUI) return;
  Gui::Box({0, 0, 250, 270});
  SuspensionWidth = SliderRow(10, "Suspension width", SuspensionWidth, 0.05f, 0.3f);
  FrontAxleOffset = SliderRow(30, "Front axle offset", FrontAxleOffset, -0.07f, 0.3f);
  RearAxlesOffset = SliderRow(50, "Rear axles offset", RearAxlesOffset, -0.14f, 0.3f);
  AbsorbersOffset = SliderRow(70, "Absorbers offset", AbsorbersOffset, 0.0f, 0.3f);
  // Asked after the sliders have stored their values, since GeometryLayout reads them from the
  // members.
  if (Gui::changed()) GeometryLayout();
  WheelsRadius = SliderRow(90, "Wheels radius", WheelsRadius, 1.0f, 1.5f);
  WheelsWidth = SliderRow(110, "Wheels width", WheelsWidth, 1.0f, 1.5f);
  if (Gui::changed()) WheelSize();
  CenterHeight = SliderRow(130, "Center height", CenterHeight, -0.1f, 0.1f);
  if (Gui::changed()) CenterHeightLayout();
  SteeringWheelOffset_X = SliderRow(150, "Steering wheel X", SteeringWheelOffset_X, -0.1f, 0.1f);
  SteeringWheelOffset_Y = SliderRow(170, "Steering wheel Y", SteeringWheelOffset_Y, -0.1f, 0.1f);
  SteeringWheelOffset_Z = SliderRow(190, "Steering wheel Z", SteeringWheelOffset_Z, -0.1f, 0.1f);
  if (Gui::changed()) SteeringWheelLayout();
  // Needs no layout step: SteerAndSpin reads the speed afresh on each physics step.
  SteeringSpeed = SliderRow(210, "Steering speed", SteeringSpeed, 70.0f, 200.0f);
  if (GameObject* body = Get(CarBody)) {
    const bool shown = Gui::Toggle({10, 230, 230, 20}, body->activeSelf(), "Show car body");
    // SetActive is called only when the tick box differs from the body's own state, not on each
    // drawing of the panel.
    if (shown != body->activeSelf()) body->SetActive(shown);
  }
}

}  // namespace ml
