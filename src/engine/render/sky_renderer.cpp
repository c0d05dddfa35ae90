#include "engine/render/sky_renderer.h"

#include <glm/matrix.hpp>

#include "engine/render/shaders.h"

namespace ml::render {

SkyRenderer::~SkyRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void SkyRenderer::Init() { glGenVertexArrays(1, &emptyVao_); }

bool SkyRenderer::Build(std::string& error) {
  return program_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
}

void SkyRenderer::Draw(const RenderWorld& world, const CameraView& view, SceneStats& stats) {
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  program_.Use();
  program_.Set("uInverseViewProjection", glm::inverse(view.viewProjection));
  program_.Set("uSkyTop", world.sky.top);
  program_.Set("uSkyHorizon", world.sky.horizon);
  program_.Set("uFogColour", world.sky.fog);
  program_.Set("uSunDirection", world.sun.direction);
  program_.Set("uSunColour", world.sun.colour);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace ml::render
