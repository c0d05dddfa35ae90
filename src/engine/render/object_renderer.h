// The scenes' meshes (vehicles, trees, rocks, fences, lamps) with the lit program: the opaque
// ones nearest first, so that what they hide fails the depth test before it is shaded, and the
// see-through ones farthest first over everything else; decals lie over the ground before them.
#pragma once

#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/lit_shading.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"

namespace ml::render {

class ObjectRenderer {
 public:
  ObjectRenderer(GpuMeshCache& meshes, GpuTextures& textures) : meshes_(meshes), textures_(textures) {}

  // The lit pass has begun (LitShading::Begin); blending is off.
  void DrawOpaque(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats);
  // The solid decals (the track's middle) after the opaque objects and before the ground; blending
  // is off, depth is written.
  void DrawSolidDecals(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats);
  // The decals (the track's edges, tyre marks) over the opaque world, in one lit pass of their own; blending is on.
  void DrawDecals(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats);
  // Begins a lit pass of its own when there is something to draw; blending is on.
  void DrawSeeThrough(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats);

 private:
  void Draw(const MeshRenderer& renderer, const GpuMesh& gpu, const glm::mat4& model, LitShading& lit,
            SceneStats& stats);
  // Draws the visible meshes whose material has `mark` set, calling `begin` before the first
  // one; true when anything was drawn (the caller then undoes what `begin` set).
  bool DrawMarked(const RenderWorld& world, const CameraView& view, LitShading& lit, SceneStats& stats,
                  bool Material::*mark, const std::function<void()>& begin);

  GpuMeshCache& meshes_;
  GpuTextures& textures_;
  struct Opaque {
    float depth;
    MeshRenderer* renderer;
    glm::mat4 model;
  };
  std::vector<Opaque> opaque_;  // reused every frame
};

}  // namespace ml::render
