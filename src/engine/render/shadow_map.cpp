#include "engine/render/shadow_map.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/shaders.h"
#include "platform/render.h"

namespace ml::render {

ShadowMap::~ShadowMap() { Release(); }

void ShadowMap::Release() {
  program_.Release();
  if (texture_) glDeleteTextures(1, &texture_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  texture_ = fbo_ = 0;
  size_ = 0;
}

bool ShadowMap::Build(std::string& error) {
  return program_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error);
}

void ShadowMap::Resize(int size) {
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits over the light's 400 m are 6 mm steps, far finer than the bias the lit shader takes
  // off; the map is half the memory of a 24-bit one, which a software renderer keeps in 32.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  size_ = size;
}

void ShadowMap::PlaceLight(const RenderWorld& world, const CameraView& view) {
  // The shadowed area: a box around the part of the view nearest the camera, where the vehicle is.
  // 76 m across makes a texel 7 cm at 1024, small enough that the vehicle's shadow does not show
  // stair steps (at 110 m it did); beyond the box shadows fade out (the lit shader's SunShadow).
  const float radius = 38.0f;
  glm::vec3 centre = view.position + view.forward * (radius * 0.6f);
  glm::vec3 dir = world.sun.direction;
  glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(centre - dir * 150.0f, centre, up);
  // Snap the box to whole texels so shadow edges do not crawl while the camera moves.
  float texel = 2.0f * radius / static_cast<float>(size_);
  glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
  glm::vec2 snap =
      glm::vec2(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y);
  glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 1.0f, 400.0f);
  lightProjection = glm::translate(glm::mat4(1.0f), glm::vec3(snap / radius, 0.0f)) * lightProjection;
  lightViewProjection_ = lightProjection * lightView;
}

void ShadowMap::Render(const RenderWorld& world, const CameraView& view, SceneStats& stats) {
  int size = std::max(QualitySettings::current().shadowMapSize, 256);
  if (size != size_) Resize(size);
  PlaceLight(world, view);

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  program_.Use();
  program_.Set("uLightViewProjection", lightViewProjection_);
  glm::vec4 lightPlanes[6];
  ExtractPlanes(lightViewProjection_, lightPlanes);
  for (MeshRenderer* m : world.meshes) {
    if (!m->castShadows || (m->material && m->material->emissive)) continue;
    const GpuMesh* gpu = meshes_.Get(m->mesh);
    if (!gpu) continue;
    glm::mat4 model = m->transform().localToWorldMatrix();
    if (!MeshInPlanes(lightPlanes, *m->mesh, model)) continue;
    program_.Set("uModel", model);
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr);
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

}  // namespace ml::render
