// Camera-facing sprites: the particle systems' smoke, dust, splashes and sparkles, and the halos
// around small lamps, written each frame into one streaming buffer and drawn blended (sparkles
// and halos add their light).
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/gl.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_stats.h"
#include "engine/render/shader_program.h"

namespace ml::render {

class SpriteRenderer {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = delete;
  SpriteRenderer& operator=(const SpriteRenderer&) = delete;
  ~SpriteRenderer();

  // Makes the streaming buffer and its vertex layout.
  void Init();
  bool Build(std::string& error);
  // Both expect blending on and leave it blending by source alpha, depth writes and culling on.
  void DrawParticles(const RenderWorld& world, const CameraView& view, SceneStats& stats);
  void DrawGlows(const RenderWorld& world, const CameraView& view, SceneStats& stats);
  // One unseen blended and one added draw, so that the driver prepares the program for both
  // (WarmUpPrograms).
  void WarmUp(SceneStats& stats);

 private:
  // position 3, corner 2, colour 4
  static constexpr int kFloats = 9;
  void Push(const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up, float halfSize,
            const glm::vec4& colour);
  // Draws what was pushed, added (`additive`) or blended, and empties the buffer.
  void Flush(bool additive, SceneStats& stats);

  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> data_;
};

}  // namespace ml::render
