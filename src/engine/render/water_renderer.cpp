#include "engine/render/water_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gpu_textures.h"
#include "engine/render/shaders.h"
#include "platform/log.h"
#include "platform/render.h"

namespace ml::render {

namespace {

// The yaw-only placement of a water surface (water is level, whatever its object's tilt).
glm::mat4 Placement(const WaterSurface& w) {
  const Transform& t = w.transform();
  glm::vec3 f = t.forward();
  float yaw = std::abs(f.x) + std::abs(f.z) > 1e-6f ? std::atan2(f.x, f.z) : 0.0f;
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0));
}

glm::mat4 Placement(const Terrain& t) {
  const HeightfieldData& d = *t.terrainData;
  glm::vec3 corner = t.transform().position();
  return glm::translate(glm::mat4(1.0f), corner + glm::vec3(d.sizeX * 0.5f, t.waterLevel, d.sizeZ * 0.5f));
}

// World height of the ground at (x, z) from the first terrain that covers it; none: far below.
float GroundHeight(const std::vector<const Terrain*>& terrains, float x, float z) {
  for (const Terrain* t : terrains) {
    if (!t->terrainData) continue;
    const glm::vec3 corner = t->transform().position();
    const HeightfieldData& d = *t->terrainData;
    if (x < corner.x || z < corner.z || x > corner.x + d.sizeX || z > corner.z + d.sizeZ) continue;
    return corner.y + t->SampleHeight({x, corner.y, z});
  }
  return -1e9f;
}

}  // namespace

WaterRenderer::~WaterRenderer() {
  for (auto& [source, id] : depthMaps_) glDeleteTextures(1, &id);
  if (deepMap_) glDeleteTextures(1, &deepMap_);
}

void WaterRenderer::Init(GLuint noise, GLuint repeatSampler, GLuint clampSampler) {
  noise_ = noise;
  repeatSampler_ = repeatSampler;
  clampSampler_ = clampSampler;
  const int cells[3] = {48, 16, 4};
  for (int i = 0; i < 3; ++i) {
    grids_[i] = std::make_shared<Mesh>(MeshBuilder::Plane({1.0f, 1.0f}, cells[i]));
    meshes_.Get(grids_[i]);
  }
  // Water with no ground mapped under it is deep all over.
  const std::uint8_t deep[4] = {255, 255, 255, 255};
  glGenTextures(1, &deepMap_);
  UploadRgba(deepMap_, 1, 1, deep, false, false);
}

bool WaterRenderer::Build(std::string& error) {
  // Only the program the quality level draws with: the other is built when a level asks for it.
  if (QualitySettings::current().waterRipples && BuildRipples()) return true;
  return program_.built() || program_.Build("water", shaders::kWaterVertex, shaders::kWaterFragment, error);
}

bool WaterRenderer::BuildRipples() {
  if (ripples_.built()) return true;
  if (ripplesFailed_) return false;
  std::string error;
  const std::string define = "#define WATER_RIPPLES 1\n";
  if (ripples_.Build("water ripples", define + shaders::kWaterVertex, define + shaders::kWaterFragment, error))
    return true;
  Log::Error("The water's ripples are off: " + error);
  ripplesFailed_ = true;
  return false;
}

ShaderProgram& WaterRenderer::ProgramFor() {
  // One program at a time, about a megabyte each on Mesa: a change of quality builds the one it
  // draws with (a scene's first frame or a settings change) and lets go of the other.
  if (QualitySettings::current().waterRipples && BuildRipples()) {
    program_.Release();
    return ripples_;
  }
  if (!program_.built() && !plainFailed_) {
    std::string error;
    if (!program_.Build("water", shaders::kWaterVertex, shaders::kWaterFragment, error)) {
      Log::Error("The water cannot be drawn: " + error);
      plainFailed_ = true;
    }
  }
  if (!program_.built()) return ripples_;
  ripples_.Release();
  return program_;
}

void WaterRenderer::Prepare(const std::vector<const WaterSurface*>& waters,
                            const std::vector<const Terrain*>& terrains) {
  for (auto& [source, id] : depthMaps_) glDeleteTextures(1, &id);
  depthMaps_.clear();
  for (const WaterSurface* w : waters) DepthMap(w, Placement(*w), w->size, w->deepMetres, terrains);
  for (const Terrain* t : terrains)
    if (t->drawWater && t->terrainData)
      DepthMap(t, Placement(*t), {t->terrainData->sizeX, t->terrainData->sizeZ}, 2.5f, terrains);
}

GLuint WaterRenderer::DepthMap(const void* source, const glm::mat4& placed, const glm::vec2& size, float deepMetres,
                               const std::vector<const Terrain*>& terrains) {
  if (auto found = depthMaps_.find(source); found != depthMaps_.end()) return found->second;
  if (terrains.empty()) return deepMap_;
  // About a texel every metre and a half, enough for the bilinear read to draw a smooth shore.
  const int w = std::clamp(static_cast<int>(size.x / 1.5f), 8, 128);
  const int h = std::clamp(static_cast<int>(size.y / 1.5f), 8, 128);
  const float surface = placed[3].y;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Texel centres across the unit sheet (-0.5..0.5), placed like the sheet.
      const glm::vec4 local((static_cast<float>(i) + 0.5f) / w - 0.5f, 0.0f, (static_cast<float>(j) + 0.5f) / h - 0.5f,
                            1);
      const glm::vec3 world(placed * glm::scale(glm::mat4(1.0f), glm::vec3(size.x, 1, size.y)) * local);
      const float depth = surface - GroundHeight(terrains, world.x, world.z);
      const auto v =
          static_cast<std::uint8_t>(std::lround(std::clamp(depth / std::max(deepMetres, 0.1f), 0.0f, 1.0f) * 255.0f));
      std::uint8_t* p = &px[(static_cast<std::size_t>(j) * w + i) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  GLuint id = 0;
  glGenTextures(1, &id);
  // Rows from the top in UploadRgba: row j of the sheet's z is row j of the picture, which is
  // what the sheet's 0..1 coordinate reads.
  UploadRgba(id, w, h, px.data(), false, false);
  depthMaps_[source] = id;
  return id;
}

const std::shared_ptr<Mesh>& WaterRenderer::GridFor(float distance) const {
  if (distance < 60.0f) return grids_[0];
  if (distance < 200.0f) return grids_[1];
  return grids_[2];
}

void WaterRenderer::GatherSheets(const RenderWorld& world, const CameraView& view) {
  sheets_.clear();
  terrainsInView_.assign(world.terrains.begin(), world.terrains.end());
  auto add = [&](const void* source, const glm::mat4& placed, const glm::vec2& size, const glm::vec4& colour,
                 const glm::vec4& shallow, const glm::vec3& wave, float deepMetres) {
    glm::vec3 centre(placed[3]);
    float radius = 0.5f * glm::length(size) + 0.5f;
    if (!SphereInPlanes(view.planes, centre, radius)) return;
    const GLuint map = DepthMap(source, placed, size, deepMetres, terrainsInView_);
    sheets_.push_back({placed * glm::scale(glm::mat4(1.0f), glm::vec3(size.x, 1, size.y)), colour, shallow, wave,
                       centre, radius, map});
  };
  for (WaterSurface* w : world.waters) {
    // Placed with the object's yaw (a river runs along its valley); tilts are ignored: water is level.
    float k = 6.2831853f / std::max(w->waveLength, 0.01f);
    add(w, Placement(*w), w->size, w->color, w->shallowColor, {w->waveHeight, k, w->waveSpeed}, w->deepMetres);
  }
  for (Terrain* t : world.terrains) {
    if (!t->drawWater || !t->terrainData) continue;
    glm::vec4 shallow = glm::mix(t->waterColor, glm::vec4(0.3f, 0.42f, 0.36f, 0.4f), 0.6f);
    add(t, Placement(*t), {t->terrainData->sizeX, t->terrainData->sizeZ}, t->waterColor, shallow,
        {0.06f, 6.2831853f / 4.0f, 1.0f}, 2.5f);
  }
}

void WaterRenderer::SetViewUniforms(const RenderWorld& world, const CameraView& view, float time) {
  ShaderProgram& program = ProgramFor();
  program.Set("uViewProjection", view.viewProjection);
  program.Set("uTime", time);
  program.Set("uSkyColour", world.sky.top);
  program.Set("uSkyHorizon", world.sky.horizon);
  program.Set("uSunDirection", world.sun.direction);
  program.Set("uSunColour", world.sun.colour);
  program.Set("uCameraPosition", view.position);
  program.Set("uFogColour", world.sky.fog);
  float fogEnd = std::min(world.sky.fogEnd, view.farClip);
  program.Set("uFogRange", glm::vec2(std::min(world.sky.fogStart, fogEnd * 0.5f), fogEnd));
  program.Set("uDepth", 4);
  program.Set("uNoise", 3);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, noise_);
  glBindSampler(3, repeatSampler_);
  glActiveTexture(GL_TEXTURE4);
  glBindSampler(4, clampSampler_);
}

void WaterRenderer::Draw(const RenderWorld& world, const CameraView& view, float time, SceneStats& stats) {
  GatherSheets(world, view);
  if (sheets_.empty()) return;
  ShaderProgram& program = ProgramFor();
  program.Use();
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
    glBindTexture(GL_TEXTURE_2D, s.depth);  // unit 4
    program.Set("uModel", s.model);
    program.Set("uColour", s.colour);
    program.Set("uShallow", s.shallow);
    program.Set("uWave", s.wave);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu->indexCount / 3;
  }
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace ml::render
