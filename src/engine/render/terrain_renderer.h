// The ground: each terrain's mesh (built from its heightfield and kept on the GPU only), cut into
// pieces that are culled against the view and drawn nearest first at the coarsest level of detail
// that stays within a pixel or so, with the terrain's detail texture (or the renderer's grain).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/lit_shading.h"
#include "engine/render/scene_stats.h"
#include "engine/render/terrain_mesh.h"
#include "platform/terrain.h"

namespace ml::render {

class TerrainRenderer {
 public:
  TerrainRenderer(GpuMeshCache& meshes, GpuTextures& textures) : meshes_(meshes), textures_(textures) {}
  TerrainRenderer(const TerrainRenderer&) = delete;
  TerrainRenderer& operator=(const TerrainRenderer&) = delete;
  ~TerrainRenderer();

  // Makes the grain texture.
  void Init();
  // Builds and uploads the ground on show and lets go of every other terrain's.
  void Prepare(const std::vector<const Terrain*>& shown);
  // Draws every terrain with the lit program; the pass has begun (LitShading::Begin).
  void Draw(const std::vector<Terrain*>& terrains, const CameraView& view, LitShading& lit, SceneStats& stats);
  // The fractal noise a ground without a detail texture of its own shows as its grain.
  GLuint grainTexture() const { return grain_; }

 private:
  // A terrain's mesh, rebuilt when its data, its colours or the detail level changes.
  // Vertex layouts of a ground's bands past the first (kTerrainBandVertices), freed with the
  // last entry that shares them.
  struct BandArrays {
    std::vector<GLuint> vaos;  // band 1, 2, ...
    ~BandArrays();
  };
  struct Entry {
    const HeightfieldData* data = nullptr;
    int step = 0;
    glm::vec4 signature{0.0f};
    const GroundPaint* paint = nullptr;
    std::shared_ptr<Mesh> mesh;
    std::vector<TerrainChunk> chunks;
    std::shared_ptr<BandArrays> bands;
  };
  struct ChunkDraw {
    float distance;  // metres from the camera to the piece's bounding sphere (its level of detail)
    float order;     // metres from the camera to the piece's box (the order pieces are drawn in)
    const TerrainChunk* chunk;
    glm::vec3 centre;
    float radius;
  };
  Entry& EntryFor(const Terrain& terrain);
  static std::shared_ptr<BandArrays> MakeBandArrays(const GpuMesh& gpu, const std::vector<TerrainChunk>& chunks);
  void DrawOne(Terrain& terrain, const CameraView& view, LitShading& lit, SceneStats& stats);

  GpuMeshCache& meshes_;
  GpuTextures& textures_;
  std::unordered_map<const Terrain*, Entry> entries_;
  std::vector<ChunkDraw> chunkDraws_;  // reused every frame
  GLuint grain_ = 0;
};

}  // namespace ml::render
