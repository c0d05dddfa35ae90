/*
 * Turns particles and glowing meshes into camera-facing quads and draws them in batches.
 * DrawParticles and DrawGlows pass each sprite to Push, which appends its vertices to data_; Flush
 * uploads that list, draws it and empties it for the next batch. Init and Build must come before
 * any drawing. Sprites are drawn in the order pushed, without sorting.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/shaders.h"

namespace ml::render {

SpriteRenderer::~SpriteRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

void SpriteRenderer::Init() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloats * sizeof(float);
  // Each vertex takes 36 bytes, with the corner at byte 12 and the colour at byte 20. The vertex
  // array remembers vbo_, so Flush can replace the buffer's contents without setting the layout
  // again.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glBindVertexArray(0);
}

bool SpriteRenderer::Build(std::string& error) {
  return program_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error);
}

void SpriteRenderer::Push(const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up, float halfSize,
                          const glm::vec4& colour) {
  // Two triangles per sprite, so 6 vertices or 54 floats. The raw corner travels along with the
  // position, telling the shader where in the quad a pixel lies.
  const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const glm::vec2& c : corners) {
    glm::vec3 p = centre + (right * c.x + up * c.y) * halfSize;
    data_.insert(data_.end(), {p.x, p.y, p.z, c.x, c.y, colour.r, colour.g, colour.b, colour.a});
  }
}

void SpriteRenderer::Flush(bool additive, SceneStats& stats) {
  if (data_.empty()) return;
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Allocating fresh storage for each batch means a draw still in progress keeps its old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data_.size() / kFloats));
  data_.clear();
  ++stats.drawCalls;
}

void SpriteRenderer::DrawParticles(const RenderWorld& world, const CameraView& view, SceneStats& stats) {
  if (world.particles.empty()) return;
  program_.Use();
  program_.Set("uViewProjection", view.viewProjection);
  // Without depth writes, overlapping sprites do not cut holes in one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (ParticleSystem* system : world.particles) {
    bool sparkle = system->kind == ParticleSystem::Kind::Sparkle;
    program_.Set("uSparkle", sparkle ? 1 : 0);
    for (const Particle& p : system->particles()) {
      // The floor on lifetime avoids dividing by zero; t runs from 0 at birth to 1 at the end.
      float t = std::clamp(p.age / std::max(p.lifetime, 0.001f), 0.0f, 1.0f);
      // With an endSizeFactor of 3, a particle is twice its starting size at t = 0.5.
      float size = p.size * (1.0f + (system->endSizeFactor - 1.0f) * t);
      glm::vec4 colour = p.colour;
      // Fade in quickly, out slowly.
      colour.a *= std::min(1.0f, t * 8.0f) * (1.0f - t) * (1.0f - t * 0.3f);
      Push(p.position, view.right, view.up, size * 0.5f, colour);
      ++stats.particles;
    }
    // One batch per system, because uSparkle and the blend mode hold for a whole draw.
    Flush(sparkle, stats);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SpriteRenderer::DrawGlows(const RenderWorld& world, const CameraView& view, SceneStats& stats) {
  for (MeshRenderer* m : world.meshes) {
    const Material* mat = m->material.get();
    if (!mat || !mat->emissive || mat->emissionStrength <= 0.0f) continue;
    glm::mat4 model = m->transform().localToWorldMatrix();
    const Bounds& b = m->mesh->bounds();
    glm::vec3 centre = glm::vec3(model * glm::vec4(b.center(), 1.0f));
    if (glm::dot(centre - view.position, view.forward) < 0.0f) continue;
    // Half the box's diagonal, scaled to the world, stands for the lamp's radius.
    float radius = glm::length(b.extents()) * MaxScale(model);
    // Halos are for lamps; a large glowing panel shines by its own colour alone.
    if (radius > 0.6f) continue;
    // Push takes this as a half size: radius 0.3 at strength 1 gives 0.66, a halo 1.32 across. The
    // cap applies before the strength, so a strong lamp can exceed 0.9.
    float size = std::min(radius * 2.2f, 0.9f) * mat->emissionStrength;
    glm::vec4 colour(glm::vec3(mat->color), 0.55f);
    // Pull the glow a little towards the camera so the lamp's own mesh does not hide it.
    glm::vec3 towards = glm::normalize(view.position - centre) * std::min(size * 0.5f, 0.3f);
    Push(centre + towards, view.right, view.up, size, colour);
  }
  // Leaving here, before any state is touched, spares the program switch when no lamp qualifies.
  if (data_.empty()) return;
  program_.Use();
  program_.Set("uViewProjection", view.viewProjection);
  program_.Set("uSparkle", 0);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  Flush(true, stats);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SpriteRenderer::WarmUp(SceneStats& stats) {
  program_.Use();
  // Three vertices at one point cover no pixels. Flush empties the list, so it is filled again for
  // the second draw.
  data_.assign(3 * kFloats, 0.0f);
  Flush(false, stats);
  data_.assign(3 * kFloats, 0.0f);
  Flush(true, stats);
}

}  // namespace ml::render
