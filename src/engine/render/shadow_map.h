// The sun's shadow map: the depth of every shadow-casting mesh seen from the sun, over a box
// around the near part of the view, which the lit program's shadowed variants sample. The
// texture is made when High quality first asks for it.
#pragma once

#include <string>

#include <glm/mat4x4.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"
#include "engine/render/shader_program.h"

namespace ml::render {

class ShadowMap {
 public:
  explicit ShadowMap(GpuMeshCache& meshes) : meshes_(meshes) {}
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;
  ~ShadowMap();

  bool Build(std::string& error);
  bool built() const { return program_.built(); }
  // Lets go of the program and the map, for a quality without sun shadows.
  void Release();
  // Draws the casters into the map for this view and restores the framebuffer that was bound;
  // the caller sets the viewport and scissor again.
  void Render(const RenderWorld& world, const CameraView& view, SceneStats& stats);
  GLuint texture() const { return texture_; }
  const glm::mat4& lightViewProjection() const { return lightViewProjection_; }

 private:
  void Resize(int size);
  void PlaceLight(const RenderWorld& world, const CameraView& view);

  GpuMeshCache& meshes_;
  ShaderProgram program_;
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
  glm::mat4 lightViewProjection_{1.0f};
};

}  // namespace ml::render
