// Vertex and index buffers of the meshes on the GPU. A mesh is uploaded the first time it is
// drawn or prepared and again only when its version changes; buffers of meshes that no longer
// exist are freed by Sweep().
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl.h"
#include "platform/mesh.h"

namespace ml::render {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // 16-bit indices when every index fits: a mesh of at most 65536 vertices, or a ground whose
  // pieces count from a base vertex each. A software renderer keeps index buffers in main memory.
  GLenum indexType = GL_UNSIGNED_INT;
  // Where index `first` of the buffer starts, for a draw of part of it.
  const void* IndexOffset(std::uint32_t first) const {
    const std::uintptr_t size = indexType == GL_UNSIGNED_SHORT ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * size);
  }
  std::uint64_t version = 0;
  std::weak_ptr<Mesh> source;
};

class GpuMeshCache {
 public:
  GpuMeshCache() = default;
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;
  ~GpuMeshCache();

  // The buffers for `mesh`, uploading it when new or changed; nullptr for an empty or broken mesh.
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  // Frees the buffers of meshes that are gone.
  void Sweep();
  std::size_t size() const { return meshes_.size(); }
  std::size_t uploads() const { return uploads_; }

 private:
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Free(GpuMesh& gpu);
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;  // by Mesh::id()
  std::size_t uploads_ = 0;
};

// Vertex attribute slots shared by every 3D shader; the placed copies of ScatteredMeshes add two.
enum VertexSlot : GLuint { kPosition = 0, kNormal = 1, kColour = 2, kUv = 3, kLayers = 4, kPlace = 5, kTurn = 6 };

// Points the bound vertex array's mesh slots at `gpu`'s buffers, as the cache's own arrays do
// (for a vertex array that adds more, such as the placed copies), with index 0 naming vertex
// `firstVertex` (a ground's band, whose indices count from there).
void BindMeshLayout(const GpuMesh& gpu, std::uint32_t firstVertex = 0);

}  // namespace ml::render
