#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/shaders.h"
#include "engine/render/terrain_mesh.h"
#include "engine/scene/runtime.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace ml::render {
namespace {

// Fractal value noise for the ground detail texture, 0..255.
std::vector<std::uint8_t> DetailNoise(int size) {
  auto lattice = [](int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
  };
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float v = 0, amp = 0.5f, total = 0;
      for (int octave = 0; octave < 5; ++octave) {
        int cell = size >> (octave + 2);
        if (cell < 1) break;
        int period = size / cell;
        float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
        int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - ix, ty = fy - iy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
        float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
        v += amp * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty);
        total += amp;
        amp *= 0.55f;
      }
      auto g = static_cast<std::uint8_t>(std::clamp(v / total, 0.0f, 1.0f) * 255.0f);
      std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = g;
      px[i + 3] = 255;
    }
  }
  return px;
}

void ExtractPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
  glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = row3 + row0;
  planes[1] = row3 - row0;
  planes[2] = row3 + row1;
  planes[3] = row3 - row1;
  planes[4] = row3 + row2;
  planes[5] = row3 - row2;
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

float MaxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

constexpr int kSpriteFloats = 9;  // position 3, corner 2, colour 4

}  // namespace

SceneRenderer::SceneRenderer() = default;

bool SceneRenderer::ProgramsFor(const RenderWorld& world, const Camera& camera) {
  // A view with nothing in it (the splash, the menus) needs none of the 3D programs, so start-up
  // builds none; the first view with a world builds them, at a scene's first frame.
  const bool content = !world.meshes.empty() || !world.terrains.empty() || !world.waters.empty() ||
                       !world.particles.empty() || camera.clearFlags == Camera::ClearFlags::Skybox;
  if (!content) return false;
  if (!worldPrograms_) {
    std::string error;
    worldPrograms_ = shadow_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) &&
                     sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) &&
                     water_.Build("water", shaders::kWaterVertex, shaders::kWaterFragment, error) &&
                     sprite_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error);
    if (!worldPrograms_) {
      Log::Error("The 3D view cannot be drawn: " + error);
      worldProgramsFailed_ = true;
    }
  }
  if (worldProgramsFailed_) return false;
  const QualityPreset& q = QualitySettings::current();
  ProvideLit(q.groundGrain, q.shadows && world.sun.shadows && !shadowsFailed_, texturedMaterials_);
  return true;
}

void SceneRenderer::ProvideLit(bool grain, bool shadows, bool textures) {
  // Only when the quality, the sun or the scene changes: a scene's first frame or a settings
  // change, never mid-drive. The new set is drawn once, unseen, before it is used (WarmUpPrograms).
  const int key = (grain ? 1 : 0) | (shadows ? 2 : 0) | (textures ? 4 : 0);
  if (key == litKey_) return;
  std::string error;
  if (!lit_.Provide(LitPrograms::Wanted(grain, shadows, textures), error)) {
    if (shadows) {
      Log::Error("Sun shadows are off: " + error);
      shadowsFailed_ = true;
      ProvideLit(grain, false, textures);
      return;
    }
    Log::Error("Some of the 3D view cannot be drawn: " + error);
  }
  litKey_ = key;
  warmUpPending_ = true;
  std::fill(std::begin(litApplied_), std::end(litApplied_), 0u);  // new programs have no uniforms yet
}

SceneRenderer::~SceneRenderer() {
  GLuint textures[] = {detailTexture_, whiteTexture_, shadowTexture_};
  glDeleteTextures(3, textures);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  GLuint samplers[] = {repeatSampler_, clampSampler_};
  glDeleteSamplers(2, samplers);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
  if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
}

bool SceneRenderer::Init(std::string&) {
  // The programs are built when a view first has a world to show (ProgramsFor).
  glGenSamplers(1, &repeatSampler_);
  // Bilinear from the nearest mip level: trilinear filtering costs a software renderer twice as much.
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenSamplers(1, &clampSampler_);
  // No mip levels for the UI: its pictures are drawn near their own size, and glyphs are distance
  // fields that stay smooth when shrunk; choosing a level costs a software renderer every pixel.
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  const int detailSize = 256;
  auto noise = DetailNoise(detailSize);
  glGenTextures(1, &detailTexture_);
  UploadRgba(detailTexture_, detailSize, detailSize, noise.data(), true, true);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  UploadRgba(whiteTexture_, 1, 1, white, true, false);

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  const GLsizei stride = kSpriteFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glBindVertexArray(0);

  const int waterCells[3] = {48, 16, 4};
  for (int i = 0; i < 3; ++i) {
    waterGrids_[i] = std::make_shared<Mesh>(MeshBuilder::Plane({1.0f, 1.0f}, waterCells[i]));
    meshes_.Get(waterGrids_[i]);
  }
  return true;
}

void SceneRenderer::Prepare(Runtime& runtime) {
  std::size_t meshesBefore = meshes_.uploads(), texturesBefore = textures_.uploads();
  std::unordered_map<const Terrain*, TerrainEntry> keep;
  texturedMaterials_ = false;
  runtime.FindComponents(true, [&](Component* c) {
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
      meshes_.Get(m->mesh);
      if (m->material && m->material->texture) {
        textures_.Get(m->material->texture, TextureUse::World);
        texturedMaterials_ = true;  // the lit programs come in textured variants too (ProgramsFor)
      }
    } else if (auto* t = dynamic_cast<Terrain*>(c)) {
      // Only the ground on show: a scene that holds every level shows one of them, and the
      // others' ground would only take memory (a hidden one is made when it first appears).
      if (t->terrainData && t->gameObject().activeInHierarchy()) {
        meshes_.Get(TerrainMesh(*t));
        keep[t] = terrainMeshes_[t];
      }
    } else if (auto* i = dynamic_cast<Image*>(c)) {
      if (i->sprite && i->sprite->texture) textures_.Get(i->sprite->texture, TextureUse::Ui);
    } else if (auto* r = dynamic_cast<RawImage*>(c)) {
      if (r->texture) textures_.Get(r->texture, TextureUse::Ui);
    }
    return false;
  });
  // Terrains of the scene that was left are gone: drop their meshes.
  terrainMeshes_ = std::move(keep);
  warmUpPending_ = true;
  meshes_.Sweep();
  textures_.Sweep();
  Log::Info("Renderer prepared " + std::to_string(meshes_.uploads() - meshesBefore) + " meshes and " +
            std::to_string(textures_.uploads() - texturesBefore) + " textures");
}

const std::shared_ptr<Mesh>& SceneRenderer::TerrainMesh(const Terrain& terrain) { return TerrainFor(terrain).mesh; }

SceneRenderer::TerrainEntry& SceneRenderer::TerrainFor(const Terrain& terrain) {
  TerrainEntry& e = terrainMeshes_[&terrain];
  int step = QualitySettings::current().terrainDetail < 0.75f ? 2 : 1;
  glm::vec4 signature = terrain.grassColor + terrain.rockColor * 2.0f + terrain.sandColor * 3.0f +
                        glm::vec4(terrain.waterLevel, terrain.rockSlopeDegrees, 0, 0);
  if (!e.mesh || e.data != terrain.terrainData.get() || e.step != step || e.signature != signature) {
    e.data = terrain.terrainData.get();
    e.step = step;
    e.signature = signature;
    e.mesh = BuildTerrainMesh(terrain, step);
    // Pieces of 32 cells (about a tenth of a level's side), so what is behind the camera or
    // far away costs little; the skirts reach below the largest step a distant piece can cut.
    const HeightfieldData& d = *terrain.terrainData;
    float cell = d.cellSizeX() * static_cast<float>(step);
    e.chunks = SplitTerrainIntoChunks(*e.mesh, 16, std::max(1.0f, cell * 2.0f));
    // The ground is big and never edited: keep it on the GPU only.
    // (Swapped with empty vectors: assigning an empty list would keep their memory.)
    if (meshes_.Get(e.mesh)) {
      std::vector<glm::vec3>().swap(e.mesh->positions);
      std::vector<glm::vec3>().swap(e.mesh->normals);
      std::vector<glm::vec4>().swap(e.mesh->colours);
      std::vector<glm::vec2>().swap(e.mesh->uvs);
      std::vector<std::uint32_t>().swap(e.mesh->indices);
    }
  }
  return e;
}

SceneRenderer::CameraView SceneRenderer::MakeView(const Camera& camera) const {
  CameraView v;
  v.view = camera.worldToCameraMatrix();
  v.projection = camera.projectionMatrix();
  v.viewProjection = v.projection * v.view;
  const Transform& t = camera.transform();
  v.position = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.farClip = camera.effectiveFarClip();
  ExtractPlanes(v.viewProjection, v.planes);
  return v;
}

void SceneRenderer::Render(const RenderWorld& world, int width, int height, float time) {
  stats_ = SceneStats{};
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the view mirrors Z (see camera.cpp), so outward faces wind clockwise
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (world.cameras.empty()) {
    // Nothing looks at the world: show the sky colour rather than garbage.
    glViewport(0, 0, width, height);
    glClearColor(world.sky.horizon.r, world.sky.horizon.g, world.sky.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  for (Camera* camera : world.cameras) RenderCamera(world, *camera, width, height, time);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
}

void SceneRenderer::RenderCamera(const RenderWorld& world, const Camera& camera, int width, int height, float time) {
  CameraView view = MakeView(camera);
  const bool drawable = ProgramsFor(world, camera);
  shadowsOn_ = drawable && (litKey_ & 2);
  if (shadowsOn_) RenderShadowMap(world, view);

  int x = static_cast<int>(std::lround(camera.rect.x * width));
  int y = static_cast<int>(std::lround(camera.rect.y * height));
  int w = std::max(1, static_cast<int>(std::lround(camera.rect.z * width)));
  int h = std::max(1, static_cast<int>(std::lround(camera.rect.w * height)));
  view.pixelsPerRadian = 0.5f * static_cast<float>(h) * view.projection[1][1];
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case Camera::ClearFlags::Skybox:
      glClearColor(world.sky.horizon.r, world.sky.horizon.g, world.sky.horizon.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
  }
  if (!drawable) return;
  DrawOpaque(world, view);
  if (camera.clearFlags == Camera::ClearFlags::Skybox) DrawSky(world, view);
  DrawTransparent(world, view, time);
}

void SceneRenderer::RenderShadowMap(const RenderWorld& world, const CameraView& view) {
  const QualityPreset& q = QualitySettings::current();
  int size = std::max(q.shadowMapSize, 256);
  if (size != shadowSize_) {
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // 16 bits over the light's 400 m are 6 mm steps, far finer than the bias the lit shader takes
    // off; the map is half the memory of a 24-bit one, which a software renderer keeps in 32.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
  }
  // The shadowed area: a box around the part of the view nearest the camera, where the vehicle is.
  // 76 m across makes a texel 7 cm at 1024, small enough that the vehicle's shadow does not show
  // stair steps (at 110 m it did); beyond the box shadows fade out (the lit shader's SunShadow).
  const float radius = 38.0f;
  glm::vec3 centre = view.position + view.forward * (radius * 0.6f);
  glm::vec3 dir = world.sun.direction;
  glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(centre - dir * 150.0f, centre, up);
  // Snap the box to whole texels so shadow edges do not crawl while the camera moves.
  float texel = 2.0f * radius / static_cast<float>(size);
  glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
  glm::vec2 snap =
      glm::vec2(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y);
  glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 1.0f, 400.0f);
  lightProjection = glm::translate(glm::mat4(1.0f), glm::vec3(snap / radius, 0.0f)) * lightProjection;
  lightViewProjection_ = lightProjection * lightView;

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  shadow_.Use();
  shadow_.Set("uLightViewProjection", lightViewProjection_);
  glm::vec4 lightPlanes[6];
  ExtractPlanes(lightViewProjection_, lightPlanes);
  for (MeshRenderer* m : world.meshes) {
    if (!m->castShadows || (m->material && m->material->emissive)) continue;
    const GpuMesh* gpu = meshes_.Get(m->mesh);
    if (!gpu) continue;
    glm::mat4 model = m->transform().localToWorldMatrix();
    const Bounds& b = m->mesh->bounds();
    glm::vec3 c = glm::vec3(model * glm::vec4(b.center(), 1.0f));
    float r = glm::length(b.extents()) * MaxScale(model);
    bool inside = true;
    for (auto& p : lightPlanes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) inside = false;
    if (!inside) continue;
    shadow_.Set("uModel", model);
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneRenderer::SetLitUniforms(const RenderWorld& world, const CameraView& view) {
  LitGlobals& g = litGlobals_;
  g.viewProjection = view.viewProjection;
  g.lightViewProjection = lightViewProjection_;
  g.sunDirection = world.sun.direction;
  g.sunColour = world.sun.colour;
  g.skyAmbient = world.sky.ambient * 1.1f;
  g.groundAmbient = world.sky.ambient * 0.55f;
  g.cameraPosition = view.position;
  g.fogColour = world.sky.fog;
  float fogEnd = std::min(world.sky.fogEnd, view.farClip);
  g.fogRange = glm::vec2(std::min(world.sky.fogStart, fogEnd * 0.5f), fogEnd);

  // The four point lights nearest the camera.
  std::vector<PointLightState> lights = world.pointLights;
  std::sort(lights.begin(), lights.end(), [&](const PointLightState& a, const PointLightState& b) {
    return glm::length(a.position - view.position) < glm::length(b.position - view.position);
  });
  g.pointCount = std::min<int>(4, static_cast<int>(lights.size()));
  for (int i = 0; i < g.pointCount; ++i) {
    g.pointPosition[i] = lights[i].position;
    g.pointColour[i] = lights[i].colour;
    g.pointRange[i] = lights[i].range;
  }
  ++litPass_;
  litActive_ = nullptr;
  litActiveFeatures_ = -1;

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, detailTexture_);
  glBindSampler(1, repeatSampler_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTexture_ : 0);
  glBindSampler(2, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glBindSampler(0, repeatSampler_);
}

int SceneRenderer::PointLightsFor(const glm::vec3& centre, float radius) const {
  // Lamps light a few metres around them: a draw out of their reach skips their per-pixel cost.
  const LitGlobals& g = litGlobals_;
  int count = 0;
  for (int i = 0; i < g.pointCount; ++i) {
    float reach = radius + g.pointRange[i];
    glm::vec3 d = centre - g.pointPosition[i];
    if (glm::dot(d, d) < reach * reach) count = i + 1;
  }
  return count;
}

ShaderProgram& SceneRenderer::UseLit(int features) {
  features = LitPrograms::Resolve(features, shadowsOn_);
  if (!lit_.built(features)) features &= ~kLitDetail;  // the grain's programs failed to build
  if (!lit_.built(features) && (features & kLitTexture)) {
    // A textured material that came after the scene was prepared: plain for this frame, and the
    // next one builds the textured variants.
    texturedMaterials_ = true;
    features &= ~kLitTexture;
  }
  return ApplyLit(features);
}

ShaderProgram& SceneRenderer::ApplyLit(int features) {
  if (features == litActiveFeatures_ && litActive_) return *litActive_;
  ShaderProgram& p = lit_[features];
  p.Use();
  litActive_ = &p;
  litActiveFeatures_ = features;
  if (litApplied_[features] != litPass_) {
    litApplied_[features] = litPass_;
    const LitGlobals& g = litGlobals_;
    p.Set("uViewProjection", g.viewProjection);
    if (features & kLitShadows) {
      p.Set("uLightViewProjection", g.lightViewProjection);
      p.Set("uShadowMap", 2);
    }
    p.Set("uSunDirection", g.sunDirection);
    p.Set("uSunColour", g.sunColour);
    p.Set("uSkyAmbient", g.skyAmbient);
    p.Set("uGroundAmbient", g.groundAmbient);
    p.Set("uCameraPosition", g.cameraPosition);
    p.Set("uFogColour", g.fogColour);
    p.Set("uFogRange", g.fogRange);
    p.Set("uTexture", 0);
    p.Set("uDetail", 1);
    p.Set("uPointCount", g.pointCount);
    static const char* const kPosition[4] = {"uPointPosition[0]", "uPointPosition[1]", "uPointPosition[2]",
                                             "uPointPosition[3]"};
    static const char* const kColour[4] = {"uPointColour[0]", "uPointColour[1]", "uPointColour[2]", "uPointColour[3]"};
    static const char* const kRange[4] = {"uPointRange[0]", "uPointRange[1]", "uPointRange[2]", "uPointRange[3]"};
    for (int i = 0; i < g.pointCount; ++i) {
      p.Set(kPosition[i], g.pointPosition[i]);
      p.Set(kColour[i], g.pointColour[i]);
      p.Set(kRange[i], g.pointRange[i]);
    }
  }
  return p;
}

bool SceneRenderer::Visible(const CameraView& view, const Mesh& mesh, const glm::mat4& model) const {
  const Bounds& b = mesh.bounds();
  glm::vec3 c = glm::vec3(model * glm::vec4(b.center(), 1.0f));
  float r = glm::length(b.extents()) * MaxScale(model);
  for (const glm::vec4& p : view.planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

void SceneRenderer::DrawMesh(const MeshRenderer& renderer, const GpuMesh& gpu, const glm::mat4& model) {
  const Material* mat = renderer.material.get();
  GLuint tex = mat ? textures_.Get(mat->texture, TextureUse::World) : 0;
  const bool emissive = mat && mat->emissive;
  const Bounds& b = renderer.mesh->bounds();
  int points = emissive ? 0
                        : PointLightsFor(glm::vec3(model * glm::vec4(b.center(), 1.0f)),
                                         glm::length(b.extents()) * MaxScale(model));
  ShaderProgram& lit = UseLit((tex ? kLitTexture : 0) | (emissive ? kLitEmissive : 0) | (points ? kLitPoints : 0));
  lit.Set("uModel", model);
  lit.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(model)));
  lit.Set("uMaterial", mat ? mat->color : glm::vec4(1.0f));
  if (points) lit.Set("uPointCount", points);
  if (tex) {
    glBindTexture(GL_TEXTURE_2D, tex);
    lit.Set("uTextureScale", mat->textureScale);
  }
  bool twoSided = mat && mat->doubleSided;
  if (twoSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(gpu.vao);
  glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
  if (twoSided) glEnable(GL_CULL_FACE);
  if (tex) glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  ++stats_.drawCalls;
  stats_.triangles += gpu.indexCount / 3;
}

void SceneRenderer::WarmUpPrograms() {
  const GpuMesh* probe = meshes_.Get(waterGrids_[2]);  // any mesh with the usual vertex layout
  if (!probe) return;
  // Nothing may reach the picture: every draw below is scissored to nothing. The driver still
  // builds each program for the state it is drawn in, which is all this is for.
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 0, 0);
  glBindVertexArray(probe->vao);
  auto drawLit = [&](bool seeThrough) {
    for (int f = 0; f < kLitVariants; ++f) {
      // Only the ground, which is opaque, has the grain.
      if (!lit_.built(f) || (seeThrough && (f & kLitDetail))) continue;
      ApplyLit(f);
      glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
  };
  drawLit(false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawLit(true);
  glDisable(GL_CULL_FACE);
  water_.Use();
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  // Particles and glows, blended and added.
  sprite_.Use();
  spriteData_.assign(3 * kSpriteFloats, 0.0f);
  FlushSprites(false);
  spriteData_.assign(3 * kSpriteFloats, 0.0f);
  FlushSprites(true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissored) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  litActive_ = nullptr;
  litActiveFeatures_ = -1;
}

void SceneRenderer::DrawOpaque(const RenderWorld& world, const CameraView& view) {
  SetLitUniforms(world, view);
  if (warmUpPending_ || QualitySettings::GetQualityLevel() != warmedQuality_) {
    WarmUpPrograms();
    warmUpPending_ = false;
    warmedQuality_ = QualitySettings::GetQualityLevel();
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Nearest first, then the ground, then the sky: whatever is hidden behind a nearer surface
  // fails the depth test before its pixels are shaded, which is most of a software renderer's time.
  opaque_.clear();
  for (MeshRenderer* m : world.meshes) {
    if (m->material && m->material->color.a < 0.999f) continue;  // drawn with the see-through ones
    glm::mat4 model = m->transform().localToWorldMatrix();
    if (!Visible(view, *m->mesh, model)) {
      ++stats_.culled;
      continue;
    }
    opaque_.push_back({glm::dot(glm::vec3(model[3]) - view.position, view.forward), m, model});
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) { return a.depth < b.depth; });
  for (const Opaque& o : opaque_)
    if (const GpuMesh* gpu = meshes_.Get(o.renderer->mesh)) DrawMesh(*o.renderer, *gpu, o.model);

  for (Terrain* t : world.terrains) DrawTerrain(*t, view);
  glBindVertexArray(0);
}

void SceneRenderer::DrawTerrain(Terrain& terrain, const CameraView& view) {
  TerrainEntry& entry = TerrainFor(terrain);
  const GpuMesh* gpu = meshes_.Get(entry.mesh);
  if (!gpu) return;
  glm::mat4 model = terrain.transform().localToWorldMatrix();
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  // The pieces near a lamp take the program with lamps; the draw's own uniforms go to each
  // program as the pieces switch to it.
  ShaderProgram* current = nullptr;
  const int grain = QualitySettings::current().groundGrain ? kLitDetail : 0;
  auto use = [&](int points) {
    ShaderProgram& lit = UseLit(grain | (points ? kLitPoints : 0));
    if (&lit != current) {
      lit.Set("uMaterial", glm::vec4(1.0f));
      lit.Set("uModel", model);
      lit.Set("uNormalMatrix", normalMatrix);
      current = &lit;
    }
    if (points) lit.Set("uPointCount", points);
  };
  glBindVertexArray(gpu->vao);
  if (entry.chunks.empty()) {
    use(litGlobals_.pointCount);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += gpu->indexCount / 3;
    return;
  }
  // Pieces in view, nearest first so the nearer ground hides the farther before it is shaded.
  const float scale = MaxScale(model);
  chunkDraws_.clear();
  for (const TerrainChunk& chunk : entry.chunks) {
    glm::vec3 c = glm::vec3(model * glm::vec4((chunk.min + chunk.max) * 0.5f, 1.0f));
    float r = glm::length(chunk.max - chunk.min) * 0.5f * scale;
    bool inside = true;
    for (const glm::vec4& p : view.planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) inside = false;
    if (!inside) {
      ++stats_.culled;
      continue;
    }
    chunkDraws_.push_back({std::max(0.0f, glm::length(c - view.position) - r), &chunk, c, r});
  }
  std::sort(chunkDraws_.begin(), chunkDraws_.end(),
            [](const ChunkDraw& a, const ChunkDraw& b) { return a.distance < b.distance; });
  // The coarsest level whose height error, seen from the piece's nearest point, stays within
  // this many pixels (more at lower quality).
  const float tolerance = 1.0f / std::max(QualitySettings::current().terrainDetail, 0.1f);
  for (const ChunkDraw& d : chunkDraws_) {
    use(PointLightsFor(d.centre, d.radius));
    float allowed = tolerance * std::max(d.distance, 1.0f) / view.pixelsPerRadian;
    int level = 0;
    while (level + 1 < TerrainChunk::kLevels && d.chunk->error[level + 1] * scale <= allowed) ++level;
    const TerrainChunk::Range& range = d.chunk->lod[level];
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.first) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(range.count / 3);
  }
}

void SceneRenderer::DrawSky(const RenderWorld& world, const CameraView& view) {
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  sky_.Set("uInverseViewProjection", glm::inverse(view.viewProjection));
  sky_.Set("uSkyTop", world.sky.top);
  sky_.Set("uSkyHorizon", world.sky.horizon);
  sky_.Set("uFogColour", world.sky.fog);
  sky_.Set("uSunDirection", world.sun.direction);
  sky_.Set("uSunColour", world.sun.colour);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

void SceneRenderer::DrawTransparent(const RenderWorld& world, const CameraView& view, float time) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawWater(world, view, time);

  // See-through meshes, farthest first.
  std::vector<std::pair<float, MeshRenderer*>> sorted;
  for (MeshRenderer* m : world.meshes) {
    if (!m->material || m->material->color.a >= 0.999f || m->material->color.a <= 0.0f) continue;
    glm::vec3 p = m->transform().position();
    sorted.emplace_back(glm::dot(p - view.position, view.forward), m);
  }
  if (!sorted.empty()) {
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
    SetLitUniforms(world, view);
    glDepthMask(GL_FALSE);
    for (auto& [d, m] : sorted) {
      glm::mat4 model = m->transform().localToWorldMatrix();
      if (!Visible(view, *m->mesh, model)) continue;
      if (const GpuMesh* gpu = meshes_.Get(m->mesh)) DrawMesh(*m, *gpu, model);
    }
    glDepthMask(GL_TRUE);
  }
  DrawParticles(world, view);
  DrawGlows(world, view);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void SceneRenderer::DrawWater(const RenderWorld& world, const CameraView& view, float time) {
  struct Sheet {
    glm::mat4 model;
    glm::vec4 colour;
    glm::vec3 wave;
    glm::vec3 centre;
    float radius;
  };
  std::vector<Sheet> sheets;
  auto add = [&](const glm::mat4& placed, const glm::vec2& size, const glm::vec4& colour, const glm::vec3& wave) {
    glm::vec3 centre(placed[3]);
    float radius = 0.5f * glm::length(size) + 0.5f;
    for (const glm::vec4& p : view.planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return;
    sheets.push_back(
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
  if (sheets.empty()) return;
  water_.Use();
  water_.Set("uViewProjection", view.viewProjection);
  water_.Set("uTime", time);
  water_.Set("uSkyColour", glm::mix(world.sky.horizon, world.sky.top, 0.35f));
  water_.Set("uSunDirection", world.sun.direction);
  water_.Set("uSunColour", world.sun.colour);
  water_.Set("uCameraPosition", view.position);
  water_.Set("uFogColour", world.sky.fog);
  float fogEnd = std::min(world.sky.fogEnd, view.farClip);
  water_.Set("uFogRange", glm::vec2(std::min(world.sky.fogStart, fogEnd * 0.5f), fogEnd));
  glDisable(GL_CULL_FACE);  // seen from below when the camera dips under
  glDepthMask(GL_FALSE);
  for (const Sheet& s : sheets) {
    // The waves are a few centimetres tall: a far sheet shows them only as shading, so it needs
    // few vertices, while a near one needs several per wave.
    float distance = std::max(0.0f, glm::length(s.centre - view.position) - s.radius);
    const GpuMesh* gpu = meshes_.Get(WaterGridFor(distance));
    if (!gpu) continue;
    glBindVertexArray(gpu->vao);
    water_.Set("uModel", s.model);
    water_.Set("uColour", s.colour);
    water_.Set("uWave", s.wave);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += gpu->indexCount / 3;
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

const std::shared_ptr<Mesh>& SceneRenderer::WaterGridFor(float distance) const {
  if (distance < 60.0f) return waterGrids_[0];
  if (distance < 200.0f) return waterGrids_[1];
  return waterGrids_[2];
}

void SceneRenderer::FlushSprites(bool additive) {
  if (spriteData_.empty()) return;
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteData_.size() * sizeof(float)), spriteData_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteData_.size() / kSpriteFloats));
  spriteData_.clear();
  ++stats_.drawCalls;
}

namespace {
void PushSprite(std::vector<float>& out, const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up,
                float halfSize, const glm::vec4& colour) {
  const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const glm::vec2& c : corners) {
    glm::vec3 p = centre + (right * c.x + up * c.y) * halfSize;
    out.insert(out.end(), {p.x, p.y, p.z, c.x, c.y, colour.r, colour.g, colour.b, colour.a});
  }
}
}  // namespace

void SceneRenderer::DrawParticles(const RenderWorld& world, const CameraView& view) {
  if (world.particles.empty()) return;
  sprite_.Use();
  sprite_.Set("uViewProjection", view.viewProjection);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (ParticleSystem* system : world.particles) {
    bool sparkle = system->kind == ParticleSystem::Kind::Sparkle;
    sprite_.Set("uSparkle", sparkle ? 1 : 0);
    for (const Particle& p : system->particles()) {
      float t = std::clamp(p.age / std::max(p.lifetime, 0.001f), 0.0f, 1.0f);
      float size = p.size * (1.0f + (system->endSizeFactor - 1.0f) * t);
      glm::vec4 colour = p.colour;
      // Fade in quickly, out slowly.
      colour.a *= std::min(1.0f, t * 8.0f) * (1.0f - t) * (1.0f - t * 0.3f);
      PushSprite(spriteData_, p.position, view.right, view.up, size * 0.5f, colour);
      ++stats_.particles;
    }
    FlushSprites(sparkle);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawGlows(const RenderWorld& world, const CameraView& view) {
  for (MeshRenderer* m : world.meshes) {
    const Material* mat = m->material.get();
    if (!mat || !mat->emissive || mat->emissionStrength <= 0.0f) continue;
    glm::mat4 model = m->transform().localToWorldMatrix();
    const Bounds& b = m->mesh->bounds();
    glm::vec3 centre = glm::vec3(model * glm::vec4(b.center(), 1.0f));
    if (glm::dot(centre - view.position, view.forward) < 0.0f) continue;
    float radius = glm::length(b.extents()) * MaxScale(model);
    // Halos are for lamps; a large glowing panel shines by its own colour alone.
    if (radius > 0.6f) continue;
    float size = std::min(radius * 2.2f, 0.9f) * mat->emissionStrength;
    glm::vec4 colour(glm::vec3(mat->color), 0.55f);
    // Pull the glow a little towards the camera so the lamp's own mesh does not hide it.
    glm::vec3 towards = glm::normalize(view.position - centre) * std::min(size * 0.5f, 0.3f);
    PushSprite(spriteData_, centre + towards, view.right, view.up, size, colour);
  }
  if (spriteData_.empty()) return;
  sprite_.Use();
  sprite_.Set("uViewProjection", view.viewProjection);
  sprite_.Set("uSparkle", 0);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  FlushSprites(true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace ml::render
