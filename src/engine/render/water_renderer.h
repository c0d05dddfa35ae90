// Water: the scenes' water surfaces and the terrains' own water level, each a level sheet whose
// small waves the water shader moves, blended over the ground with fog and the sky mirrored by
// the view angle. Each sheet over a terrain gets a small map of the depth under it when the scene
// is prepared: the colour runs from shallow to deep with it, the shore fades out softly behind a
// band of drifting foam. At High a moving ripple texture roughens the surface.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"
#include "engine/render/shader_program.h"

namespace ml::render {

class WaterRenderer {
 public:
  explicit WaterRenderer(GpuMeshCache& meshes) : meshes_(meshes) {}
  WaterRenderer(const WaterRenderer&) = delete;
  WaterRenderer& operator=(const WaterRenderer&) = delete;

  // Makes and uploads the sheets; `noise` is a tiling noise texture for ripples and foam.
  void Init(GLuint noise, GLuint repeatSampler, GLuint clampSampler);
  ~WaterRenderer();
  // Builds the program the current quality level draws with.
  bool Build(std::string& error);
  // Maps the depth under every water surface and terrain water level on show, from the terrains.
  void Prepare(const std::vector<const WaterSurface*>& waters, const std::vector<const Terrain*>& terrains);
  // Draws every sheet in view with blending on; `time` in seconds moves the waves.
  void Draw(const RenderWorld& world, const CameraView& view, float time, SceneStats& stats);
  // Binds the program for an unseen draw that has the driver prepare it (WarmUpPrograms).
  void UseProgram() { ProgramFor().Use(); }
  // The coarsest sheet: a small mesh with the usual vertex layout.
  const std::shared_ptr<Mesh>& smallestSheet() const { return grids_[2]; }

 private:
  // One level sheet in view: the unit grid scaled and placed, its colour and its waves (height
  // in metres, wave number per metre, speed), with its bounding sphere.
  struct Sheet {
    glm::mat4 model;
    glm::vec4 colour, shallow;
    glm::vec3 wave;
    glm::vec3 centre;
    float radius;
    GLuint depth;  // the depth map under it (a deep one when none was made)
  };
  // The program the quality level draws with (the ripples' when it asks for them and they build).
  ShaderProgram& ProgramFor();
  // The ripples' program, built on first need; false when it cannot be.
  bool BuildRipples();
  GLuint DepthMap(const void* source, const glm::mat4& placed, const glm::vec2& size, float deepMetres,
                  const std::vector<const Terrain*>& terrains);
  void GatherSheets(const RenderWorld& world, const CameraView& view);
  void SetViewUniforms(const RenderWorld& world, const CameraView& view, float time);
  const std::shared_ptr<Mesh>& GridFor(float distanceMetres) const;

  GpuMeshCache& meshes_;
  ShaderProgram program_, ripples_;
  bool ripplesFailed_ = false, plainFailed_ = false;
  GLuint noise_ = 0, repeatSampler_ = 0, clampSampler_ = 0, deepMap_ = 0;
  std::unordered_map<const void*, GLuint> depthMaps_;  // by WaterSurface or Terrain
  // Sheets of 48, 16 and 4 cells a side, for near, middle and far water.
  std::shared_ptr<Mesh> grids_[3];
  std::vector<Sheet> sheets_;  // reused every frame
  std::vector<const Terrain*> terrainsInView_;
};

}  // namespace ml::render
