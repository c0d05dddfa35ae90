/*
 * Builds the pieces of a vehicle body from simple meshes, sized by the layout and spec taken at
 * construction, and appends them to the lists `paint`, `glass` and `lamps`. Positions are in the
 * vehicle's frame: +x right, +z ahead, y 0 at the wheel hubs. The pieces read the layout, not each
 * other's output, so a style may call them in different orders. Calls add and do not replace, so a
 * piece called twice is there twice. `spare` is the exception: it holds one place, and the last
 * call wins.
 */
#include "driving/body_kit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace ml {

namespace {

using MeshBuilder::Axis;
using MeshBuilder::Box;
using MeshBuilder::Cylinder;
using MeshBuilder::Part;
using MeshBuilder::Place;
using MeshBuilder::Prism;
using MeshBuilder::Tube;

constexpr float kPi = 3.14159265f;
constexpr glm::vec4 kLens{1.0f, 1.0f, 1.0f, 1.0f};  // lit lamps take their colour from their material
constexpr glm::vec4 kTailLens{0.45f, 0.04f, 0.03f, 1.0f};
constexpr glm::vec4 kHook{0.85f, 0.1f, 0.05f, 1.0f};
constexpr glm::vec4 kCamper{0.86f, 0.83f, 0.75f, 1.0f};
constexpr glm::vec4 kSeat{0.16f, 0.15f, 0.14f, 1.0f};

// A flat quad facing away from `inside`.
void Quad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          const glm::vec3& inside, const glm::vec4& colour) {
  // The normal comes from the first three corners, so the four should lie in one plane and run
  // round the edge in order. Collinear or coinciding corners give a near-zero cross product, and
  // the quad is dropped before normalising would divide by that length.
  glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::length(n) < 1e-10f) return;
  n = glm::normalize(n);
  // `inside` is any point on the body's inner side. If the normal points towards it, both the
  // normal and the triangle order are reversed, so callers may list corners in either direction.
  const bool flip = glm::dot(n, (a + c) * 0.5f - inside) < 0.0f;
  if (flip) n = -n;
  // Each quad gets four vertices of its own, which keeps the edges between neighbouring faces
  // hard.
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colours.push_back(colour);
  }
  if (flip)
    m.indices.insert(m.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
  else
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// A wheel arch: a curved band over the wheel at (y 0, z zc) from the angle a0 to a1 (0 = ahead,
// pi = behind), between the radii rIn and rOut, from x0 out to x1.
Mesh Arch(float zc, float rIn, float rOut, float a0, float a1, float x0, float x1, const glm::vec4& colour) {
  Mesh m;
  // With the angles Flares passes (0.16 pi to 0.84 pi) each of the nine segments spans about 13.6
  // degrees.
  const int segments = 9;
  const float xm = (x0 + x1) * 0.5f, rm = (rIn + rOut) * 0.5f;
  auto at = [&](float a, float r, float x) { return glm::vec3(x, std::sin(a) * r, zc + std::cos(a) * r); };
  for (int i = 0; i < segments; ++i) {
    const float p = a0 + (a1 - a0) * i / segments, q = a0 + (a1 - a0) * (i + 1) / segments;
    // The reference point is the middle of this one segment's cross-section. A single point for
    // the whole arch, such as the hub, would lie below the underside and turn those faces the
    // wrong way.
    const glm::vec3 inside = at((p + q) * 0.5f, rm, xm);
    Quad(m, at(p, rOut, x0), at(q, rOut, x0), at(q, rOut, x1), at(p, rOut, x1), inside, colour);  // top
    Quad(m, at(p, rIn, x0), at(q, rIn, x0), at(q, rIn, x1), at(p, rIn, x1), inside, colour);      // under
    Quad(m, at(p, rIn, x1), at(q, rIn, x1), at(q, rOut, x1), at(p, rOut, x1), inside, colour);    // outer side
    Quad(m, at(p, rIn, x0), at(q, rIn, x0), at(q, rOut, x0), at(p, rOut, x0), inside, colour);    // inner side
  }
  // Closes the two open ends. The reference point sits 0.05 radians into the band from the end in
  // question, so each cap faces out along the curve; this expects a0 < a1.
  for (float a : {a0, a1}) {
    const glm::vec3 inside = at(a + (a == a0 ? 0.05f : -0.05f), rm, xm);
    Quad(m, at(a, rIn, x0), at(a, rOut, x0), at(a, rOut, x1), at(a, rIn, x1), inside, colour);
  }
  return m;
}

// A round rail through the given points.
Mesh Rail(std::initializer_list<glm::vec3> points, float radius, const glm::vec4& colour) {
  return Tube(std::vector<glm::vec3>(points), radius, 8, colour);
}

}  // namespace

// `s` refers to the caller's spec, which must outlive the kit. `l` is worked out once here, so
// later changes to the spec would not move the layout.
BodyKit::BodyKit(const VehicleSpec& setup) : s(setup), l(BodyLayoutFor(setup)) {}

glm::vec4 BodyKit::dark() const { return {0.07f, 0.07f, 0.075f, 1.0f}; }
glm::vec4 BodyKit::canvas() const { return {0.14f, 0.14f, 0.13f, 1.0f}; }

// Goes to the paint list only; pieces of glass and glowing lamps are pushed onto their own lists
// directly.
void BodyKit::Add(const Mesh& mesh, const glm::vec3& at, const glm::vec4& colour, const glm::vec3& euler) {
  paint.push_back(Part{mesh, Place(at, euler), colour});
}

// The left part is a reflection in the plane x = 0, made with a scale of -1 on x. Such a
// reflection keeps turns about x and reverses those about y and z, so a part yawed by -25 on the
// right is yawed by +25 on the left.
void BodyKit::AddPair(const Mesh& mesh, const glm::vec3& atRight, const glm::vec4& colour, const glm::vec3& euler) {
  paint.push_back(Part{mesh, Place(atRight, euler), colour});
  paint.push_back(
      Part{mesh, Place({-atRight.x, atRight.y, atRight.z}, {euler.x, -euler.y, -euler.z}, {-1, 1, 1}), colour});
}

void BodyKit::Shell(float zBack, float zFront, float topBack, float topFront, float noseRun, float tailRun) {
  const float bottom = l.fenderLine;
  // Keeps both tops at least 0.08 above the lower edge, so a low window line cannot flatten the
  // profile or turn it inside out.
  topFront = std::max(topFront, bottom + 0.08f);
  topBack = std::max(topBack, bottom + 0.08f);
  // The chamfer takes at most 40% of the front's height: a front 0.5 high gets the full 0.12, one
  // 0.2 high gets 0.08. The profile then runs from the lower rear corner forward, up the nose and
  // back over the top. `tailRun` is used both along and down, which makes the rear edge a 45
  // degree cut.
  const float chamfer = std::min(0.12f, (topFront - bottom) * 0.4f);
  Add(Prism({{zBack, bottom},
             {zFront, bottom},
             {zFront, topFront - chamfer},
             {zFront - noseRun, topFront},
             {zBack + tailRun, topBack},
             {zBack, topBack - tailRun}},
            l.halfWidth, l.halfWidth - 0.025f),
      {0, 0, 0}, s.paint);
}

void BodyKit::Tub(float zBack, float zFront, float top) {
  // A tub with no real height above the floor is left out, which also avoids a box of negative
  // height.
  if (top <= l.floor + 0.01f) return;
  Add(Box({l.tubHalf * 2.0f, top - l.floor, zFront - zBack}), {0, (l.floor + top) * 0.5f, (zBack + zFront) * 0.5f},
      s.paint);
}

void BodyKit::Greenhouse(bool softTop) {
  // The glass ends 0.07 below the roof's top, and the roof panel fills that gap. `tumble` is how
  // far each side leans in by the top; glass, roof and pillars share it so that they stay in line.
  const float roofGlass = GlassRoof(), tumble = Tumble();
  glass.push_back(
      Part{Prism({{l.cabinRear, l.belt}, {l.screenFoot, l.belt}, {l.screenTop, roofGlass}, {l.rearTop, roofGlass}},
                 l.cabinHalf, l.cabinHalf - tumble),
           glm::mat4(1.0f), kLens});
  const glm::vec4 roofColour = softTop ? canvas() : s.paint;
  // The roof is slightly wider than the top of the glass and overhangs it by 0.02 at the front and
  // back of its lower edge.
  const float top = l.cabinHalf - tumble + 0.015f;
  Add(Prism({{l.rearTop - 0.02f, roofGlass},
             {l.screenTop + 0.02f, roofGlass},
             {l.screenTop, l.roof},
             {l.rearTop, l.roof}},
            top, top - 0.02f),
      {0, 0, 0}, roofColour);
  // Pillars: at the screen, behind the front doors (long cabins), at the back.
  auto pillar = [&](float zLow, float zHigh, float radius) {
    Mesh p =
        Rail({{l.cabinHalf + 0.005f, l.belt - 0.02f, zLow}, {l.cabinHalf - tumble + 0.005f, roofGlass + 0.03f, zHigh}},
             radius, roofColour);
    paint.push_back(Part{p, glm::mat4(1.0f), roofColour});
    paint.push_back(Part{p, Place({0, 0, 0}, {0, 0, 0}, {-1, 1, 1}), roofColour});
  };
  pillar(l.screenFoot, l.screenTop, 0.035f);
  pillar(l.cabinRear + 0.02f, l.rearTop, 0.045f);
  const float cabin = l.screenFoot - l.cabinRear;
  // A long cabin gets an upright middle pillar at half its length, but no more than 1.15 behind
  // the screen's foot: a cabin of 1.6 has it at 0.8, one of 2.6 at 1.15.
  if (cabin > 1.3f) {
    const float z = l.screenFoot - std::min(1.15f, cabin * 0.5f);
    pillar(z, z, 0.04f);
  }
  // The dashboard and the seats show through the glass.
  Add(Box({l.cabinHalf * 2.0f - 0.08f, 0.16f, 0.32f}), {0, l.belt - 0.06f, l.screenFoot - 0.22f}, dark());
  // The seats follow the driver's eye along z, so moving the eye moves both the cushions and the
  // backrests.
  const float seatZ = l.driverEye.z + 0.05f, seatX = l.cabinHalf * 0.45f;
  AddPair(Box({0.46f, 0.12f, 0.46f}), {seatX, l.belt - 0.34f, seatZ}, kSeat);
  AddPair(Box({0.46f, 0.58f, 0.1f}), {seatX, l.belt - 0.02f, seatZ - 0.26f}, kSeat, {-12, 0, 0});
}

void BodyKit::Windscreen() {
  // The pane is a slab 0.03 thick along z, leaning from the screen's foot to its top. Like
  // Greenhouse it brings its own dashboard and seats, so a style uses one or the other.
  const float roofGlass = GlassRoof();
  glass.push_back(Part{Prism({{l.screenFoot, l.belt},
                              {l.screenFoot + 0.03f, l.belt},
                              {l.screenTop + 0.03f, roofGlass},
                              {l.screenTop, roofGlass}},
                             l.cabinHalf - 0.04f, l.cabinHalf - 0.06f),
                       glm::mat4(1.0f), kLens});
  const float x = l.cabinHalf - 0.03f;
  // The frame runs up the left side, across and down the right. Its lower side stays open, where
  // the dashboard is.
  paint.push_back(Part{Rail({{-x, l.belt, l.screenFoot},
                             {-x, roofGlass, l.screenTop},
                             {x, roofGlass, l.screenTop},
                             {x, l.belt, l.screenFoot}},
                            0.03f, s.trim),
                       glm::mat4(1.0f), s.trim});
  Add(Box({l.cabinHalf * 2.0f - 0.1f, 0.16f, 0.3f}), {0, l.belt - 0.06f, l.screenFoot - 0.2f}, dark());
  const float seatZ = l.driverEye.z + 0.05f, seatX = l.cabinHalf * 0.45f;
  AddPair(Box({0.44f, 0.12f, 0.44f}), {seatX, l.belt - 0.3f, seatZ}, kSeat);
  AddPair(Box({0.44f, 0.6f, 0.1f}), {seatX, l.belt, seatZ - 0.25f}, kSeat, {-12, 0, 0});
}

void BodyKit::Bed(float zBack, float zFront, float wallTop) {
  // The bed's floor lies on the fender line, the same lower edge Shell uses, so cab and bed line
  // up. `wallTop` must be above it.
  const float bottom = l.fenderLine, length = zFront - zBack, mid = (zBack + zFront) * 0.5f;
  const float height = wallTop - bottom;
  Add(Box({l.halfWidth * 2.0f - 0.08f, 0.04f, length}), {0, bottom + 0.02f, mid}, s.trim);
  // Walls are inset by half their thickness, which puts their outer faces exactly on the half
  // width and on zFront and zBack.
  AddPair(Box({0.05f, height, length}), {l.halfWidth - 0.025f, bottom + height * 0.5f, mid}, s.paint);
  Add(Box({l.halfWidth * 2.0f, height, 0.05f}), {0, bottom + height * 0.5f, zFront - 0.025f}, s.paint);
  Add(Box({l.halfWidth * 2.0f, height, 0.05f}), {0, bottom + height * 0.5f, zBack + 0.025f}, s.paint);
  AddPair(Box({0.07f, 0.03f, length}), {l.halfWidth - 0.03f, wallTop + 0.015f, mid}, s.trim);
}

void BodyKit::CamperBox(float zBack, float zFront, float bottom, float top) {
  const float length = zFront - zBack, mid = (zBack + zFront) * 0.5f, height = top - bottom;
  Add(Prism({{zBack, bottom},
             {zFront, bottom},
             {zFront, top - 0.06f},
             {zFront - 0.06f, top},
             {zBack + 0.06f, top},
             {zBack, top - 0.06f}},
            l.halfWidth, l.halfWidth - 0.02f),
      {0, 0, 0}, kCamper);
  // Windows on both sides, a door at the back, a hatch on the roof.
  for (float z : {zFront - length * 0.28f, zBack + length * 0.3f}) {
    const Mesh pane = Box({0.02f, height * 0.26f, length * 0.2f});
    // At 0.02 thick and centred 0.005 outside the wall, the pane stands out by 0.015 and is not
    // hidden in the wall's surface.
    glass.push_back(Part{pane, Place({l.halfWidth + 0.005f, bottom + height * 0.62f, z}), kLens});
    glass.push_back(Part{pane, Place({-l.halfWidth - 0.005f, bottom + height * 0.62f, z}), kLens});
  }
  Add(Box({0.62f, height * 0.72f, 0.02f}), {0.25f, bottom + height * 0.42f, zBack - 0.008f}, s.trim);
  Add(Box({0.7f, 0.08f, 0.6f}), {0, top + 0.04f, mid}, s.trim);
}

void BodyKit::Flares(float proud, float depth) {
  // Over the tyre only, ending above the hub: the wheel well beside it stays open, so the
  // springs and shock absorbers show from behind.
  const float rIn = std::max(s.wheelRadius + 0.05f, l.fenderLine + 0.02f - depth);
  const float x0 = s.track * 0.5f - s.wheelWidth * 0.5f - 0.03f, x1 = s.track * 0.5f + s.wheelWidth * 0.5f + proud;
  for (int axle = 0; axle < AxleCount(s); ++axle) {
    const Mesh arch = Arch(AxleZ(s, axle), rIn, rIn + depth, 0.16f * kPi, 0.84f * kPi, x0, x1, s.trim);
    // The arch mesh already carries the trim colour in its vertices, so the part gives none.
    paint.push_back(Part{arch, glm::mat4(1.0f), std::nullopt});
    paint.push_back(Part{arch, Place({0, 0, 0}, {0, 0, 0}, {-1, 1, 1}), std::nullopt});
  }
}

void BodyKit::Doors(int count) {
  const float top = l.belt - 0.03f, bottom = l.fenderLine + 0.03f, height = top - bottom;
  // Too little side between the fender line and the window line leaves no room for a door, so none
  // is drawn.
  if (height < 0.1f) return;
  const float x = l.halfWidth - 0.01f;
  // Doors share the cabin's length but are at most 1.0 long: two doors in a cabin of 1.8 are 0.9
  // each. The max keeps a count of 0 from dividing by zero.
  const float length = std::min(1.0f, (l.screenFoot - l.cabinRear) / static_cast<float>(std::max(count, 1)));
  float z = l.screenFoot - 0.04f;
  const Mesh seam = Box({0.012f, height, 0.012f});
  for (int i = 0; i < count; ++i) {
    AddPair(seam, {x, bottom + height * 0.5f, z}, dark());
    AddPair(Box({0.025f, 0.025f, 0.12f}), {x + 0.008f, top - 0.1f, z - length + 0.12f}, s.trim);  // the handle
    // The next door starts at this one's rear seam, so neighbouring doors have that seam in
    // common.
    z -= length;
    AddPair(seam, {x, bottom + height * 0.5f, z}, dark());
  }
}

void BodyKit::FrontBumper(bool winch) {
  const float z = l.front + 0.09f, y = l.floor - 0.02f, half = l.halfWidth * 0.95f;
  Add(Box({half * 1.4f, 0.17f, 0.16f}), {0, y, z}, s.trim);
  // The angled ends overlap the middle beam, which reaches 0.7 of `half`; before turning, they
  // start at about 0.665.
  AddPair(Box({half * 0.35f, 0.15f, 0.14f}), {half * 0.84f, y + 0.02f, z - 0.05f}, s.trim, {0, -25, 0});
  AddPair(Box({0.05f, 0.08f, 0.08f}), {half * 0.5f, y - 0.02f, z + 0.1f}, kHook);
  if (winch) {
    Add(Box({0.46f, 0.13f, 0.13f}), {0, y + 0.02f, z + 0.12f}, dark());
    Add(Cylinder(0.05f, 0.3f, 10, Axis::X, kHook), {0, y + 0.02f, z + 0.19f}, kHook);
  }
}

void BodyKit::RearBumper() {
  // No wider than the tub, so the rear wheels and springs show behind it.
  const float z = l.back - 0.08f, y = l.floor - 0.01f;
  Add(Box({l.tubHalf * 2.0f + 0.2f, 0.15f, 0.14f}), {0, y, z}, s.trim);
  Add(Box({0.08f, 0.08f, 0.2f}), {0, y - 0.05f, z - 0.12f}, dark());
}

void BodyKit::Grille(bool slots, float width, float top, float bottom) {
  const float z = l.front + 0.006f, height = top - bottom, y = (top + bottom) * 0.5f;
  Add(Box({width, height, 0.02f}), {0, y, z}, dark());
  if (slots) {
    // Seven bars in the body's colour, an eighth of the width apart, leave dark slots between
    // them. For a width of 0.8 they stand at 0, 0.1, 0.2 and 0.3 to either side.
    for (int i = -3; i <= 3; ++i) Add(Box({0.035f, height * 0.9f, 0.03f}), {i * width / 8.0f, y, z + 0.01f}, s.paint);
  } else {
    for (int i = 0; i < 4; ++i)
      Add(Box({width * 0.96f, 0.025f, 0.03f}), {0, bottom + height * (i + 0.5f) / 4.0f, z + 0.01f}, s.trim);
  }
}

// `size` is the radius of a round lamp but the height of a rectangular one, which is 2.2 times as
// wide. The lens is set 0.012 ahead of its trim surround, so it is not buried in it.
void BodyKit::Headlamps(bool round, float x, float y, float size) {
  const float z = l.front + 0.01f;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 at{side * x, y, z};
    if (round) {
      Add(Cylinder(size + 0.025f, 0.03f, 14, Axis::Z), at, s.trim);
      lamps.push_back(Part{Cylinder(size, 0.03f, 14, Axis::Z), Place(at + glm::vec3(0, 0, 0.012f)), kLens});
    } else {
      Add(Box({size * 2.2f + 0.04f, size + 0.04f, 0.03f}), at, s.trim);
      lamps.push_back(Part{Box({size * 2.2f, size, 0.03f}), Place(at + glm::vec3(0, 0, 0.012f)), kLens});
    }
  }
}

void BodyKit::TailLamps(float x, float y) {
  // Reads `tailLampSize` now, so a style that wants another size must set it before this call.
  AddPair(Box(tailLampSize), {x, y, l.back - 0.012f}, kTailLens);
  // The stored centre is 0.03 behind the body. With the default depth the painted lens ends at
  // 0.027, so lights laid here sit just behind its surface.
  tailLamps.push_back({x, y, l.back - 0.03f});
}

void BodyKit::Mirrors() {
  // The arm below runs from 0.01 inside the cabin's side out to the middle of the mirror.
  const glm::vec3 at{l.cabinHalf + 0.13f, l.belt + 0.1f, l.screenFoot - 0.12f};
  AddPair(Box({0.14f, 0.03f, 0.03f}), at - glm::vec3(0.07f, 0.04f, 0), s.trim);
  AddPair(Box({0.05f, 0.15f, 0.1f}), at, s.trim);
}

void BodyKit::RoofRack() {
  const float x = l.cabinHalf - Tumble() - 0.06f, y = l.roof + 0.1f;
  const float z0 = l.rearTop + 0.08f, z1 = l.screenTop - 0.12f;
  const glm::vec4 c = s.trim;
  // The first point is repeated at the end to close the rail into a loop. The posts are 0.1 tall
  // and fill the space between the roof and the rail.
  paint.push_back(
      Part{Rail({{-x, y, z0}, {-x, y, z1}, {x, y, z1}, {x, y, z0}, {-x, y, z0}}, 0.022f, c), glm::mat4(1.0f), c});
  for (float z : {z0, z1, (z0 + z1) * 0.5f}) {
    AddPair(Box({0.04f, 0.1f, 0.04f}), {x, l.roof + 0.05f, z}, c);
    Add(Box({x * 2.0f, 0.025f, 0.04f}), {0, y, z}, c);
  }
  Add(Box({0.5f, 0.22f, 0.35f}), {-x * 0.45f, y + 0.12f, z0 + 0.3f}, {0.25f, 0.3f, 0.18f, 1.0f});  // a jerrycan box
}

void BodyKit::LightBar(float z, float y) {
  const float width = l.cabinHalf * 1.5f;
  Add(Box({width, 0.09f, 0.09f}), {0, y, z}, s.trim);
  AddPair(Box({0.04f, 0.1f, 0.04f}), {width * 0.45f, y - 0.08f, z}, s.trim);
  // Six lamps a sixth of the width apart and a seventh wide leave narrow gaps. On a bar of 1.2 the
  // centres are at 0.1, 0.3 and 0.5 to either side.
  for (int i = 0; i < 6; ++i)
    lamps.push_back(Part{Box({width / 7.0f, 0.06f, 0.02f}), Place({(i - 2.5f) * width / 6.0f, y, z + 0.05f}), kLens});
}

void BodyKit::Snorkel() {
  const float x = l.halfWidth + 0.03f;
  const glm::vec3 low{x, l.fenderLine + 0.1f, l.screenFoot + 0.35f};
  const glm::vec3 knee{x, l.belt + 0.02f, l.screenFoot + 0.05f};
  // The top moves inward by the tumble, so the pipe leans with the screen pillar. It is on the
  // right side only.
  const glm::vec3 top{l.cabinHalf - Tumble() + 0.07f, l.roof + 0.05f, l.screenTop + 0.02f};
  paint.push_back(Part{Rail({low, knee, top}, 0.045f, dark()), glm::mat4(1.0f), dark()});
  Add(Box({0.12f, 0.1f, 0.16f}), top + glm::vec3(0, 0.05f, 0.04f), dark());
}

void BodyKit::RollBar(float z, float top) {
  const float x = l.cabinHalf - 0.08f, bottom = l.fenderLine + 0.04f;
  paint.push_back(
      Part{Rail({{-x, bottom, z}, {-x, top, z}, {x, top, z}, {x, bottom, z}}, 0.04f, s.trim), glm::mat4(1.0f), s.trim});
  Add(Box({x * 2.0f, 0.04f, 0.04f}), {0, l.belt + 0.05f, z}, s.trim);
}

void BodyKit::Cage() {
  // The tubes are laid through shared corner points, so their ends meet without separate joints.
  // Changing one of these values moves all the tubes that meet there.
  const float x = l.cabinHalf - 0.05f, top = l.roof - 0.03f, low = l.belt - 0.05f;
  const float front = l.screenTop, rear = l.cabinRear + 0.25f;
  const glm::vec4 c = s.trim;
  auto add = [&](std::initializer_list<glm::vec3> points) {
    paint.push_back(Part{Rail(points, 0.035f, c), glm::mat4(1.0f), c});
  };
  add({{-x, low, rear}, {-x, top, rear}, {x, top, rear}, {x, low, rear}});  // the main hoop
  for (float side : {-1.0f, 1.0f}) {
    add({{side * x, top, rear}, {side * x, top, front}, {side * x, low, l.screenFoot}});    // roof rail, A pillar
    add({{side * x, top, rear}, {side * x * 0.9f, l.fenderLine + 0.05f, l.back + 0.15f}});  // down to the tail
  }
  add({{-x, top, front}, {x, top, front}});
  add({{-x, top, rear}, {x, top, (rear + front) * 0.5f}});  // a diagonal brace
}

void BodyKit::Ladder(float x, float bottom, float top) {
  const float z = l.back - 0.04f;
  for (float dx : {-0.16f, 0.16f}) Add(Box({0.03f, top - bottom, 0.03f}), {x + dx, (top + bottom) * 0.5f, z}, s.trim);
  // Rungs start 0.1 above the bottom and repeat every 0.25 while below the top: from 0.7 to 1.75
  // they are at 0.8, 1.05, 1.3 and 1.55.
  for (float y = bottom + 0.1f; y < top; y += 0.25f) Add(Box({0.32f, 0.025f, 0.025f}), {x, y, z}, s.trim);
}

void BodyKit::SpareOnTail(float y) {
  // Half the wheel's width plus 0.03 keeps the tyre clear of the tail, and the half turn points
  // its outer face backwards. Only the place is recorded; the wheel's mesh is not added here.
  spare = {true, {0.0f, y, l.back - s.wheelWidth * 0.5f - 0.03f}, {0, 180, 0}};
  Add(Box({0.12f, 0.12f, 0.08f}), {0, y, l.back - 0.03f}, dark());  // its carrier
}

void BodyKit::SpareInBed(float z) { spare = {true, {0.0f, l.fenderLine + s.wheelRadius * 0.8f, z}, {-65, 0, 0}}; }

void BodyKit::SpareOnRoof() {
  // Lies flat with the outer face up. Its underside is 0.14 above the roof, just over the roof
  // rack's rail, whose upper edge is at 0.122.
  spare = {true, {0.0f, l.roof + 0.14f + s.wheelWidth * 0.5f, (l.rearTop + l.screenTop) * 0.5f - 0.25f}, {-90, 0, 0}};
}

void BodyKit::SkidPlate() {
  // The tilt raises the front edge by about 0.05. The plate reaches from roughly 0.1 to 0.8 ahead
  // of the first axle.
  Add(Box({l.tubHalf * 2.0f, 0.03f, 0.7f}), {0, l.floor - 0.16f, AxleZ(s, 0) + 0.45f}, dark(), {-8, 0, 0});
}

}  // namespace ml
