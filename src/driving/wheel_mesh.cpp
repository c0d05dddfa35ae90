#include "driving/wheel_mesh.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/mesh_cache.h"

namespace ml {

namespace {

using MeshBuilder::Axis;

constexpr glm::vec4 kRubber{0.05f, 0.05f, 0.055f, 1.0f};
constexpr glm::vec4 kTread{0.075f, 0.072f, 0.07f, 1.0f};
constexpr glm::vec4 kRimShadow{0.12f, 0.12f, 0.13f, 1.0f};  // inside the barrel, behind the spokes
constexpr glm::vec4 kNut{0.8f, 0.8f, 0.82f, 1.0f};

constexpr float kRadius = kWheelRadiusUnit;
constexpr float kHalfWidth = kWheelWidthUnit * 0.5f;
constexpr float kRimRadius = kRadius * 0.62f;
constexpr float kTreadBase = kRadius - 0.03f;  // the carcass under the blocks
constexpr int kPitches = 12;                   // tread knobs around, per row

constexpr float kPi = 3.14159265f;

// A part turned `angle` radians about the wheel's axle and placed at `radius` from it.
glm::mat4 AroundAxle(float angle, float radius, float z, float tilt = 0.0f) {
  const glm::quat q = glm::angleAxis(angle, glm::vec3(0, 0, 1)) * glm::angleAxis(tilt, glm::vec3(1, 0, 0));
  return glm::translate(glm::mat4(1.0f), {std::cos(angle) * radius, std::sin(angle) * radius, z}) * glm::mat4_cast(q);
}

// A knob (a tread block, a wheel nut): a box on its -x face, with its eight corners shared and
// their normals blended, so a wheel's sixty of them stay cheap to draw. At a knob's size the
// rounded shading reads as worn rubber.
Mesh Knob(const glm::vec3& size, const glm::vec4& colour) {
  Mesh m;
  const glm::vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    m.positions.push_back(corner);
    // The bottom corners lean outwards only: the face they would share is never drawn.
    glm::vec3 n = corner / h;
    if (n.x < 0.0f) n.x = 0.0f;
    m.normals.push_back(glm::normalize(n));
    m.colours.push_back(colour);
  }
  // Outer face (+x) and the four sides; corners are numbered x + 2y + 4z.
  m.indices = {1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  return m;
}

void Tyre(Mesh& m) {
  const float hw = kHalfWidth, b = kTreadBase, rim = kRimRadius;
  // Inner sidewall out, over the crown, outer sidewall back in to the rim; the walls bulge a little.
  MeshBuilder::Append(m, MeshBuilder::Lathe({{rim, -hw + 0.01f},
                                             {b - 0.03f, -hw - 0.012f},
                                             {b, -hw + 0.03f},
                                             {b, hw - 0.03f},
                                             {b - 0.03f, hw + 0.012f},
                                             {rim, hw - 0.01f}},
                                            18, Axis::Z, kRubber));
  // Two staggered rows of knobs set at a slant, each hanging over its shoulder onto the sidewall.
  const glm::vec3 block{0.036f, 0.11f, 0.09f};  // radial, around, across
  const float centre = b + block.x * 0.5f - 0.006f;
  const float across = hw - block.z * 0.5f + 0.02f;
  const Mesh knob = Knob(block, kTread);
  for (int i = 0; i < kPitches; ++i) {
    const float step = 2.0f * kPi / kPitches;
    MeshBuilder::Append(m, knob, AroundAxle(i * step, centre, -across, 0.22f));
    MeshBuilder::Append(m, knob, AroundAxle((i + 0.5f) * step, centre, across, -0.22f));
  }
}

void Rim(Mesh& m, const VehicleSpec& s) {
  const float hw = kHalfWidth, rim = kRimRadius;
  const glm::vec4 metal = s.rim;
  // The lip: its outer edge and its face.
  MeshBuilder::Append(
      m, MeshBuilder::Lathe({{rim + 0.012f, hw - 0.012f}, {rim + 0.012f, hw + 0.004f}, {rim - 0.022f, hw + 0.004f}}, 18,
                            Axis::Z, metal));
  // The barrel seen through the spokes, and the plate behind that keeps the far side from showing.
  MeshBuilder::Append(
      m, MeshBuilder::Lathe({{rim - 0.005f, hw - 0.02f}, {rim - 0.005f, -hw + 0.012f}}, 14, Axis::Z, kRimShadow));
  MeshBuilder::Append(m, MeshBuilder::Lathe({{rim, -hw + 0.012f}, {0.0f, -hw + 0.012f}}, 10, Axis::Z, kRimShadow));
  const float face = hw - 0.028f;
  if (s.rimSpokes > 0) {
    const float inner = 0.06f, length = rim - 0.02f - inner;
    const Mesh spoke = MeshBuilder::Box({length, 0.05f, 0.026f}, metal);
    for (int i = 0; i < s.rimSpokes; ++i)
      MeshBuilder::Append(m, spoke, AroundAxle(2.0f * kPi * i / s.rimSpokes, inner + length * 0.5f, face));
  } else {
    // A steel wheel: a solid face with round holes.
    MeshBuilder::Append(m, MeshBuilder::Lathe({{rim - 0.02f, face}, {0.07f, face}}, 18, Axis::Z, metal));
    const Mesh hole = MeshBuilder::Lathe({{0.034f, 0.0f}, {0.0f, 0.0f}}, 8, Axis::Z, kRimShadow);
    for (int i = 0; i < 6; ++i) MeshBuilder::Append(m, hole, AroundAxle(2.0f * kPi * i / 6, 0.16f, face + 0.003f));
  }
  // Hub and its nuts.
  const glm::vec4 hub = glm::vec4(glm::vec3(metal) * 0.6f, 1.0f);
  MeshBuilder::Append(
      m, MeshBuilder::Lathe({{0.075f, face - 0.015f}, {0.075f, hw}, {0.0f, hw + 0.012f}}, 12, Axis::Z, hub));
  const Mesh nut = Knob({0.02f, 0.02f, 0.02f}, kNut);
  for (int i = 0; i < 5; ++i)
    MeshBuilder::Append(m, nut,
                        AroundAxle(2.0f * kPi * i / 5, 0.05f, hw + 0.006f) *
                            glm::mat4_cast(glm::angleAxis(-kPi * 0.5f, glm::vec3(0, 1, 0))));
}

}  // namespace

MeshPtr WheelMesh(const VehicleSpec& setup) {
  const std::string key = MeshKey("wheel").Add(setup.rimSpokes).Add(setup.rim).str();
  return SharedMesh(key, [&] {
    Mesh m;
    Tyre(m);
    Rim(m, setup);
    return m;
  });
}

}  // namespace ml
