#include "engine/render/gpu_mesh_cache.h"

#include <vector>

namespace ml::render {
namespace {
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, colour 4, uv 2
}

GpuMeshCache::~GpuMeshCache() {
  for (auto& [id, gpu] : meshes_) Free(gpu);
}

const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  // An uploaded mesh whose CPU arrays were let go (the terrain) is still drawn from its buffers.
  if (auto found = meshes_.find(mesh->id()); found != meshes_.end() && found->second.version == mesh->version())
    return found->second.indexCount > 0 ? &found->second : nullptr;
  if (mesh->empty()) return nullptr;
  auto [it, isNew] = meshes_.try_emplace(mesh->id());
  GpuMesh& gpu = it->second;
  if (isNew || gpu.version != mesh->version()) {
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
  std::vector<float> data(mesh.positions.size() * kFloatsPerVertex);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    float* v = &data[i * kFloatsPerVertex];
    const glm::vec3& p = mesh.positions[i];
    const glm::vec3& n = mesh.normals[i];
    glm::vec4 c = mesh.colours.empty() ? glm::vec4(1.0f) : mesh.colours[i];
    glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i];
    v[0] = p.x; v[1] = p.y; v[2] = p.z;
    v[3] = n.x; v[4] = n.y; v[5] = n.z;
    v[6] = c.r; v[7] = c.g; v[8] = c.b; v[9] = c.a;
    v[10] = uv.x; v[11] = uv.y;
  }
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  auto attrib = [&](GLuint slot, int count, int offsetFloats) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, count, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsetFloats * sizeof(float))));
  };
  attrib(kPosition, 3, 0);
  attrib(kNormal, 3, 3);
  attrib(kColour, 4, 6);
  attrib(kUv, 2, 10);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  gpu.version = mesh.version();
  ++uploads_;
}

void GpuMeshCache::Free(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  gpu = GpuMesh{};
}

void GpuMeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ml::render
