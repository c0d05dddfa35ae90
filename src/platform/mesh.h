// Mudlark platform seam: meshes made by code.
//
// The game ships no model files: every vehicle body, rock, ramp and fence is put together from
// primitive shapes at scene-build time. What this header offers:
//  - `Mesh`: triangle lists with a position, normal and colour per vertex (uvs optional). The
//    renderer uploads a mesh once and again only when its `version()` changes, so code that edits
//    vertices (mesh deformation, the suspension rig) calls `MarkChanged()` afterwards.
//  - `MeshBuilder`: boxes, cylinders, spheres, wedges (ramps), cones, planes and grids, centred on
//    the origin, in metres; and `Append` to merge several parts (each with its own colour and
//    placement) into one mesh, which draws in one call.
//
// Conventions: Y up, X right, Z forward (left-handed); a triangle (a, b, c) faces the side that
// cross(b - a, c - a) points to; colours linear RGBA 0..1.
// Meshes are shared with `std::shared_ptr<Mesh>`; a mesh may be drawn by many renderers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ml {

// An axis-aligned box in the mesh's own space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  // Moves hand the arrays over without copying them; the mesh moved from is left empty and
  // marked changed, so a cache keyed by its id and version does not keep its old upload.
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  // Parallel arrays, one entry per vertex. `colours` and `uvs` may be empty (white / no texture).
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colours;
  std::vector<glm::vec2> uvs;
  // Optional, 0..1 each: how much of each of four surface layers a vertex shows (the ground's
  // detail patterns, see terrain.h). Empty for every other mesh.
  std::vector<glm::vec4> layerWeights;
  // Triangles, three indices each.
  std::vector<std::uint32_t> indices;

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool empty() const { return positions.empty() || indices.empty(); }

  // Smooth normals from the triangles (area weighted); shared vertices blend their faces.
  void RecalculateNormals();
  // Sets every vertex colour.
  void SetColour(const glm::vec4& colour);
  // Bounds of the positions (cached until the next MarkChanged).
  const Bounds& bounds() const;

  // Call after editing the arrays: the renderer re-uploads and the bounds are recomputed.
  void MarkChanged();
  std::uint64_t version() const { return version_; }
  // Unique for the life of the process (a copy gets its own), so caches can key by it.
  std::uint64_t id() const { return id_; }
  // A mesh whose arrays are inconsistent (index out of range, sizes differ) is not drawn.
  bool Valid() const;

 private:
  void ClearArrays() noexcept;

  std::uint64_t id_;
  std::uint64_t version_ = 1;
  mutable std::uint64_t boundsVersion_ = 0;
  mutable Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

namespace MeshBuilder {

enum class Axis { X, Y, Z };

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A box of `size` (full edge lengths), flat faces.
Mesh Box(const glm::vec3& size, const glm::vec4& colour = kWhite);
// A closed cylinder along `axis`, `height` long, centred on the origin.
Mesh Cylinder(float radius, float height, int segments = 16, Axis axis = Axis::Y, const glm::vec4& colour = kWhite);
// A UV sphere; `rings` latitude bands, `segments` longitude bands.
Mesh Sphere(float radius, int rings = 8, int segments = 16, const glm::vec4& colour = kWhite);
// A wedge (ramp) of `size`: the bottom is full, the top slopes from 0 at -Z up to size.y at +Z.
Mesh Wedge(const glm::vec3& size, const glm::vec4& colour = kWhite);
inline Mesh Ramp(const glm::vec3& size, const glm::vec4& colour = kWhite) { return Wedge(size, colour); }
// A cone along +Y: base of `radius` at -height/2, apex at +height/2.
Mesh Cone(float radius, float height, int segments = 16, const glm::vec4& colour = kWhite);
// A flat rectangle in the XZ plane facing +Y, `size` = (x, z), split into `subdivisions`²
// cells (a grid, for water and deformable sheets). Uvs run 0..1 across it.
Mesh Plane(const glm::vec2& size, int subdivisions = 1, const glm::vec4& colour = kWhite);
inline Mesh Grid(const glm::vec2& size, int subdivisions, const glm::vec4& colour = kWhite) {
  return Plane(size, subdivisions, colour);
}
// A torus in the XZ plane (tyres, steering wheels): ring `radius`, tube `tube` radius.
Mesh Torus(float radius, float tube, int segments = 16, int sides = 8, const glm::vec4& colour = kWhite);
// A solid of revolution about `axis` (tyres, rims, hubs, drums): `profile` is a line of
// (radius, height along the axis) points, walked with the outside on the right (going up the
// axis at a positive radius faces outwards). Each step of the profile is a band, smooth around
// the axis and with a crease where the profile turns. A point at radius 0 closes the solid there.
Mesh Lathe(const std::vector<glm::vec2>& profile, int segments = 16, Axis axis = Axis::Y,
           const glm::vec4& colour = kWhite);
// A round tube of `radius` along the points of `path` (springs, rods, roll cages), capped at both
// ends. Its rings keep their turn from point to point, so a coil does not twist.
Mesh Tube(const std::vector<glm::vec3>& path, float radius, int sides = 8, const glm::vec4& colour = kWhite);
// A side profile extruded across X (body panels): `profile` is a convex polygon of (z, y) points in
// either order, and the solid is `halfWidthBottom` wide on each side at the profile's lowest point,
// narrowing (or widening) evenly to `halfWidthTop` at its highest, as a cabin's sides lean in.
// Flat faces.
Mesh Prism(const std::vector<glm::vec2>& profile, float halfWidthBottom, float halfWidthTop,
           const glm::vec4& colour = kWhite);

// Adds `part` to `into`, moved by `transform`; with `colour` every added vertex takes it.
void Append(Mesh& into, const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f),
            std::optional<glm::vec4> colour = std::nullopt);
// One placed part for Merge.
struct Part {
  Mesh mesh;
  glm::mat4 transform{1.0f};
  std::optional<glm::vec4> colour;
};
Mesh Merge(const std::vector<Part>& parts);

// A placement matrix from a position, Euler angles in degrees (x pitch, y yaw, z roll) and scale.
glm::mat4 Place(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f),
                const glm::vec3& scale = glm::vec3(1.0f));

inline MeshPtr Share(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

}  // namespace MeshBuilder
}  // namespace ml
