// The 3D view: every enabled camera, lowest depth first, draws the sky, the terrain, the meshes,
// the scattered plants and boulders, the water, the particles and the lamp glows into its viewport, with the sun's
// shadow map at High quality and multisampled anti-aliasing where the quality level asks for it. Each of those is drawn
// by a renderer of its own; this one owns them, the GPU caches they share, and the order of a camera's passes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/lit_shading.h"
#include "engine/render/object_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"
#include "engine/render/shadow_map.h"
#include "engine/render/sky_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/vegetation_renderer.h"
#include "engine/render/water_renderer.h"

namespace ml {
class Runtime;
}

namespace ml::render {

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
  // While on, each pass waits for the GPU and its time goes into stats().passMs.
  void SetProfiling(bool on) { profiling_ = on; }
  GpuTextures& textures() { return textures_; }
  GpuMeshCache& meshes() { return meshes_; }
  // Sampler objects for 3D (repeat) and UI (clamp) drawing.
  GLuint repeatSampler() const { return repeatSampler_; }
  GLuint clampSampler() const { return clampSampler_; }

 private:
  void MakeSamplers();
  // Builds what a view of `world` through `camera` draws with; false when it draws nothing.
  bool ProgramsFor(const RenderWorld& world, const Camera& camera);
  // Whether the sun's shadows can be drawn when `wanted`, building or freeing their program and map.
  bool ShadowsReady(bool wanted);
  void RenderCamera(const RenderWorld& world, const Camera& camera, int width, int height, float time);
  // Sets the camera's viewport and scissor and clears it as the camera asks.
  // `skyDrawn`: the sky will cover every pixel the world leaves, so only depth needs clearing.
  void ClearViewport(const RenderWorld& world, const Camera& camera, int width, int height, CameraView& view,
                     bool skyDrawn);
  void DrawOpaque(const RenderWorld& world, const CameraView& view, float time);
  void DrawBlended(const RenderWorld& world, const CameraView& view, float time);
  // Ends the pass that began at the last mark (profiling only) and starts the next unless
  // `another` is false (the camera's last).
  void EndPass(ScenePass pass, bool another = true);

  GpuMeshCache meshes_;
  GpuTextures textures_;
  GLuint repeatSampler_ = 0, clampSampler_ = 0;
  LitShading lit_;
  ShadowMap shadow_{meshes_};
  TerrainRenderer terrain_{meshes_, textures_};
  VegetationRenderer vegetation_{meshes_};
  ObjectRenderer objects_{meshes_, textures_};
  SkyRenderer sky_;
  WaterRenderer water_{meshes_};
  SpriteRenderer sprites_;
  bool worldPrograms_ = false, worldProgramsFailed_ = false, shadowsFailed_ = false;
  // A new set of programs, a new scene or a new quality level: draw every program once unseen.
  bool warmUpPending_ = true;
  int warmedQuality_ = -1;
  SceneStats stats_;
  bool profiling_ = false;
  std::uint64_t passStart_ = 0;     // nanoseconds of a steady clock
  std::uint64_t passCpuStart_ = 0;  // nanoseconds of the process's CPU time
  int passTriangles_ = 0;           // stats_.triangles at the last mark
  GLuint passQuery_ = 0;            // counts the pixels each pass shades
  bool queryOpen_ = false;
};

}  // namespace ml::render
