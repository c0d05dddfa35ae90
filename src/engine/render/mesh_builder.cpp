// Primitive shapes for meshes built by code. Every face is wound counter-clockwise seen from
// outside; the quad and triangle helpers check the winding against the face normal, so a shape
// written with its corners in either order still faces outwards.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/mesh.h"

namespace ml::MeshBuilder {
namespace {

constexpr float kPi = 3.14159265358979f;

// Grows the four arrays together so that one index serves them all, and returns that index. The
// position is pushed first and not read again, which matters to Tube: it passes a reference into
// this same array, and the push may move the array's storage.
std::uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec4& c, const glm::vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.colours.push_back(c);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Only the sign of the dot product counts, so `outward` can be any rough direction of any length.
// For corners (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0); with an outward of (0,1,0)
// the last two are swapped. Both the positions and `outward` must be known before the call.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
  glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad a-b-c-d (in order around its edge) with one normal.
void AddQuad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const glm::vec3& normal, const glm::vec4& colour) {
  // The four vertices belong to this quad alone, which keeps its edges hard. The two triangles
  // share the diagonal from a to c, so the corners must run around the edge, not across it.
  std::uint32_t i0 = AddVertex(m, a, normal, colour, {0, 0});
  std::uint32_t i1 = AddVertex(m, b, normal, colour, {1, 0});
  std::uint32_t i2 = AddVertex(m, c, normal, colour, {1, 1});
  std::uint32_t i3 = AddVertex(m, d, normal, colour, {0, 1});
  AddTriangle(m, i0, i1, i2, normal);
  AddTriangle(m, i0, i2, i3, normal);
}

// The normal follows the order of the corners and nothing here checks that it faces outwards;
// Wedge does that itself afterwards. The corners must not lie on one line, as the cross product
// would then have no direction to normalise.
void AddFlatTriangle(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour) {
  glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  std::uint32_t i0 = AddVertex(m, a, n, colour, {0, 0});
  std::uint32_t i1 = AddVertex(m, b, n, colour, {1, 0});
  std::uint32_t i2 = AddVertex(m, c, n, colour, {0.5f, 1});
  m.indices.insert(m.indices.end(), {i0, i1, i2});
}

// Rotation that takes +Y onto the axis.
glm::mat4 AxisFromY(Axis axis) {
  // A turn of -90 degrees about Z takes (0,1,0) to (1,0,0), and +90 degrees about X takes it to
  // (0,0,1). Both are pure rotations, so the winding is unaffected.
  switch (axis) {
    case Axis::X: return glm::rotate(glm::mat4(1.0f), -kPi / 2, glm::vec3(0, 0, 1));
    case Axis::Z: return glm::rotate(glm::mat4(1.0f), kPi / 2, glm::vec3(1, 0, 0));
    case Axis::Y: break;
  }
  return glm::mat4(1.0f);
}

}  // namespace

// Gives 24 vertices and 36 indices: corners are repeated per face because each face needs its own
// normal.
Mesh Box(const glm::vec3& size, const glm::vec4& colour) {
  Mesh m;
  glm::vec3 h = size * 0.5f;
  // For each axis, the two faces with their four corners around the edge.
  for (int axis = 0; axis < 3; ++axis) {
    // The other two axes follow in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x).
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = s;
      glm::vec3 corner[4];
      // Both faces of an axis use the same corner order, which winds one of them the wrong way;
      // AddTriangle turns that one round.
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        corner[k][axis] = s * h[axis];
        corner[k][u] = us[k] * h[u];
        corner[k][v] = vs[k] * h[v];
      }
      AddQuad(m, corner[0], corner[1], corner[2], corner[3], n, colour);
    }
  }
  return m;
}

// Built standing on Y around the origin and turned at the end if another axis is asked for. With 8
// segments the side has 18 vertices and each cap 9, which makes 36.
Mesh Cylinder(float radius, float height, int segments, Axis axis, const glm::vec4& colour) {
  segments = std::max(segments, 3);
  Mesh m;
  float hy = height * 0.5f;
  // Side: a ring of vertex pairs with smooth normals (one extra pair closes the uv seam).
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    glm::vec3 n(std::cos(a), 0, std::sin(a));
    float u = static_cast<float>(i) / segments;
    AddVertex(m, n * radius + glm::vec3(0, -hy, 0), n, colour, {u, 0});
    AddVertex(m, n * radius + glm::vec3(0, hy, 0), n, colour, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    // Each step of the ring added a bottom and a top vertex, so even indices are at the bottom and
    // the next pair is 2 further on.
    std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    // The sum of the two edge normals points out through the middle of the panel, which is enough
    // for AddTriangle's sign test.
    glm::vec3 out = m.normals[b0] + m.normals[b1];
    AddTriangle(m, b0, b1, t1, out);
    AddTriangle(m, b0, t1, t0, out);
  }
  // Caps: fans around a centre vertex.
  for (float s : {-1.0f, 1.0f}) {
    glm::vec3 n(0, s, 0);
    // The caps get rim vertices of their own, since the side's vertices carry normals that point
    // sideways.
    std::uint32_t centre = AddVertex(m, {0, s * hy, 0}, n, colour, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
      float a = 2 * kPi * i / segments;
      glm::vec2 c(std::cos(a), std::sin(a));
      AddVertex(m, {c.x * radius, s * hy, c.y * radius}, n, colour, c * 0.5f + 0.5f);
    }
    // The caps have no repeated closing vertex, so the modulo brings the last triangle back to the
    // first rim vertex.
    for (int i = 0; i < segments; ++i) AddTriangle(m, centre, first + i, first + (i + 1) % segments, n);
  }
  if (axis != Axis::Y) {
    Mesh turned;
    // Append turns the normals along with the positions.
    Append(turned, m, AxisFromY(axis));
    return turned;
  }
  return m;
}

// Rows run from the top pole to the bottom one, with the first column repeated at the end so that
// u can reach 1. The normal is the unit direction from the centre, and the position is that times
// the radius.
Mesh Sphere(float radius, int rings, int segments, const glm::vec4& colour) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * r / rings;  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      float theta = 2 * kPi * s / segments;
      glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      AddVertex(m, n * radius, n, colour, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
    }
  }
  int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // The corners are a and b on this row, with c and d below them on the next.
      std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
      glm::vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
      // At the top row a and b are the same point, and at the bottom row c and d are, so the
      // triangle that would have no area is left out. That leaves 2 * segments * (rings - 1)
      // triangles.
      if (r != 0) AddTriangle(m, a, b, d, out);
      if (r != rings - 1) AddTriangle(m, a, d, c, out);
    }
  }
  return m;
}

// The ramp rises from the bottom edge at -Z to full height at +Z. Its five faces share no
// vertices, so each keeps a flat normal.
Mesh Wedge(const glm::vec3& size, const glm::vec4& colour) {
  Mesh m;
  glm::vec3 h = size * 0.5f;
  glm::vec3 b0(-h.x, -h.y, -h.z), b1(h.x, -h.y, -h.z), b2(h.x, -h.y, h.z), b3(-h.x, -h.y, h.z);
  glm::vec3 t2(h.x, h.y, h.z), t3(-h.x, h.y, h.z);
  AddQuad(m, b0, b1, b2, b3, {0, -1, 0}, colour);  // bottom
  AddQuad(m, b3, b2, t2, t3, {0, 0, 1}, colour);   // the tall back face at +Z
  // The slope runs along (0, size.y, size.z), and (0, size.z, -size.y) is at right angles to it,
  // pointing up and towards -Z. A height of 1 and a depth of 2 give (0, 2, -1) before normalising.
  glm::vec3 slope = glm::normalize(glm::vec3(0, size.z, -size.y));
  AddQuad(m, b0, b1, t2, t3, slope, colour);  // the driving surface
  AddFlatTriangle(m, b0, t3, b3, colour);     // the two side triangles
  AddFlatTriangle(m, b1, b2, t2, colour);
  // Side triangles were written in a fixed order; make sure they face outwards.
  for (std::size_t i = m.indices.size() - 6; i < m.indices.size(); i += 3) {
    std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // All three corners of a side triangle have the same x, so the sign of one tells which side it
    // is on.
    float side = m.positions[a].x;
    if (n.x * side < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
    glm::vec3 fixedN = glm::vec3(side > 0 ? 1.0f : -1.0f, 0, 0);
    // The normals are replaced as well, because AddFlatTriangle took them from the order before
    // the swap. No other face uses these vertices.
    m.normals[a] = m.normals[b] = m.normals[c] = fixedN;
  }
  return m;
}

Mesh Cone(float radius, float height, int segments, const glm::vec4& colour) {
  segments = std::max(segments, 3);
  Mesh m;
  float hy = height * 0.5f;
  // The angle by which the side's normal tilts up from the horizontal. With radius 3 and height 4
  // the normal is 0.8 outwards and 0.6 up, at right angles to a side that goes 3 in and 4 up.
  float slant = std::atan2(radius, height);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments, am = (a0 + a1) * 0.5f;
    auto rim = [&](float a) { return glm::vec3(std::cos(a) * radius, -hy, std::sin(a) * radius); };
    auto normal = [&](float a) {
      return glm::normalize(glm::vec3(std::cos(a) * std::cos(slant), std::sin(slant), std::sin(a) * std::cos(slant)));
    };
    std::uint32_t p0 = AddVertex(m, rim(a0), normal(a0), colour, {0, 0});
    std::uint32_t p1 = AddVertex(m, rim(a1), normal(a1), colour, {1, 0});
    // Each segment has its own tip vertex, with the normal of its middle angle, because a single
    // shared tip could not suit every direction. The rim normals match between neighbours, so the
    // side still looks round.
    std::uint32_t tip = AddVertex(m, {0, hy, 0}, normal(am), colour, {0.5f, 1});
    AddTriangle(m, p0, p1, tip, normal(am));
  }
  glm::vec3 down(0, -1, 0);
  // The base repeats the rim with normals facing down, as the side's rim vertices carry sloping
  // ones.
  std::uint32_t centre = AddVertex(m, {0, -hy, 0}, down, colour, {0.5f, 0.5f});
  std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * i / segments;
    AddVertex(m, {std::cos(a) * radius, -hy, std::sin(a) * radius}, down, colour, {0, 0});
  }
  for (int i = 0; i < segments; ++i) AddTriangle(m, centre, first + i, first + (i + 1) % segments, down);
  return m;
}

// A grid in the XZ plane at y = 0, centred on the origin; `size.y` is its extent along Z. With 2
// subdivisions it has 9 vertices and 8 triangles.
Mesh Plane(const glm::vec2& size, int subdivisions, const glm::vec4& colour) {
  subdivisions = std::max(subdivisions, 1);
  Mesh m;
  int row = subdivisions + 1;
  glm::vec3 up(0, 1, 0);
  for (int j = 0; j <= subdivisions; ++j) {
    for (int i = 0; i <= subdivisions; ++i) {
      float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
      AddVertex(m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, up, colour, {u, v});
    }
  }
  for (int j = 0; j < subdivisions; ++j) {
    for (int i = 0; i < subdivisions; ++i) {
      // The grid is stored row by row, so adding `row` moves one step along Z and adding 1 moves
      // one step along X.
      std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      AddTriangle(m, a, b, d, up);
      AddTriangle(m, a, d, c, up);
    }
  }
  return m;
}

// Lies flat around the Y axis: `radius` reaches the middle of the tube and `tube` is the tube's
// own radius. The first vertices are repeated at the end in both directions, so that the uvs run
// from 0 to 1 without jumping back.
Mesh Torus(float radius, float tube, int segments, int sides, const glm::vec4& colour) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  Mesh m;
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    glm::vec3 ring(std::cos(a), 0, std::sin(a));
    for (int k = 0; k <= sides; ++k) {
      float b = 2 * kPi * k / sides;
      // The tube's circle lies in the plane of `ring` and up, two unit directions at right angles,
      // so the normal already has length 1.
      glm::vec3 n = ring * std::cos(b) + glm::vec3(0, std::sin(b), 0);
      AddVertex(m, ring * radius + n * tube, n, colour,
                {static_cast<float>(i) / segments, static_cast<float>(k) / sides});
    }
  }
  int row = sides + 1;
  for (int i = 0; i < segments; ++i) {
    for (int k = 0; k < sides; ++k) {
      std::uint32_t a = i * row + k, b = a + 1, c = a + row, d = c + 1;
      // Two opposite corners are enough to find the outward side of the cell.
      glm::vec3 out = m.normals[a] + m.normals[d];
      AddTriangle(m, a, b, d, out);
      AddTriangle(m, a, d, c, out);
    }
  }
  return m;
}

// Spins a profile of (radius, height) points around Y. Each pair of points makes a separate band
// with its own vertices, so the edges between bands are hard. The profile's direction decides what
// is outside: going up from (1,0) to (1,2) gives the normal (1,0), away from the axis, while the
// same points in reverse would face inwards. Fewer than two points give an empty mesh.
Mesh Lathe(const std::vector<glm::vec2>& profile, int segments, Axis axis, const glm::vec4& colour) {
  segments = std::max(segments, 3);
  Mesh m;
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    const glm::vec2 p0 = profile[i], p1 = profile[i + 1], d = p1 - p0;
    // A repeated point makes a band of no length, which has no normal, so it is skipped.
    if (glm::dot(d, d) < 1e-14f) continue;
    // The outside is on the right of the walk: (d.y, -d.x) in (radius, height).
    const glm::vec2 n2 = glm::normalize(glm::vec2(d.y, -d.x));
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int k = 0; k <= segments; ++k) {
      const float a = 2 * kPi * k / segments;
      const glm::vec3 ring(std::cos(a), 0, std::sin(a));
      const glm::vec3 n = ring * n2.x + glm::vec3(0, n2.y, 0);
      const float u = static_cast<float>(k) / segments;
      AddVertex(m, ring * p0.x + glm::vec3(0, p0.y, 0), n, colour, {u, 0});
      AddVertex(m, ring * p1.x + glm::vec3(0, p1.y, 0), n, colour, {u, 1});
    }
    for (int k = 0; k < segments; ++k) {
      // Vertices alternate between the band's start (a) and its end (b), and the next step round
      // the ring is 2 further on.
      const std::uint32_t a0 = first + 2 * k, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
      const glm::vec3 out = m.normals[a0] + m.normals[a1];
      // A band that starts or ends on the axis is a fan: skip its zero-area half.
      if (p0.x > 1e-6f) AddTriangle(m, a0, a1, b1, out);
      // When the end lies on the axis, b0 and b1 are one point, so only the other triangle has any
      // area.
      if (p1.x > 1e-6f) AddTriangle(m, a0, b1, b0, out);
    }
  }
  if (axis != Axis::Y) {
    Mesh turned;
    Append(turned, m, AxisFromY(axis));
    return turned;
  }
  return m;
}

// Sweeps a ring of `sides` vertices along the path and closes both ends. A path of fewer than two
// points gives an empty mesh.
Mesh Tube(const std::vector<glm::vec3>& path, float radius, int sides, const glm::vec4& colour) {
  sides = std::max(sides, 3);
  Mesh m;
  const std::size_t n = path.size();
  if (n < 2) return m;
  std::vector<glm::vec3> tangents(n);
  for (std::size_t i = 0; i < n; ++i) {
    // An inner point takes the direction from its neighbour before to its neighbour after, so the
    // ring there sits midway through the bend; the end points use their one segment.
    glm::vec3 t = path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0];
    // Where the two neighbours coincide there is no direction, so the previous tangent is reused,
    // or +Z at the very start.
    tangents[i] = glm::length(t) > 1e-9f ? glm::normalize(t) : (i > 0 ? tangents[i - 1] : glm::vec3(0, 0, 1));
  }
  // The first ring's side is any direction across the path; each next ring keeps it as nearly as
  // the path's turn allows (projected onto its own plane), so the rings do not twist.
  glm::vec3 side = std::abs(tangents[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 s = side - tangents[i] * glm::dot(side, tangents[i]);
    // If the path turns to run along the old side, the projection vanishes and the old side is
    // kept instead of normalising zero.
    side = glm::length(s) > 1e-6f ? glm::normalize(s) : side;
    const glm::vec3 other = glm::cross(tangents[i], side);
    for (int k = 0; k < sides; ++k) {
      const float a = 2 * kPi * k / sides;
      const glm::vec3 dir = side * std::cos(a) + other * std::sin(a);
      // Along the tube v counts path points, not length, so a texture stretches where the points
      // lie further apart.
      AddVertex(m, path[i] + dir * radius, dir, colour, {static_cast<float>(k) / sides, static_cast<float>(i)});
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < sides; ++k) {
      const auto a = static_cast<std::uint32_t>(i * sides + k);
      // A ring has no repeated closing vertex, so the last side wraps to the first: with 6 sides,
      // k = 5 joins vertex 5 to vertex 0 of the same ring.
      const auto b = static_cast<std::uint32_t>(i * sides + (k + 1) % sides);
      const auto c = a + static_cast<std::uint32_t>(sides), d = b + static_cast<std::uint32_t>(sides);
      const glm::vec3 out = m.normals[a] + m.normals[d];
      AddTriangle(m, a, b, d, out);
      AddTriangle(m, a, d, c, out);
    }
  // Flat caps at both ends.
  for (std::size_t end : {std::size_t{0}, n - 1}) {
    // The first tangent points into the tube and the last points out of it, hence the one minus
    // sign.
    const glm::vec3 normal = end == 0 ? -tangents[0] : tangents[n - 1];
    const std::uint32_t centre = AddVertex(m, path[end], normal, colour, {0.5f, 0.5f});
    const auto ring = static_cast<std::uint32_t>(m.positions.size());
    // `end * sides` is the first vertex of that end's ring, because the rings were added first, in
    // path order. The positions are copied so that the cap can have flat normals.
    for (int k = 0; k < sides; ++k) AddVertex(m, m.positions[end * sides + k], normal, colour, {0.0f, 0.0f});
    for (int k = 0; k < sides; ++k)
      AddTriangle(m, centre, ring + k, ring + static_cast<std::uint32_t>((k + 1) % sides), normal);
  }
  return m;
}

// Stretches a closed outline across X, with profile x becoming Z and profile y staying Y. The half
// width changes linearly with height: from 1 at y = 0 to 0.5 at y = 2, it is 0.75 at y = 1. Fewer
// than three points enclose nothing and give an empty mesh.
Mesh Prism(const std::vector<glm::vec2>& profile, float halfWidthBottom, float halfWidthTop, const glm::vec4& colour) {
  Mesh m;
  const std::size_t n = profile.size();
  if (n < 3) return m;
  float lo = profile[0].y, hi = profile[0].y;
  for (const glm::vec2& p : profile) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  auto halfWidth = [&](float y) {
    // An outline with no height has no range to divide by, so the bottom width is used.
    const float t = hi > lo ? (y - lo) / (hi - lo) : 0.0f;
    return halfWidthBottom + (halfWidthTop - halfWidthBottom) * t;
  };
  std::vector<glm::vec3> left(n), right(n);
  glm::vec3 centre(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 p = profile[i];
    left[i] = {-halfWidth(p.y), p.y, p.x};
    right[i] = {halfWidth(p.y), p.y, p.x};
    centre += (left[i] + right[i]) * 0.5f;
  }
  centre /= static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The last point joins back to the first, so the outline should not repeat its first point at
    // the end.
    const std::size_t j = (i + 1) % n;
    glm::vec3 normal = glm::cross(left[j] - left[i], right[i] - left[i]);
    if (glm::length(normal) < 1e-9f) continue;  // two profile points in one place
    normal = glm::normalize(normal);
    // Outwards is taken to be away from the average of all the points. That lets the outline run
    // either way round, but relies on each face looking away from that centre, as it does for a
    // convex outline.
    if (glm::dot(normal, (left[i] + right[j]) * 0.5f - centre) < 0.0f) normal = -normal;
    AddQuad(m, left[i], left[j], right[j], right[i], normal, colour);
  }
  for (const std::vector<glm::vec3>* cap : {&left, &right}) {
    glm::vec3 normal(0.0f), mid(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
      // Summed around a closed outline, these cross products give a vector along the cap's normal,
      // whatever the origin and even if some neighbouring corners lie on one line.
      normal += glm::cross((*cap)[i], (*cap)[(i + 1) % n]);
      mid += (*cap)[i];
    }
    mid /= static_cast<float>(n);
    normal = glm::normalize(normal);
    if (glm::dot(normal, mid - centre) < 0.0f) normal = -normal;
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (const glm::vec3& p : *cap) AddVertex(m, p, normal, colour, {p.z, p.y});
    // The cap is a fan from its first corner, n - 2 triangles in all, which fits a convex outline.
    for (std::uint32_t i = 1; i + 1 < n; ++i) AddTriangle(m, first, first + i, first + i + 1, normal);
  }
  return m;
}

// Adds a transformed copy of `part` to the end of `into`. Normals, colours and uvs that `part`
// lacks are filled in, so that these arrays grow in step with the positions. The two must be
// different meshes, because the loops run to the size of `part` while `into` grows.
void Append(Mesh& into, const Mesh& part, const glm::mat4& transform, std::optional<glm::vec4> colour) {
  // Taken before anything is pushed: it is the offset that makes the part's indices point at its
  // own vertices in the joined mesh.
  auto base = static_cast<std::uint32_t>(into.positions.size());
  // Normals need the inverse transpose to stay at right angles to a surface under uneven scale.
  // With a scale of (2,1,1), the normal direction (1,1,0) becomes (0.5,1,0), which is then brought
  // back to length 1.
  glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
  // A mirroring placement turns the winding inside out; flip the triangles back.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(glm::vec3(transform * glm::vec4(part.positions[i], 1.0f)));
    glm::vec3 n = i < part.normals.size() ? normalMatrix * part.normals[i] : glm::vec3(0, 1, 0);
    float len = glm::length(n);
    into.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    // A given colour replaces the part's own; otherwise the vertex keeps its colour, or is white
    // if it has none.
    glm::vec4 c = colour ? *colour : (i < part.colours.size() ? part.colours[i] : kWhite);
    into.colours.push_back(c);
    into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : glm::vec2(0.0f));
  }
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    std::uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    into.indices.insert(into.indices.end(), {base + a, base + b, base + c});
  }
  into.MarkChanged();
}

// Parts are joined in list order: after a Box of 24 vertices, index 0 of the next part becomes 24.
// An empty list gives an empty mesh.
Mesh Merge(const std::vector<Part>& parts) {
  Mesh m;
  for (const Part& p : parts) Append(m, p.mesh, p.transform, p.colour);
  return m;
}

glm::mat4 Place(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
  // Euler order as the transforms use it: roll (z), then pitch (x), then yaw (y).
  glm::quat q = glm::quat(glm::radians(glm::vec3(0, eulerDegrees.y, 0))) *
                glm::quat(glm::radians(glm::vec3(eulerDegrees.x, 0, 0))) *
                glm::quat(glm::radians(glm::vec3(0, 0, eulerDegrees.z)));
  // Read from the right: scale, then rotate, then move. With position (5,0,0), a yaw of 90 degrees
  // and a scale of 2, the point (0,0,1) goes to (0,0,2), then (2,0,0), then (7,0,0).
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), scale);
}

}  // namespace ml::MeshBuilder
