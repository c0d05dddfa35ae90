/*
 * Turns meshes into compact vertex and index buffers and keeps them by mesh id. Get compares
 * versions and calls Upload when the stored copy is absent or stale; Upload packs the vertices,
 * fills the buffers and records the layout through BindMeshLayout, which other vertex arrays can
 * use too. PackedVertex ties the two together, so a change to its fields must be matched in both.
 * Entries hold their mesh weakly, and Sweep drops those whose mesh has died.
 */
#include "engine/render/gpu_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ml::render {
namespace {

// 32 bytes a vertex instead of 64 as plain floats: the normal as three signed 10-bit parts, the
// colour and the layer weights as four bytes each, all read back as floats by the shaders. The ground alone is tens of
// thousands of vertices, and a software renderer keeps every buffer in main memory.
struct PackedVertex {
  float position[3];
  std::uint32_t normal;  // x, y, z in 10 bits each (signed, normalised), 2 spare bits
  std::uint8_t colour[4];
  float uv[2];
  std::uint8_t layers[4];
};
// 12 + 4 + 4 + 8 + 4 bytes, with no padding; this size is also the stride given to GL.
static_assert(sizeof(PackedVertex) == 32);

// Each part becomes -511..511 and is masked to ten bits, so a negative's sign bits cannot spill
// into its neighbour. For example -1 becomes -511, stored as 0x201, and (0, -1, 0) packs to
// 0x80400.
std::uint32_t PackNormal(const glm::vec3& n) {
  auto part = [](float v) {
    int q = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(q) & 0x3FFu;
  };
  return part(n.x) | (part(n.y) << 10) | (part(n.z) << 20);
}

// The largest index a 16-bit index list holds.
constexpr std::uint32_t kShortIndex = 65535;

// Clamps before scaling, so out-of-range input cannot wrap: 1.2 gives 255, and 0.5 gives 127.5,
// rounded to 128.
std::uint8_t PackUnit(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [id, gpu] : meshes_) Free(gpu);
}

// The pointer refers into meshes_. It survives later insertions, but not the removal of its entry
// by Sweep or by a broken new version of the mesh.
const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  // An uploaded mesh whose CPU arrays were let go (the terrain) is still drawn from its buffers.
  if (auto found = meshes_.find(mesh->id()); found != meshes_.end() && found->second.version == mesh->version())
    return found->second.indexCount > 0 ? &found->second : nullptr;
  if (mesh->empty()) return nullptr;
  auto [it, isNew] = meshes_.try_emplace(mesh->id());
  GpuMesh& gpu = it->second;
  if (isNew || gpu.version != mesh->version()) {
    // Upload reads a normal for every position without checking, so a broken mesh is turned away
    // first. Its older buffers go too, rather than being drawn out of date.
    if (!mesh->Valid()) {
      Free(gpu);
      meshes_.erase(it);
      return nullptr;
    }
    gpu.source = mesh;
    Upload(*mesh, gpu);
  }
  return gpu.indexCount > 0 ? &gpu : nullptr;
}

void GpuMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  std::vector<PackedVertex> data(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    PackedVertex& v = data[i];
    const glm::vec3& p = mesh.positions[i];
    // Missing optional arrays get defaults: white, zero uv and zero weights. An array that is
    // present needs an entry for every position.
    glm::vec4 c = mesh.colours.empty() ? glm::vec4(1.0f) : mesh.colours[i];  // colours are 0..1
    glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal = PackNormal(mesh.normals[i]);
    v.colour[0] = PackUnit(c.r), v.colour[1] = PackUnit(c.g), v.colour[2] = PackUnit(c.b), v.colour[3] = PackUnit(c.a);
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    glm::vec4 w = mesh.layerWeights.empty() ? glm::vec4(0.0f) : mesh.layerWeights[i];
    v.layers[0] = PackUnit(w.x), v.layers[1] = PackUnit(w.y), v.layers[2] = PackUnit(w.z), v.layers[3] = PackUnit(w.w);
  }
  // Names are made once; a changed mesh refills the same buffers.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  // Bound before the index buffer, because that binding is stored in whichever vertex array is
  // current.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(PackedVertex)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  // The emptiness test comes first, as there is no largest element to read in an empty list. A top
  // index of 65535 still fits; 65536 switches the whole list to 32 bits.
  const bool fits = mesh.indices.empty() || *std::max_element(mesh.indices.begin(), mesh.indices.end()) <= kShortIndex;
  gpu.indexType = fits ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  if (fits) {
    const std::vector<std::uint16_t> shortIndices(mesh.indices.begin(), mesh.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(std::uint16_t)),
                 shortIndices.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  }
  BindMeshLayout(gpu);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  gpu.version = mesh.version();
  ++uploads_;
}

void BindMeshLayout(const GpuMesh& gpu, std::uint32_t firstVertex) {
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  const GLsizei stride = sizeof(PackedVertex);
  // Moving the start is what lets short indices reach far vertices: with firstVertex 1000 the
  // attributes begin at byte 32000, so index 0 reads vertex 1000.
  const std::uintptr_t start = static_cast<std::uintptr_t>(firstVertex) * stride;
  auto attrib = [&](GLuint slot, int count, GLenum type, bool normalised, std::size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, count, type, normalised ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(start + static_cast<std::uintptr_t>(offset)));
  };
  attrib(kPosition, 3, GL_FLOAT, false, offsetof(PackedVertex, position));
  // GL accepts this packed type only with four components; the fourth is the two spare bits, left
  // at zero.
  attrib(kNormal, 4, GL_INT_2_10_10_10_REV, true, offsetof(PackedVertex, normal));
  attrib(kColour, 4, GL_UNSIGNED_BYTE, true, offsetof(PackedVertex, colour));
  attrib(kUv, 2, GL_FLOAT, false, offsetof(PackedVertex, uv));
  attrib(kLayers, 4, GL_UNSIGNED_BYTE, true, offsetof(PackedVertex, layers));
}

// Resetting the entry clears its names, so it can be freed again or uploaded anew.
void GpuMeshCache::Free(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  gpu = GpuMesh{};
}

void GpuMeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // GpuMesh does not delete its GL objects itself, so Free has to run before the erase.
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ml::render
