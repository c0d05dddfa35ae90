// The 3D view: every enabled camera, lowest depth first, draws the sky, the terrain, the meshes,
// the water, the particles and the lamp glows into its viewport, with the sun's shadow map at
// High quality and multisampled anti-aliasing where the quality level asks for it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/lit_programs.h"
#include "engine/render/render_world.h"
#include "engine/render/shader_program.h"
#include "engine/render/terrain_mesh.h"

namespace ml {
class Runtime;
}

namespace ml::render {

struct SceneStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;
  int particles = 0;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Makes the generated textures and buffers. The programs wait for the first view with a world
  // to draw, so a start-up whose first screen has none (the splash) compiles no 3D shader.
  bool Init(std::string& error);
  // Uploads every mesh and picture of the scenes, including those on hidden objects, so that
  // showing an object later never stalls a frame.
  void Prepare(Runtime& runtime);
  // Draws the 3D view into the currently bound framebuffer of `width` x `height` pixels.
  void Render(const RenderWorld& world, int width, int height, float time);

  const SceneStats& stats() const { return stats_; }
  GpuTextures& textures() { return textures_; }
  GpuMeshCache& meshes() { return meshes_; }
  // Sampler objects for 3D (repeat) and UI (clamp) drawing.
  GLuint repeatSampler() const { return repeatSampler_; }
  GLuint clampSampler() const { return clampSampler_; }

 private:
  struct CameraView {
    glm::mat4 view, projection, viewProjection;
    glm::vec3 position, forward, right, up;
    float farClip;
    glm::vec4 planes[6];           // frustum, normals pointing inwards
    float pixelsPerRadian = 1.0f;  // viewport pixels per radian of view, vertically
  };
  CameraView MakeView(const Camera& camera) const;
  void RenderCamera(const RenderWorld& world, const Camera& camera, int width, int height, float time);
  void RenderShadowMap(const RenderWorld& world, const CameraView& view);
  void SetLitUniforms(const RenderWorld& world, const CameraView& view);
  void DrawOpaque(const RenderWorld& world, const CameraView& view);
  void DrawTerrain(Terrain& terrain, const CameraView& view);
  void DrawTransparent(const RenderWorld& world, const CameraView& view, float time);
  void DrawSky(const RenderWorld& world, const CameraView& view);
  void DrawWater(const RenderWorld& world, const CameraView& view, float time);
  void DrawParticles(const RenderWorld& world, const CameraView& view);
  void DrawGlows(const RenderWorld& world, const CameraView& view);
  void DrawMesh(const MeshRenderer& renderer, const GpuMesh& gpu, const glm::mat4& model);
  bool Visible(const CameraView& view, const Mesh& mesh, const glm::mat4& model) const;
  const std::shared_ptr<Mesh>& TerrainMesh(const Terrain& terrain);
  void FlushSprites(bool additive);

  // The lit program in the variant a draw needs, by feature bits, with this pass's uniforms.
  // Emissive draws (lamps) take only the texture bit; the shadow bit comes with the quality.
  enum LitFeature {
    kLitTexture = LitPrograms::kTexture,
    kLitDetail = LitPrograms::kDetail,
    kLitShadows = LitPrograms::kShadows,
    kLitPoints = LitPrograms::kPoints,
    kLitEmissive = LitPrograms::kEmissive,
    kLitVariants = LitPrograms::kVariants
  };
  ShaderProgram& UseLit(int features);
  ShaderProgram& ApplyLit(int features);  // exactly this variant
  // Builds what a view of `world` through `camera` draws with; false when it draws nothing.
  bool ProgramsFor(const RenderWorld& world, const Camera& camera);
  void ProvideLit(bool grain, bool shadows, bool textures);
  bool worldPrograms_ = false, worldProgramsFailed_ = false, shadowsFailed_ = false;
  bool texturedMaterials_ = false;  // some mesh of the prepared scenes has a textured material
  int litKey_ = -1;                 // grain 1 | shadows 2 | textures 4 of the lit set built
  // How many of the view's lamps (nearest first) can reach a draw around `centre`.
  int PointLightsFor(const glm::vec3& centre, float radius) const;
  // Has the driver prepare every program in the states this view draws them with, so that the
  // first brake light or splash of a level does not stop a frame to compile its shader.
  void WarmUpPrograms();
  bool warmUpPending_ = true;
  int warmedQuality_ = -1;
  LitPrograms lit_;
  // The per-view uniforms go to a variant when it is first used in a pass.
  struct LitGlobals {
    glm::mat4 viewProjection{1.0f}, lightViewProjection{1.0f};
    glm::vec3 sunDirection{0, -1, 0}, sunColour{1.0f}, skyAmbient{0.0f}, groundAmbient{0.0f};
    glm::vec3 cameraPosition{0.0f}, fogColour{0.0f};
    glm::vec2 fogRange{0.0f};
    int pointCount = 0;
    glm::vec3 pointPosition[4], pointColour[4];
    float pointRange[4] = {};
  } litGlobals_;
  unsigned litPass_ = 0;
  unsigned litApplied_[kLitVariants] = {};
  ShaderProgram* litActive_ = nullptr;
  int litActiveFeatures_ = -1;
  ShaderProgram shadow_, sky_, water_, sprite_;
  GpuMeshCache meshes_;
  GpuTextures textures_;
  GLuint repeatSampler_ = 0, clampSampler_ = 0;
  GLuint detailTexture_ = 0, whiteTexture_ = 0;
  GLuint emptyVao_ = 0;
  // Shadow map (made when High first needs it).
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  glm::mat4 lightViewProjection_{1.0f};
  bool shadowsOn_ = false;
  // Terrain meshes by terrain component, rebuilt when the data or the detail level changes.
  struct TerrainEntry {
    const HeightfieldData* data = nullptr;
    int step = 0;
    glm::vec4 signature{0.0f};
    std::shared_ptr<Mesh> mesh;
    std::vector<TerrainChunk> chunks;
  };
  TerrainEntry& TerrainFor(const Terrain& terrain);
  std::unordered_map<const Terrain*, TerrainEntry> terrainMeshes_;
  // Water sheets of 48, 16 and 4 cells a side, for near, middle and far water.
  std::shared_ptr<Mesh> waterGrids_[3];
  const std::shared_ptr<Mesh>& WaterGridFor(float distanceMetres) const;
  // Streaming sprite buffer for particles and glows.
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  std::vector<float> spriteData_;
  struct Opaque {
    float depth;
    MeshRenderer* renderer;
    glm::mat4 model;
  };
  std::vector<Opaque> opaque_;  // reused every frame
  struct ChunkDraw {
    float distance;
    const TerrainChunk* chunk;
    glm::vec3 centre;
    float radius;
  };
  std::vector<ChunkDraw> chunkDraws_;  // reused every frame
  SceneStats stats_;
};

}  // namespace ml::render
