// Water: the scenes' water surfaces and the terrains' own water level, each a level sheet whose
// small waves the water shader moves, blended over the ground with fog and the sky's colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera_view.h"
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

  // Makes and uploads the sheets.
  void Init();
  bool Build(std::string& error);
  // Draws every sheet in view with blending on; `time` in seconds moves the waves.
  void Draw(const RenderWorld& world, const CameraView& view, float time, SceneStats& stats);
  // Binds the program for an unseen draw that has the driver prepare it (WarmUpPrograms).
  void UseProgram() const { program_.Use(); }
  // The coarsest sheet: a small mesh with the usual vertex layout.
  const std::shared_ptr<Mesh>& smallestSheet() const { return grids_[2]; }

 private:
  // One level sheet in view: the unit grid scaled and placed, its colour and its waves (height
  // in metres, wave number per metre, speed), with its bounding sphere.
  struct Sheet {
    glm::mat4 model;
    glm::vec4 colour;
    glm::vec3 wave;
    glm::vec3 centre;
    float radius;
  };
  void GatherSheets(const RenderWorld& world, const CameraView& view);
  void SetViewUniforms(const RenderWorld& world, const CameraView& view, float time);
  const std::shared_ptr<Mesh>& GridFor(float distanceMetres) const;

  GpuMeshCache& meshes_;
  ShaderProgram program_;
  // Sheets of 48, 16 and 4 cells a side, for near, middle and far water.
  std::shared_ptr<Mesh> grids_[3];
  std::vector<Sheet> sheets_;  // reused every frame
};

}  // namespace ml::render
