/*
 * Draws the sky as a single triangle without any vertex data: Init makes an empty vertex array and
 * keeps the caller's noise texture and sampler, and Draw hands the sky and sun state to the
 * program as uniforms. Init and Build both have to come before Draw. The destructor deletes only
 * the vertex array, not the noise texture or the sampler.
 */
#include "engine/render/sky_renderer.h"

#include <cmath>

#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/shaders.h"

namespace ml::render {

SkyRenderer::~SkyRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void SkyRenderer::Init(GLuint noise, GLuint sampler) {
  glGenVertexArrays(1, &emptyVao_);
  noise_ = noise;
  sampler_ = sampler;
}

bool SkyRenderer::Build(std::string& error) {
  return program_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
}

void SkyRenderer::Draw(const RenderWorld& world, const CameraView& view, float time, SceneStats& stats) {
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  program_.Use();
  program_.Set("uInverseViewProjection", glm::inverse(view.viewProjection));
  program_.Set("uSkyTop", world.sky.top);
  program_.Set("uSkyHorizon", world.sky.horizon);
  program_.Set("uFogColour", world.sky.fog);
  program_.Set("uSunDirection", world.sun.direction);
  program_.Set("uSunColour", world.sun.colour);
  const SkyState& sky = world.sky;
  program_.Set("uMountains", sky.mountains);
  program_.Set("uHills", sky.hills);
  // Elevations in degrees become the height of a unit direction at that angle: 30 degrees gives
  // 0.5.
  program_.Set("uRanges",
               glm::vec2(std::sin(glm::radians(sky.mountainsHeight)), std::sin(glm::radians(sky.hillsHeight))));
  program_.Set("uCloudColour", sky.clouds);
  // Wrapping keeps the drift small however long time runs: speed 2 moves it 0.02 a second, back to
  // 0 after 3200 s.
  program_.Set("uClouds", glm::vec2(sky.cloudCover, std::fmod(time * sky.cloudSpeed * 0.01f, 64.0f)));
  program_.Set("uNoise", 3);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, noise_);
  glBindSampler(3, sampler_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace ml::render
