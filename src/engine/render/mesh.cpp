// Mesh bookkeeping: ids, versions, bounds, normals, validity.
#include "platform/mesh.h"

#include <atomic>
#include <utility>

#include <glm/geometric.hpp>

namespace ml {
namespace {
// The counter is atomic, so meshes made on different threads still get different ids. Counting
// starts at 1, so 0 is not handed out.
std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// A copy is a mesh of its own with a new id, so anything cached under the source's id is not
// mistaken for it.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      colours(other.colours),
      uvs(other.uvs),
      layerWeights(other.layerWeights),
      indices(other.indices),
      id_(NextMeshId()) {}

// Assignment keeps this mesh's id and raises its version instead: it is the same mesh with new
// contents.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions = other.positions;
  normals = other.normals;
  colours = other.colours;
  uvs = other.uvs;
  layerWeights = other.layerWeights;
  indices = other.indices;
  MarkChanged();
  return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      colours(std::move(other.colours)),
      uvs(std::move(other.uvs)),
      layerWeights(std::move(other.layerWeights)),
      indices(std::move(other.indices)),
      id_(NextMeshId()) {
  // The source keeps its id but has lost its arrays, so its version must rise too, or its cached
  // bounds would still describe the old points.
  other.ClearArrays();
  other.MarkChanged();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this == &other) return *this;
  positions = std::move(other.positions);
  normals = std::move(other.normals);
  colours = std::move(other.colours);
  uvs = std::move(other.uvs);
  layerWeights = std::move(other.layerWeights);
  indices = std::move(other.indices);
  MarkChanged();
  other.ClearArrays();
  other.MarkChanged();
  return *this;
}

// A moved-from vector is valid but unspecified: make it plainly empty.
void Mesh::ClearArrays() noexcept {
  positions.clear();
  normals.clear();
  colours.clear();
  uvs.clear();
  layerWeights.clear();
  indices.clear();
}

// Code that writes the arrays directly has to call this afterwards, because bounds() compares
// versions and does not look at the arrays.
void Mesh::MarkChanged() { ++version_; }

// Sized by the positions, so those must be filled in first.
void Mesh::SetColour(const glm::vec4& colour) {
  colours.assign(positions.size(), colour);
  MarkChanged();
}

// Recomputed only when the version has moved since the last call. The method is const but writes
// the cached box, and an empty mesh gets a default Bounds.
const Bounds& Mesh::bounds() const {
  if (boundsVersion_ == version_) return bounds_;
  Bounds b;
  if (!positions.empty()) {
    b.min = b.max = positions.front();
    for (const glm::vec3& p : positions) {
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  bounds_ = b;
  boundsVersion_ = version_;
  return bounds_;
}

// Sums the face normals at each vertex and then normalises. Triangles with an index out of range
// and one or two leftover indices are passed over.
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the triangle's area: big faces weigh more.
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    float len = glm::length(n);
    // A vertex used by no triangle, or only by zero-area ones, has a sum near zero. It gets
    // straight up instead of a division by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  MarkChanged();
}

// Normals are required, one per position; colours, uvs and layer weights may be absent but not of
// another length. An empty mesh passes.
bool Mesh::Valid() const {
  std::size_t n = positions.size();
  if (normals.size() != n) return false;
  if (!colours.empty() && colours.size() != n) return false;
  if (!uvs.empty() && uvs.size() != n) return false;
  if (!layerWeights.empty() && layerWeights.size() != n) return false;
  if (indices.size() % 3 != 0) return false;
  for (std::uint32_t i : indices)
    if (i >= n) return false;
  return true;
}

}  // namespace ml
