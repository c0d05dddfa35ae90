// The scattered copies of meshes (trees, bushes, grass tufts, boulders): each ScatteredMeshes
// has its copies sorted into square patches of the map, uploaded once into a buffer of its own;
// a frame draws each patch in view and within the fade distance with one instanced call, taking
// the quality level's share of its copies (they are stored shuffled, so any share is an even
// thinning) and shrinking the far ones into the ground in the vertex shader. A patch whose
// nearest copy stands beyond the scatter's `farFrom` draws its plainer `farMesh`, when it has one:
// far plants are most of the copies in view and the vertex work runs on one thread.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/lit_shading.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"

namespace ml::render {

class VegetationRenderer {
 public:
  explicit VegetationRenderer(GpuMeshCache& meshes) : meshes_(meshes) {}
  VegetationRenderer(const VegetationRenderer&) = delete;
  VegetationRenderer& operator=(const VegetationRenderer&) = delete;
  ~VegetationRenderer();

  // Uploads the copies of the scatters on show and lets go of every other's.
  void Prepare(const std::vector<const ScatteredMeshes*>& shown);
  // Draws every scatter; the lit pass has begun (LitShading::Begin); `time` sways the plants.
  void Draw(const std::vector<ScatteredMeshes*>& scatters, const CameraView& view, LitShading& lit, float time,
            SceneStats& stats);

  // Metres per side of a patch.
  static constexpr float kPatchSize = 48.0f;

 private:
  struct Patch {
    GLint first = 0;
    GLsizei count = 0;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
  };
  struct Entry {
    std::uint64_t version = 0;
    std::uint64_t meshId = 0, meshVersion = 0;
    std::uint64_t farId = 0, farVersion = 0;  // 0: no far form
    GLuint vao = 0, buffer = 0;
    GLuint farVao = 0;  // the far form's vertices with the same copies
    std::vector<Patch> patches;
  };
  Entry& EntryFor(const ScatteredMeshes& scatter, const GpuMesh& gpu, const GpuMesh* far);
  // The far form's buffers of `scatter`, or nullptr when it has none.
  const GpuMesh* FarMesh(const ScatteredMeshes& scatter);
  static void Free(Entry& e);

  GpuMeshCache& meshes_;
  std::unordered_map<const ScatteredMeshes*, Entry> entries_;
  std::vector<std::pair<float, const Patch*>> inView_;  // reused every frame
};

}  // namespace ml::render
