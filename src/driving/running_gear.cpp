#include "driving/running_gear.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/mesh_cache.h"
#include "driving/running_gear_parts.h"
#include "driving/suspension_offroad_car.h"
#include "driving/vehicle_geometry.h"
#include "driving/wheel_mesh.h"

namespace ml {

namespace {

using MeshBuilder::Append;
using MeshBuilder::Box;
using MeshBuilder::Place;

// Sizes of the running gear, metres. The absorbers are as long as the coil springs want them at
// rest (the springs then stand at scale 1).
constexpr float kAbsorberRest = SuspensionOffroadCar::kSpringLength + 0.1f;
constexpr float kAbsorberFoot = 0.07f;   // lower mount above the axle's centre
constexpr float kAxleTube = 0.05f;       // radius
constexpr float kArmReach = 0.85f;       // from the axle to the arm's frame mount
constexpr float kSteeringShaft = 0.27f;  // steering box to the column's lower joint
constexpr float kPitman = 0.17f;
// Room the tuning sliders may open between parts that slide on each other.
constexpr float kSlide = 0.32f;

// Lengths of parts that slide over their partner (halves of rods, shafts and arms) are rounded up
// to whole steps, and the absorbers' to finer ones, so that vehicles of nearly the same size share
// these meshes instead of each keeping its own.
float StepUp(float length, float step = 0.05f) { return std::ceil(length / step) * step; }
float StepDown(float length, float step = 0.02f) { return std::floor(length / step) * step; }

const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
const glm::quat kTurnRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // +z onto +x
const glm::quat kTurnAround = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));

// The rotation an axle has at rest, looking from its left wheel to its right one: the front axle
// with the vehicle's back as up, the rear ones with its up (as the rig turns them every step).
glm::quat AxleRest(int axle) {
  const glm::vec3 up = axle == 0 ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(glm::vec3(1, 0, 0), up);
}

// How far along its axle's own shift each axle moves with the tuning.
float AxleShift(const RigTuning& t, int axle) {
  if (axle == 0) return t.FrontAxleOffset;
  if (axle == 1) return -t.RearAxlesOffset;
  return -(t.RearAxlesOffset + t.RearRearAxlesOffset);
}

class GearBuilder {
 public:
  GearBuilder(GameObject& root, const VehicleSpec& s, const std::vector<WheelCollider*>& colliders,
              const MaterialPtr& material, SuspensionOffroadCar& rig)
      : root_(root), s_(s), t_(s.rig), body_(BodyLayoutFor(s)), colliders_(colliders), material_(material), rig_(rig) {
    halfTrack_ = s.track * 0.5f;
    railTop_ = body_.floor - 0.02f;
    railBottom_ = body_.floor - 0.15f;
    transferZ_ = AxleZ(s, 0) - 0.42f * s.wheelbase;
    transferY_ = railBottom_ - 0.1f;
  }

  void Build() {
    chassis_ = Node("Chassis", &root_, {0, 0, 0});
    Draw(*chassis_, MeshBuilder::Share(FrameMesh()), true);
    rig_.Wheels.resize(WheelCount(s_));
    Centre();
    for (int axle = 0; axle < AxleCount(s_); ++axle) Axle(axle);
    Steering();
    PropellerShafts();
  }

 private:
  GameObject* Node(const std::string& name, GameObject* parent, const glm::vec3& at,
                   const glm::quat& rotation = kIdentity) {
    GameObject* g = root_.scene().CreateObject(name, parent);
    g->transform().localPosition = at;
    g->transform().localRotation = rotation;
    return g;
  }
  void Draw(GameObject& part, MeshPtr mesh, bool shadows = false) {
    auto* r = part.AddComponent<MeshRenderer>(std::move(mesh), material_);
    // Under the body only the wheels and the frame throw shadows worth drawing; the rest would only
    // lengthen the shadow pass.
    r->castShadows = shadows;
  }
  // Where a part is, in the chassis' space (the vehicle's, while it is being built).
  glm::vec3 InChassis(const GameObject& g) const {
    return chassis_->transform().InverseTransformPoint(g.transform().position());
  }
  float Between(const GameObject& a, const GameObject& b) const { return glm::distance(InChassis(a), InChassis(b)); }

  Mesh FrameMesh() const;
  Mesh SliderMesh(float side) const;
  void Centre();
  void Axle(int axle);
  void Wheel(int wheel, GameObject& end, float inward);
  void Steering();
  void PropellerShafts();

  GameObject& root_;
  const VehicleSpec& s_;
  const RigTuning& t_;
  const BodyLayout body_;
  const std::vector<WheelCollider*>& colliders_;
  MaterialPtr material_;
  SuspensionOffroadCar& rig_;
  float halfTrack_ = 0, railTop_ = 0, railBottom_ = 0, transferZ_ = 0, transferY_ = 0;
  GameObject* chassis_ = nullptr;
  GameObject* middles_[3] = {};
};

Mesh GearBuilder::FrameMesh() const {
  Mesh m;
  const float front = body_.front - 0.1f, back = body_.back + 0.15f;
  const float height = railTop_ - railBottom_, y = (railTop_ + railBottom_) * 0.5f;
  for (float side : {-1.0f, 1.0f})
    Append(m, Box({0.08f, height, front - back}, rig::kSteel),
           Place({side * body_.frameHalf, y, (front + back) * 0.5f}));
  // Crossmembers ahead of and behind each axle, and bump stops over the axle tubes.
  std::vector<float> across{front - 0.05f, back + 0.05f, transferZ_ + 0.25f};
  for (int axle = 0; axle < AxleCount(s_); ++axle) {
    const float z = AxleZ(s_, axle);
    for (float dz : {-0.5f, 0.5f})
      if (z + dz < front && z + dz > back) across.push_back(z + dz);
    for (float side : {-1.0f, 1.0f})
      Append(m, MeshBuilder::Cylinder(0.04f, 0.06f, 8, MeshBuilder::Axis::Y, rig::kRubber),
             Place({side * body_.frameHalf, railBottom_ - 0.03f, z}));
  }
  for (float z : across) Append(m, Box({body_.frameHalf * 2.0f, 0.07f, 0.08f}, rig::kSteel), Place({0, y, z}));
  return m;
}

// A rock slider along the body's side, kicked up at both ends, with legs to the frame; in the
// space of CenterLeft (side -1) or CenterRight (+1), which the tuning moves out with the track.
Mesh GearBuilder::SliderMesh(float side) const {
  Mesh m;
  const float x = side * (body_.tubHalf + 0.06f - t_.SuspensionWidth);
  const float y = body_.floor - 0.07f - transferY_;
  const float z0 = AxleZ(s_, 1) + s_.wheelRadius + 0.2f - transferZ_;
  const float z1 = AxleZ(s_, 0) - s_.wheelRadius - 0.2f - transferZ_;
  if (z1 - z0 < 0.3f) return m;
  Append(m, MeshBuilder::Tube(
                {{x, y + 0.08f, z0 - 0.08f}, {x, y, z0 + 0.05f}, {x, y, z1 - 0.05f}, {x, y + 0.08f, z1 + 0.08f}}, 0.03f,
                8, rig::kSteel));
  const float frameX = side * (body_.frameHalf - t_.SuspensionWidth);
  for (float z : {z0 + 0.15f, z1 - 0.15f})
    Append(m, Box({std::fabs(x - frameX), 0.04f, 0.04f}, rig::kSteel), Place({(x + frameX) * 0.5f, y + 0.03f, z}));
  return m;
}

void GearBuilder::Centre() {
  OtherOffroadElements& o = rig_.otherElements;
  const glm::vec3 rest{0.0f, transferY_, transferZ_};
  o.CenterDefPos = rest - glm::vec3(0, t_.CenterHeight, 0);
  GameObject* middle = Node("CenterMiddle", chassis_, rest);
  Draw(*middle, rig::TransferCase());
  o.CenterMiddle = middle;
  GameObject* left = Node("CenterLeft", middle, {-t_.SuspensionWidth, 0, 0});
  GameObject* right = Node("CenterRight", middle, {t_.SuspensionWidth, 0, 0});
  Draw(*left, MeshBuilder::Share(SliderMesh(-1.0f)));
  Draw(*right, MeshBuilder::Share(SliderMesh(1.0f)));
  o.CenterLeft = left;
  o.CenterRight = right;
  // The transfer case's outputs: forward to the front axle, back to the rear one.
  GameObject* front = Node("FrontCardan1", middle, {0, -0.04f, 0.22f});
  GameObject* rear = Node("RearCardan1", middle, {0, -0.04f, -0.22f}, kTurnAround);
  Draw(*front, rig::UniversalJoint(0.045f));
  Draw(*rear, rig::UniversalJoint(0.045f));
  o.FrontCardan1 = front;
  o.RearCardan1 = rear;
}

void GearBuilder::Axle(int axle) {
  OtherOffroadElements& o = rig_.otherElements;
  const float W = t_.SuspensionWidth, shift = AxleShift(t_, axle), z = AxleZ(s_, axle);
  const glm::quat rest = AxleRest(axle);
  const glm::quat level = glm::inverse(rest);  // turns a child of the axle back to the vehicle's frame
  static constexpr const char* kNames[3][3] = {{"FrontLeftAxle", "FrontMiddleAxle", "FrontRightAxle"},
                                               {"RearLeftAxle", "RearMiddleAxle", "RearRightAxle"},
                                               {"RearRearLeftAxle", "RearRearMiddleAxle", "RearRearRightAxle"}};
  const glm::vec3 leftDef = glm::vec3(-halfTrack_, 0, z) - glm::vec3(-W, 0, shift);
  const glm::vec3 middleDef{0, 0, halfTrack_ - W};
  GameObject* left = Node(kNames[axle][0], chassis_, leftDef + glm::vec3(-W, 0, shift), rest);
  GameObject* middle = Node(kNames[axle][1], left, middleDef + glm::vec3(0, 0, W), level);
  GameObject* right = Node(kNames[axle][2], middle, {W, 0, 0});
  Draw(*left, rig::AxleTubeAlongZ(halfTrack_ - W - 0.14f, kAxleTube));
  Draw(*middle, rig::Differential(0.13f, 0.14f + kSlide, axle != 0, axle == 1 && AxleCount(s_) == 3));
  Draw(*right, rig::AxleTubeAlongX(0.14f - W, halfTrack_ - W, kAxleTube));
  middles_[axle] = middle;
  switch (axle) {
    case 0:
      o.FrontLeftAxle = left, o.FrontMiddleAxle = middle, o.FrontRightAxle = right;
      o.FrontLeftAxleDefPos = leftDef, o.FrontMiddleAxleDefPos = middleDef;
      break;
    case 1:
      o.RearLeftAxle = left, o.RearMiddleAxle = middle, o.RearRightAxle = right;
      o.RearLeftAxleDefPos = leftDef, o.RearMiddleAxleDefPos = middleDef;
      break;
    default:
      o.RearRearLeftAxle = left, o.RearRearMiddleAxle = middle, o.RearRearRightAxle = right;
      o.RearRearLeftAxleDefPos = leftDef, o.RearRearMiddleAxleDefPos = middleDef;
      break;
  }
  // The axle's ends, turned back to the vehicle's frame: the wheels hang from them.
  GameObject* leftEnd = Node(std::string("AxleEnd") + WheelSuffix(2 * axle), left, {0, 0, 0}, level);
  GameObject* rightEnd = Node(std::string("AxleEnd") + WheelSuffix(2 * axle + 1), right, {halfTrack_ - W, 0, 0});
  Wheel(2 * axle, *leftEnd, 1.0f);
  Wheel(2 * axle + 1, *rightEnd, -1.0f);
}

// One wheel's parts on its axle end; `inward` is +1 on the left (towards +x), -1 on the right.
void GearBuilder::Wheel(int index, GameObject& end, float inward) {
  OffroadWheel& w = rig_.Wheels[index];
  const std::string suffix = WheelSuffix(index);
  const int axle = index / 2;
  const bool front = axle == 0;
  const float side = -inward;  // -1 left, +1 right
  const float W = t_.SuspensionWidth, A = t_.AbsorbersOffset, shift = AxleShift(t_, axle);
  const glm::vec3 centre = WheelCentre(s_, index);

  GameObject* hubParent = &end;
  if (front) {
    GameObject* knuckle = Node("Knuckle" + suffix, &end, {0, 0, 0});
    // Steering arms reach in past the tyre's inner wall: back and down to the tie rod, and on the
    // left up to the drag link.
    const float clear = s_.wheelWidth * 0.5f + 0.08f;
    const glm::vec3 tieRodArm{inward * clear, -0.07f, -0.19f};
    const glm::vec3 dragLinkArm = index == 0 ? glm::vec3(clear - 0.02f, 0.15f, 0.0f) : glm::vec3(0.0f);
    Draw(*knuckle, rig::Knuckle(tieRodArm, dragLinkArm));
    w.Knuckle = knuckle;
    hubParent = knuckle;
    GameObject* tieRod = Node(index == 0 ? "TieRod1" : "TieRod2", knuckle, tieRodArm);
    const float tieRodHalf = StepUp(halfTrack_ - clear + kSlide * 0.6f);
    Draw(*tieRod, rig::RodHalf(tieRodHalf, index == 0 ? 0.021f : 0.016f));
    (index == 0 ? rig_.otherElements.TieRod1 : rig_.otherElements.TieRod2) = tieRod;
    if (index == 0) rig_.otherElements.TieRod4 = Node("TieRod4", knuckle, dragLinkArm);
    GameObject* joint =
        Node("SteeringJoint2" + suffix, &end, {inward * (s_.wheelWidth * 0.5f + 0.06f), 0, 0}, kTurnRight);
    Draw(*joint, rig::InnerJoint());
    w.SteeringJoint2 = joint;
  }
  GameObject* hub = Node("SteeringJoint1" + suffix, hubParent, {0, 0, 0}, kTurnRight);
  Draw(*hub, rig::BrakeDisc(0.15f));
  w.SteeringJoint1 = hub;
  // The wheel's outer face is its +z: outwards, so the left wheel is turned about.
  GameObject* wheel = Node("WheelModel" + suffix, hub, {0, 0, 0}, side < 0 ? kTurnAround : kIdentity);
  wheel->transform().localScale = {WheelsRadiusOf(s_), WheelsRadiusOf(s_), WheelsWidthOf(s_)};
  Draw(*wheel, WheelMesh(s_), true);
  w.Wheel = wheel;

  // The absorber: its foot on the axle inboard of the wheel, its top on the frame above.
  const float footX = halfTrack_ - s_.wheelWidth * 0.5f - 0.1f;
  const float topX = std::max(footX - 0.04f, body_.tubHalf + 0.07f);
  const float along = front ? -0.1f : 0.1f;
  GameObject* foot = Node("AbsorberDown" + suffix, &end, {inward * (halfTrack_ - footX), kAbsorberFoot, along});
  const float lean = footX - topX;
  const float rise = std::sqrt(std::max(kAbsorberRest * kAbsorberRest - lean * lean, 0.01f));
  const glm::vec3 top{side * topX, kAbsorberFoot + rise, centre.z + along};
  w.AbsorberUpDefPos = top - glm::vec3(side * (W - A), 0, shift);
  GameObject* up = Node("AbsorberUp" + suffix, chassis_, top);
  GameObject* spring = Node("Spring" + suffix, up, {0, 0, 0.05f});
  // Short enough to stay clear at full bump, long enough to hold the rod at full droop.
  const float bodyLength = StepDown(kAbsorberRest - s_.suspensionDistance * (1.0f - s_.springTarget) - 0.1f);
  Draw(*up, rig::AbsorberBody(bodyLength, s_.shock));
  Draw(*foot,
       rig::AbsorberRod(StepUp(kAbsorberRest + s_.suspensionDistance * s_.springTarget - bodyLength + 0.06f, 0.02f)));
  Draw(*spring, rig::CoilSpring(0.068f, 0.016f, 6, s_.coil));
  w.AbsorberUp = up;
  w.AbsorberDown = foot;
  w.Spring = spring;

  // The arm: from under the frame rail on the axle to a mount on the rail, behind the front axle
  // and ahead of the rear ones.
  const float reach = front ? -kArmReach : kArmReach;
  GameObject* arm2 = Node("Arm2" + suffix, &end, {inward * (halfTrack_ - body_.frameHalf), -0.1f, 0});
  GameObject* arm1 = Node("Arm1" + suffix, chassis_, {side * body_.frameHalf, railBottom_ - 0.04f, centre.z + reach});
  const float armLength = StepUp(Between(*arm1, *arm2) * 0.5f + kSlide * 0.5f);
  Draw(*arm1, rig::ArmFrameEnd(armLength));
  Draw(*arm2, rig::ArmAxleEnd(armLength));
  w.Arm1 = arm1;
  w.Arm2 = arm2;

  WheelCollider* collider = colliders_[static_cast<std::size_t>(index)];
  w.wheelCollider = collider;
  w.WheelColliderDefPos = collider->transform().localPosition - glm::vec3(side * W, 0, shift);
}

void GearBuilder::Steering() {
  OtherOffroadElements& o = rig_.otherElements;
  const glm::vec3 box{-body_.frameHalf - 0.07f, railBottom_ + 0.03f, AxleZ(s_, 0) + 0.34f};
  o.SteeringDefPos = box - glm::vec3(0, 0, t_.FrontAxleOffset);
  GameObject* steering = Node("Steering", chassis_, box);
  Draw(*steering, rig::SteeringBox());
  GameObject* shaft1 = Node("SteeringShaft1", steering, {0, kSteeringShaft, 0});
  GameObject* shaft2 = Node("SteeringShaft2", steering, {0, kSteeringShaft, 0});
  Draw(*shaft1, rig::UniversalJoint(0.03f));
  Draw(*shaft2, rig::ColumnShaft(kSteeringShaft));
  GameObject* rod = Node("SteeringRod", steering, {0, -0.09f, 0});
  Draw(*rod, rig::PitmanArm(kPitman));
  GameObject* dragLink = Node("TieRod3", rod, {-kPitman, 0, 0});
  o.Steering = steering;
  o.SteeringShaft1 = shaft1;
  o.SteeringShaft2 = shaft2;
  o.SteeringRod = rod;
  o.TieRod3 = dragLink;
  // The drag link, in two halves from the pitman arm and from the left knuckle.
  GameObject* knuckleEnd = o.TieRod4.get();
  const float linkHalf = StepUp(Between(*dragLink, *knuckleEnd) * 0.5f + 0.12f);
  Draw(*dragLink, rig::RodHalf(linkHalf, 0.019f));
  Draw(*knuckleEnd, rig::RodHalf(linkHalf, 0.015f));

  const glm::vec3 offsets = t_.SteeringWheelOffset;
  o.SteeringWheelDefPos = body_.steeringWheel - offsets;
  GameObject* wheel = Node("SteeringWheel", chassis_, body_.steeringWheel);
  Draw(*wheel, rig::SteeringWheel(0.17f, Between(*wheel, *shaft1) - 0.03f));
  o.SteeringWheel = wheel;
}

void GearBuilder::PropellerShafts() {
  OtherOffroadElements& o = rig_.otherElements;
  // Each shaft: an end joint on the axle's differential, a half on each end joint.
  auto shaft = [&](Ref<GameObject>& end1, Ref<GameObject>& half2, Ref<GameObject>& half3, Ref<GameObject>& end4,
                   GameObject* axleMiddle, const char* prefix, float noseZ, bool faceBack) {
    GameObject* joint =
        Node(std::string(prefix) + "4", axleMiddle, {0, 0.02f, noseZ}, faceBack ? kTurnAround : kIdentity);
    Draw(*joint, rig::UniversalJoint(0.045f));
    end4 = joint;
    GameObject* a = Node(std::string(prefix) + "2", end1.get(), {0, 0, 0});
    GameObject* b = Node(std::string(prefix) + "3", joint, {0, 0, 0});
    const float length = StepUp(Between(*end1.get(), *joint) * 0.5f + kSlide * 0.5f);
    Draw(*a, rig::ShaftHalf(length, 0.036f));
    Draw(*b, rig::ShaftHalf(length, 0.027f));
    half2 = a;
    half3 = b;
  };
  shaft(o.FrontCardan1, o.FrontCardan2, o.FrontCardan3, o.FrontCardan4, middles_[0], "FrontCardan", -0.2f, true);
  shaft(o.RearCardan1, o.RearCardan2, o.RearCardan3, o.RearCardan4, middles_[1], "RearCardan", 0.2f, false);
  if (AxleCount(s_) == 3) {
    // Through the first rear axle to the second; both end joints face back, so they turn alike.
    GameObject* out = Node("RearRearCardan1", middles_[1], {0, 0.02f, -0.2f}, kTurnAround);
    Draw(*out, rig::UniversalJoint(0.04f));
    o.RearRearCardan1 = out;
    shaft(o.RearRearCardan1, o.RearRearCardan2, o.RearRearCardan3, o.RearRearCardan4, middles_[2], "RearRearCardan",
          0.2f, true);
  }
}

}  // namespace

SuspensionOffroadCar* BuildRunningGear(GameObject& root, const VehicleSpec& setup,
                                       const std::vector<WheelCollider*>& colliders, GameObject* carBody,
                                       const MaterialPtr& material) {
  auto* rig = root.AddComponent<SuspensionOffroadCar>();
  const RigTuning& t = setup.rig;
  rig->CarBody = carBody;
  rig->SteeringAngleMultiplier = t.SteeringAngleMultiplier;
  rig->SuspensionWidth = t.SuspensionWidth;
  rig->WheelsRadius = WheelsRadiusOf(setup);
  rig->WheelsWidth = WheelsWidthOf(setup);
  rig->FrontAxleOffset = t.FrontAxleOffset;
  rig->RearAxlesOffset = t.RearAxlesOffset;
  rig->RearRearAxlesOffset = t.RearRearAxlesOffset;
  rig->CenterHeight = t.CenterHeight;
  rig->AbsorbersOffset = t.AbsorbersOffset;
  rig->SteeringWheelOffset_X = t.SteeringWheelOffset.x;
  rig->SteeringWheelOffset_Y = t.SteeringWheelOffset.y;
  rig->SteeringWheelOffset_Z = t.SteeringWheelOffset.z;
  rig->SteeringSpeed = t.SteeringSpeed;
  GearBuilder(root, setup, colliders, material, *rig).Build();
  rig->LayOutAll();
  return rig;
}

}  // namespace ml
