// The sky: one triangle over the whole viewport, drawn after the opaque world so that only the
// pixels nothing covers are shaded, with the gradient from horizon to zenith, the sun's disc and
// glow, drifting clouds (one noise read) and the distant mountains and hills round the horizon.
#pragma once

#include <string>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"
#include "engine/render/shader_program.h"

namespace ml::render {

class SkyRenderer {
 public:
  SkyRenderer() = default;
  SkyRenderer(const SkyRenderer&) = delete;
  SkyRenderer& operator=(const SkyRenderer&) = delete;
  ~SkyRenderer();

  // Makes the vertex array the triangle is drawn with (its corners come from the vertex index).
  // `noise` is a tiling noise texture for the clouds, sampled with `sampler`.
  void Init(GLuint noise, GLuint sampler);
  bool Build(std::string& error);
  // `time` in seconds drifts the clouds.
  void Draw(const RenderWorld& world, const CameraView& view, float time, SceneStats& stats);

 private:
  ShaderProgram program_;
  GLuint emptyVao_ = 0, noise_ = 0, sampler_ = 0;
};

}  // namespace ml::render
