/*
 * Builds small meshes for axles, joints, shafts, rods and steering parts out of boxes, cylinders,
 * spheres, tubes and a torus, with sizes in metres and angles in degrees. Each function first
 * forms a text key from its name and parameters, then passes SharedMesh a builder that appends the
 * primitives to an empty Mesh. A new parameter that alters the shape has to go into the key as
 * well, or two different shapes would share one mesh. The builders capture parameters by
 * reference, so they must not outlive the call.
 */
#include "driving/running_gear_parts.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "driving/mesh_cache.h"
#include "driving/suspension_offroad_car.h"

namespace ml::rig {

namespace {

using MeshBuilder::Append;
using MeshBuilder::Axis;
using MeshBuilder::Box;
using MeshBuilder::Cylinder;
using MeshBuilder::Place;

constexpr float kPi = 3.14159265f;

// A round bar from z0 to z1 along z.
void BarZ(Mesh& m, float z0, float z1, float radius, const glm::vec4& colour, int sides = 10,
          const glm::vec3& at = glm::vec3(0.0f)) {
  // Place moves the cylinder's centre, hence the midpoint: z0 = 0.045 and z1 = 0.06 give a disc
  // 0.015 thick centred at 0.0525. z1 must be greater than z0.
  Append(m, Cylinder(radius, z1 - z0, sides, Axis::Z, colour), Place(at + glm::vec3(0, 0, (z0 + z1) * 0.5f)));
}

// A bush eye across x at `at`.
void Eye(Mesh& m, const glm::vec3& at, float radius, const glm::vec4& colour) {
  Append(m, Cylinder(radius, radius * 1.6f, 6, Axis::X, colour), Place(at));
}

}  // namespace

MeshPtr AbsorberBody(float length, const glm::vec4& colour) {
  return SharedMesh(MeshKey("absorber body").Add(length).Add(colour).str(), [&] {
    Mesh m;
    Eye(m, {0, 0, 0}, 0.028f, kRubber);
    // Starts at 0.02, inside the eye's 0.028 radius, so no gap shows between eye and body.
    BarZ(m, 0.02f, length, 0.036f, colour, 7);
    BarZ(m, 0.045f, 0.06f, 0.075f, kCast, 8);  // the upper spring seat
    return m;
  });
}

MeshPtr AbsorberRod(float length) {
  return SharedMesh(MeshKey("absorber rod").Add(length).str(), [&] {
    Mesh m;
    Eye(m, {0, 0, 0}, 0.028f, kRubber);
    BarZ(m, 0.02f, 0.06f, 0.075f, kCast, 8);  // the lower eye's sleeve and spring seat
    // Takes over where the sleeve ends, so `length` must exceed 0.06. Its 0.016 radius fits inside
    // the 0.036 of AbsorberBody, which lets the halves telescope.
    BarZ(m, 0.06f, length, 0.016f, kChrome, 5);
    return m;
  });
}

// The length is a constant, so it is not part of the key. `turns` must be at least 1, because the
// point count is a divisor below.
MeshPtr CoilSpring(float radius, float wire, int turns, const glm::vec4& colour) {
  return SharedMesh(MeshKey("coil").Add(radius).Add(wire).Add(turns).Add(colour).str(), [&] {
    std::vector<glm::vec3> path;
    const int perTurn = 8;
    const int points = turns * perTurn;
    // The inclusive bound gives points + 1 samples, so the last has t = 1 and lands exactly on the
    // full length. With 6 turns there are 49 points; i = 12 gives t = 0.25, which is one and a
    // half turns round.
    for (int i = 0; i <= points; ++i) {
      const float t = static_cast<float>(i) / points;
      const float a = 2.0f * kPi * turns * t;
      path.push_back({std::cos(a) * radius, std::sin(a) * radius, t * SuspensionOffroadCar::kSpringLength});
    }
    return MeshBuilder::Tube(path, wire, 5, colour);
  });
}

MeshPtr ArmFrameEnd(float length) {
  return SharedMesh(MeshKey("arm frame end").Add(length).str(), [&] {
    Mesh m;
    Eye(m, {0, 0, 0}, 0.032f, kRubber);
    // Runs from 0.03 to `length`, leaving the bush clear: for 0.5 the box is 0.47 long, centred at
    // 0.265.
    Append(m, Box({0.055f, 0.065f, length - 0.03f}, kSteel), Place({0, 0, length * 0.5f + 0.015f}));
    return m;
  });
}

MeshPtr ArmAxleEnd(float length) {
  return SharedMesh(MeshKey("arm axle end").Add(length).str(), [&] {
    Mesh m;
    Eye(m, {0, 0, 0}, 0.032f, kRubber);
    // The 0.022 radius is less than half the frame end's 0.055 by 0.065 section, so the tube can
    // slide within the box.
    BarZ(m, 0.02f, length, 0.022f, kSteel, 8);
    return m;
  });
}

MeshPtr RodHalf(float length, float radius) {
  return SharedMesh(MeshKey("rod half").Add(length).Add(radius).str(), [&] {
    Mesh m;
    Append(m, MeshBuilder::Sphere(0.03f, 4, 8, kCast));  // the ball joint
    BarZ(m, 0.0f, length, radius, kSteel, 8);
    return m;
  });
}

MeshPtr ShaftHalf(float length, float radius) {
  return SharedMesh(MeshKey("shaft half").Add(length).Add(radius).str(), [&] {
    Mesh m;
    BarZ(m, 0.0f, length, radius, kSteel, 8);
    // A balance weight and a boot: off the axis, so a spinning shaft is seen to spin.
    Append(m, Box({0.03f, radius * 2.0f + 0.02f, 0.05f}, kCast), Place({radius * 0.4f, 0, length * 0.3f}));
    // The boot scales with the shaft: on a 0.6 half it covers 0.45 to 0.51.
    BarZ(m, length * 0.75f, length * 0.85f, radius + 0.01f, kRubber, 8);
    return m;
  });
}

MeshPtr UniversalJoint(float size) {
  return SharedMesh(MeshKey("u joint").Add(size).str(), [&] {
    Mesh m;
    BarZ(m, -size * 0.15f, size * 0.15f, size, kCast, 10);  // the flange
    // The two crossed bars span 0.225 to 0.575 of `size` along z, ahead of the flange, whose face
    // is at 0.15.
    Append(m, Box({size * 1.6f, size * 0.35f, size * 0.35f}, kChrome), Place({0, 0, size * 0.4f}));
    Append(m, Box({size * 0.35f, size * 1.6f, size * 0.35f}, kChrome), Place({0, 0, size * 0.4f}));
    return m;
  });
}

MeshPtr BrakeDisc(float radius) {
  return SharedMesh(MeshKey("brake disc").Add(radius).str(), [&] {
    Mesh m;
    // The disc is 0.022 thick and the slots below 0.026, so they stand 2 mm proud of both faces;
    // any thinner than the disc, they would be hidden inside it.
    Append(m, Cylinder(radius, 0.022f, 12, Axis::Z, glm::vec4(0.45f, 0.44f, 0.43f, 1)));
    Append(m, Cylinder(radius * 0.45f, 0.06f, 6, Axis::Z, kCast));
    // Dark slots, so the turning disc is seen to turn.
    for (int i = 0; i < 2; ++i)
      Append(m, Box({radius * 1.6f, 0.014f, 0.026f}, kRubber), Place({0, 0, 0}, {0, 0, 90.0f * i}));
    return m;
  });
}

MeshPtr InnerJoint() {
  return SharedMesh("inner joint", [] {
    Mesh m;
    Append(m, MeshBuilder::Sphere(0.06f, 4, 8, kCast));
    // Each bar passes through the centre and reaches 0.065, 5 mm beyond the sphere, so three bars
    // show as six ribs 60 degrees apart.
    for (int i = 0; i < 3; ++i) Append(m, Box({0.13f, 0.02f, 0.05f}, kRubber), Place({0, 0, 0}, {0, 0, 60.0f * i}));
    return m;
  });
}

MeshPtr Knuckle(const glm::vec3& tieRodArm, const glm::vec3& dragLinkArm) {
  MeshKey key("knuckle");
  key.Add(tieRodArm.x).Add(tieRodArm.y).Add(tieRodArm.z).Add(dragLinkArm.x).Add(dragLinkArm.y).Add(dragLinkArm.z);
  return SharedMesh(key.str(), [&] {
    Mesh m;
    Append(m, Cylinder(0.065f, 0.26f, 12, Axis::Y, kCast));  // the king-pin boss
    Append(m, Cylinder(0.085f, 0.05f, 14, Axis::X, kCast));  // the spindle flange
    auto arm = [&](const glm::vec3& to) {
      glm::vec3 mid = to * 0.5f;
      float length = glm::length(to);
      // Yaw turns the box's +z towards the target in the xz plane. For to = (0, 0.1, -0.1) yaw is
      // 180 and pitch -45, on a box 0.141 long.
      float yaw = glm::degrees(std::atan2(to.x, to.z));
      // Negated because a positive turn about x tips +z downwards. The lower bound on the divisor
      // keeps a zero vector from dividing by zero.
      float pitch = -glm::degrees(std::asin(to.y / std::max(length, 1e-4f)));
      Append(m, Box({0.04f, 0.045f, length}, kCast), Place(mid, {pitch, yaw, 0}));
    };
    arm(tieRodArm);
    // A zero vector means the knuckle has no drag link arm.
    if (glm::length(dragLinkArm) > 0.0f) arm(dragLinkArm);
    return m;
  });
}

MeshPtr AxleTubeAlongZ(float length, float radius) {
  return SharedMesh(MeshKey("axle tube z").Add(length).Add(radius).str(), [&] {
    Mesh m;
    BarZ(m, 0.0f, length, radius, kSteel, 12);
    BarZ(m, 0.05f, 0.08f, radius + 0.02f, kCast, 12);  // the end flange
    return m;
  });
}

MeshPtr AxleTubeAlongX(float from, float to, float radius) {
  return SharedMesh(MeshKey("axle tube x").Add(from).Add(to).Add(radius).str(), [&] {
    Mesh m;
    Append(m, Cylinder(radius, to - from, 12, Axis::X, kSteel), Place({(from + to) * 0.5f, 0, 0}));
    // Covers 0.05 to 0.08 in from the outer end, matching the flange of AxleTubeAlongZ, so both
    // ends of the axle look alike. `to` must be greater than `from`.
    Append(m, Cylinder(radius + 0.02f, 0.03f, 12, Axis::X, kCast), Place({to - 0.065f, 0, 0}));
    return m;
  });
}

MeshPtr Differential(float size, float stub, bool noseForward, bool throughDrive) {
  MeshKey key("differential");
  key.Add(size).Add(stub).Add(noseForward ? 1 : 0).Add(throughDrive ? 1 : 0);
  return SharedMesh(key.str(), [&] {
    Mesh m;
    // The sign puts the nose on one side in z and the cover on the other.
    const float nose = noseForward ? 1.0f : -1.0f;
    Append(m, MeshBuilder::Sphere(size, 5, 8, kCast), Place({0, 0, 0}, {0, 0, 0}, {0.9f, 1.0f, 0.85f}));
    Append(m, Cylinder(size * 0.85f, 0.04f, 14, Axis::Z, kSteel), Place({0, 0, -nose * size * 0.8f}));      // cover
    Append(m, Cylinder(size * 0.35f, size * 0.9f, 10, Axis::Z, kCast), Place({0, 0, nose * size * 1.1f}));  // nose
    // The second output leaves through the cover: with size 0.2 it spans 0.12 to 0.28 from the
    // centre, past the cover's outer face at 0.18.
    if (throughDrive)
      Append(m, Cylinder(size * 0.3f, size * 0.8f, 10, Axis::Z, kCast), Place({0, 0, -nose * size * 1.0f}));
    Append(m, Cylinder(0.042f, 2.0f * stub, 10, Axis::X, kSteel));  // the stubs the axle tubes slide on
    return m;
  });
}

MeshPtr TransferCase() {
  return SharedMesh("transfer case", [] {
    Mesh m;
    Append(m, Box({0.22f, 0.24f, 0.3f}, kCast));
    // Each output spans 0.13 to 0.21 along z, sunk 2 cm into the case, whose end is at 0.15.
    Append(m, Cylinder(0.06f, 0.08f, 10, Axis::Z, kCast), Place({0, -0.04f, 0.17f}));
    Append(m, Cylinder(0.06f, 0.08f, 10, Axis::Z, kCast), Place({0, -0.04f, -0.17f}));
    Append(m, Box({0.5f, 0.03f, 0.12f}, kSteel), Place({0, 0.13f, 0}));  // its crossmember
    return m;
  });
}

MeshPtr SteeringBox() {
  return SharedMesh("steering box", [] {
    Mesh m;
    Append(m, Box({0.1f, 0.12f, 0.16f}, kCast));
    Append(m, Cylinder(0.035f, 0.06f, 10, Axis::Y, kCast), Place({0, 0.08f, 0}));
    return m;
  });
}

MeshPtr PitmanArm(float length) {
  return SharedMesh(MeshKey("pitman arm").Add(length).str(), [&] {
    Mesh m;
    // The pivot stays at the origin, so turning the part swings the ball at its tip through an
    // arc.
    Append(m, Box({length, 0.04f, 0.04f}, kSteel), Place({-length * 0.5f, 0, 0}));
    Append(m, MeshBuilder::Sphere(0.03f, 4, 8, kCast), Place({-length, 0, 0}));
    return m;
  });
}

MeshPtr ColumnShaft(float length) {
  return SharedMesh(MeshKey("column shaft").Add(length).str(), [&] {
    Mesh m;
    BarZ(m, 0.0f, length, 0.016f, kChrome, 8);
    // Shifted by 0.01, it reaches x = 0.035 on one side but only -0.015 on the other, against a
    // shaft radius of 0.016.
    Append(m, Box({0.05f, 0.014f, 0.05f}, kCast), Place({0.01f, 0, length * 0.5f}));  // a flat, to see it turn
    Append(m, MeshBuilder::Sphere(0.028f, 4, 8, kCast));
    return m;
  });
}

MeshPtr SteeringWheel(float radius, float column) {
  return SharedMesh(MeshKey("steering wheel").Add(radius).Add(column).str(), [&] {
    Mesh m;
    // The torus lies in xz; stood up it lies in xy, facing the driver along -z.
    Append(m, MeshBuilder::Torus(radius, 0.018f, 16, 5, kRubber), Place({0, 0, 0}, {90, 0, 0}));
    // Each spoke is centred half a radius out and turned to its own angle, so it runs from the hub
    // to the rim. At 90 degrees with radius 0.2 the centre is (0, 0.1), and the spoke points
    // straight up.
    for (float a : {90.0f, 210.0f, 330.0f}) {
      const float r = glm::radians(a);
      Append(m, Box({radius, 0.02f, 0.012f}, kCast),
             Place({std::cos(r) * radius * 0.5f, std::sin(r) * radius * 0.5f, 0.01f}, {0, 0, a}));
    }
    BarZ(m, -0.01f, 0.05f, 0.045f, kCast, 12);  // the hub
    // Begins where the hub ends, so `column` must exceed 0.05.
    BarZ(m, 0.05f, column, 0.022f, kSteel, 8);  // the upper column
    return m;
  });
}

}  // namespace ml::rig
