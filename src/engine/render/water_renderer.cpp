#include "engine/render/water_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/shaders.h"

namespace ml::render {

void WaterRenderer::Init() {
  const int cells[3] = {48, 16, 4};
  for (int i = 0; i < 3; ++i) {
    grids_[i] = std::make_shared<Mesh>(MeshBuilder::Plane({1.0f, 1.0f}, cells[i]));
    meshes_.Get(grids_[i]);
  }
}

bool WaterRenderer::Build(std::string& error) {
  return program_.Build("water", shaders::kWaterVertex, shaders::kWaterFragment, error);
}

const std::shared_ptr<Mesh>& WaterRenderer::GridFor(float distance) const {
  if (distance < 60.0f) return grids_[0];
  if (distance < 200.0f) return grids_[1];
  return grids_[2];
}

void WaterRenderer::GatherSheets(const RenderWorld& world, const CameraView& view) {
  sheets_.clear();
  auto add = [&](const glm::mat4& placed, const glm::vec2& size, const glm::vec4& colour, const glm::vec3& wave) {
    glm::vec3 centre(placed[3]);
    float radius = 0.5f * glm::length(size) + 0.5f;
    if (!SphereInPlanes(view.planes, centre, radius)) return;
    sheets_.push_back(
        {placed * glm::scale(glm::mat4(1.0f), glm::vec3(size.x, 1, size.y)), colour, wave, centre, radius});
  };
  for (WaterSurface* w : world.waters) {
    // Placed with the object's yaw (a river runs along its valley); tilts are ignored: water is level.
    const Transform& t = w->transform();
    glm::vec3 f = t.forward();
    float yaw = std::abs(f.x) + std::abs(f.z) > 1e-6f ? std::atan2(f.x, f.z) : 0.0f;
    glm::mat4 placed =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0));
    float k = 6.2831853f / std::max(w->waveLength, 0.01f);
    add(placed, w->size, w->color, {w->waveHeight, k, w->waveSpeed});
  }
  for (Terrain* t : world.terrains) {
    if (!t->drawWater || !t->terrainData) continue;
    const HeightfieldData& d = *t->terrainData;
    glm::vec3 corner = t->transform().position();
    glm::vec3 centre = corner + glm::vec3(d.sizeX * 0.5f, t->waterLevel, d.sizeZ * 0.5f);
    add(glm::translate(glm::mat4(1.0f), centre), {d.sizeX, d.sizeZ}, t->waterColor, {0.06f, 6.2831853f / 4.0f, 1.0f});
  }
}

void WaterRenderer::SetViewUniforms(const RenderWorld& world, const CameraView& view, float time) {
  program_.Set("uViewProjection", view.viewProjection);
  program_.Set("uTime", time);
  program_.Set("uSkyColour", glm::mix(world.sky.horizon, world.sky.top, 0.35f));
  program_.Set("uSunDirection", world.sun.direction);
  program_.Set("uSunColour", world.sun.colour);
  program_.Set("uCameraPosition", view.position);
  program_.Set("uFogColour", world.sky.fog);
  float fogEnd = std::min(world.sky.fogEnd, view.farClip);
  program_.Set("uFogRange", glm::vec2(std::min(world.sky.fogStart, fogEnd * 0.5f), fogEnd));
}

void WaterRenderer::Draw(const RenderWorld& world, const CameraView& view, float time, SceneStats& stats) {
  GatherSheets(world, view);
  if (sheets_.empty()) return;
  program_.Use();
  SetViewUniforms(world, view, time);
  glDisable(GL_CULL_FACE);  // seen from below when the camera dips under
  glDepthMask(GL_FALSE);
  for (const Sheet& s : sheets_) {
    // The waves are a few centimetres tall: a far sheet shows them only as shading, so it needs
    // few vertices, while a near one needs several per wave.
    float distance = std::max(0.0f, glm::length(s.centre - view.position) - s.radius);
    const GpuMesh* gpu = meshes_.Get(GridFor(distance));
    if (!gpu) continue;
    glBindVertexArray(gpu->vao);
    program_.Set("uModel", s.model);
    program_.Set("uColour", s.colour);
    program_.Set("uWave", s.wave);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu->indexCount / 3;
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace ml::render
