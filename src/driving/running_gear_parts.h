// The meshes of the running gear's parts, each in its part's own space as the rig moves it: parts
// that point at another part (absorbers, arms, shaft halves, tie rods) run along their +z from
// their origin; spinning joints and hubs turn about their z. Sizes in metres; every mesh comes from
// the shared cache (mesh_cache.h), so the four absorbers of a vehicle are one mesh.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/mesh.h"

namespace ml::rig {

// Colours of the parts that are not the vehicle's own.
inline constexpr glm::vec4 kSteel{0.24f, 0.24f, 0.25f, 1.0f};   // frame, axles, arms: dark, but not lost in the shade
inline constexpr glm::vec4 kCast{0.42f, 0.42f, 0.43f, 1.0f};    // housings, knuckles, joints
inline constexpr glm::vec4 kChrome{0.78f, 0.79f, 0.8f, 1.0f};   // piston rods, shafts
inline constexpr glm::vec4 kRubber{0.07f, 0.07f, 0.07f, 1.0f};  // bushes, boots, the grip

// A shock absorber's upper half (the body, with its top eye) and lower half (the piston rod and
// its eye), `length` long along +z.
MeshPtr AbsorberBody(float length, const glm::vec4& colour);
MeshPtr AbsorberRod(float length);
// A coil spring: a real helix of `turns` turns, SuspensionOffroadCar::kSpringLength long along +z.
MeshPtr CoilSpring(float radius, float wire, int turns, const glm::vec4& colour);
// A suspension arm's frame half (a box section) and axle half (a round tube), each with its bush.
MeshPtr ArmFrameEnd(float length);
MeshPtr ArmAxleEnd(float length);
// Half a tie rod or drag link along +z; the thin half slides inside the thick one.
MeshPtr RodHalf(float length, float radius);
// Half a propeller shaft along +z, with a balance weight so the spin shows.
MeshPtr ShaftHalf(float length, float radius);
// A universal joint with its flange, turning about z.
MeshPtr UniversalJoint(float size);
// The brake disc and hub flange on a wheel's spinning hub (about z).
MeshPtr BrakeDisc(float radius);
// The inner joint of a front half shaft, ribbed so its turning shows (about z).
MeshPtr InnerJoint();
// A steering knuckle: the king-pin boss with its steering arms reaching `tieRodArm` (towards the
// tie rod) and, when not zero, `dragLinkArm` (towards the drag link), in the knuckle's space.
MeshPtr Knuckle(const glm::vec3& tieRodArm, const glm::vec3& dragLinkArm);
// An axle tube along +z (from the axle's end towards its middle), `length` long.
MeshPtr AxleTubeAlongZ(float length, float radius);
// The same along +x starting at `from` (the right half, seen from the middle).
MeshPtr AxleTubeAlongX(float from, float to, float radius);
// The differential with its pinion nose (towards +z or -z) and stubs `stub` long on each side (x).
MeshPtr Differential(float size, float stub, bool noseForward, bool throughDrive);
// The transfer case with its two outputs along z.
MeshPtr TransferCase();
// The steering box, the pitman arm (pointing -x, `length` long) and the lower column shaft (along
// +z, `length` long, with a flat so its turning shows).
MeshPtr SteeringBox();
MeshPtr PitmanArm(float length);
MeshPtr ColumnShaft(float length);
// The steering wheel: a rim in its xy plane with spokes and hub, and the upper column reaching
// `column` along +z.
MeshPtr SteeringWheel(float radius, float column);

}  // namespace ml::rig
