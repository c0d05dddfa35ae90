#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/render/program_warm_up.h"
#include "engine/scene/runtime.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace ml::render {

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  GLuint samplers[] = {repeatSampler_, clampSampler_};
  glDeleteSamplers(2, samplers);
  if (passQuery_) glDeleteQueries(1, &passQuery_);
}

bool SceneRenderer::Init(std::string&) {
  // The programs are built when a view first has a world to show (ProgramsFor).
  MakeSamplers();
  terrain_.Init();
  lit_.Init(repeatSampler_, terrain_.grainTexture());
  sky_.Init(terrain_.grainTexture(), repeatSampler_);
  sprites_.Init();
  water_.Init(terrain_.grainTexture(), repeatSampler_, clampSampler_);
  return true;
}

void SceneRenderer::MakeSamplers() {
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
}

void SceneRenderer::Prepare(Runtime& runtime) {
  std::size_t meshesBefore = meshes_.uploads(), texturesBefore = textures_.uploads();
  std::vector<const Terrain*> terrains;
  std::vector<const ScatteredMeshes*> scatters;
  std::vector<const WaterSurface*> waters;
  bool textured = false;
  runtime.FindComponents(true, [&](Component* c) {
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
      meshes_.Get(m->mesh);
      if (m->material && m->material->texture) {
        textures_.Get(m->material->texture, TextureUse::World);
        textured = true;  // the lit programs come in textured variants too (ProgramsFor)
      }
    } else if (auto* t = dynamic_cast<Terrain*>(c)) {
      // Only the ground on show: a scene that holds every level shows one of them, and the
      // others' ground would only take memory (a hidden one is made when it first appears).
      if (t->terrainData && t->gameObject().activeInHierarchy()) {
        terrains.push_back(t);
        if (t->detailTexture) textures_.Get(t->detailTexture, TextureUse::World);
      }
    } else if (auto* sm = dynamic_cast<ScatteredMeshes*>(c)) {
      if (sm->mesh && sm->gameObject().activeInHierarchy()) {
        meshes_.Get(sm->mesh);
        if (sm->farMesh) meshes_.Get(sm->farMesh);
        scatters.push_back(sm);
      }
    } else if (auto* w = dynamic_cast<WaterSurface*>(c)) {
      if (w->gameObject().activeInHierarchy()) waters.push_back(w);
    } else if (auto* i = dynamic_cast<Image*>(c)) {
      if (i->sprite && i->sprite->texture) textures_.Get(i->sprite->texture, TextureUse::Ui);
    } else if (auto* r = dynamic_cast<RawImage*>(c)) {
      if (r->texture) textures_.Get(r->texture, TextureUse::Ui);
    }
    return false;
  });
  lit_.SetTexturedMaterials(textured);
  lit_.SetScatteredMeshes(!scatters.empty());
  terrain_.Prepare(terrains);
  vegetation_.Prepare(scatters);
  water_.Prepare(waters, terrains);
  warmUpPending_ = true;
  meshes_.Sweep();
  textures_.Sweep();
  Log::Info("Renderer prepared " + std::to_string(meshes_.uploads() - meshesBefore) + " meshes and " +
            std::to_string(textures_.uploads() - texturesBefore) + " textures");
}

bool SceneRenderer::ProgramsFor(const RenderWorld& world, const Camera& camera) {
  // A view with nothing in it (the splash, the menus) needs none of the 3D programs, so start-up
  // builds none; the first view with a world builds them, at a scene's first frame.
  const bool content = !world.meshes.empty() || !world.terrains.empty() || !world.waters.empty() ||
                       !world.scatters.empty() || !world.particles.empty() ||
                       camera.clearFlags == Camera::ClearFlags::Skybox;
  if (!content) return false;
  if (!worldPrograms_) {
    std::string error;
    worldPrograms_ = sky_.Build(error) && water_.Build(error) && sprites_.Build(error);
    if (!worldPrograms_) {
      Log::Error("The 3D view cannot be drawn: " + error);
      worldProgramsFailed_ = true;
    }
  }
  if (worldProgramsFailed_) return false;
  const QualityPreset& q = QualitySettings::current();
  if (lit_.Provide(q.groundDetail, ShadowsReady(q.shadows && world.sun.shadows))) warmUpPending_ = true;
  return true;
}

bool SceneRenderer::ShadowsReady(bool wanted) {
  // The shadow program and map are built when a quality first casts shadows and let go when one
  // stops: Low and Medium never pay for them.
  if (!wanted) {
    shadow_.Release();
    return false;
  }
  if (shadow_.built()) return true;
  if (shadowsFailed_) return false;
  std::string error;
  if (shadow_.Build(error)) return true;
  Log::Error("Sun shadows are off: " + error);
  shadowsFailed_ = true;
  return false;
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

// A camera's frame: the sun's shadow map, then the opaque world nearest first, the sky behind
// it, and the blended things over both.
void SceneRenderer::RenderCamera(const RenderWorld& world, const Camera& camera, int width, int height, float time) {
  CameraView view = MakeCameraView(camera);
  EndPass(ScenePass::Count);  // the time so far belongs to no pass
  const bool drawable = ProgramsFor(world, camera);
  const bool shadows = drawable && lit_.shadows();
  if (shadows) shadow_.Render(world, view, stats_);
  lit_.SetShadowMap(shadows ? shadow_.texture() : 0, shadow_.lightViewProjection());
  EndPass(ScenePass::Shadows);
  ClearViewport(world, camera, width, height, view, drawable);
  EndPass(ScenePass::Clear);
  if (!drawable) {
    EndPass(ScenePass::Count, false);
    return;
  }
  DrawOpaque(world, view, time);
  if (camera.clearFlags == Camera::ClearFlags::Skybox) sky_.Draw(world, view, time, stats_);
  EndPass(ScenePass::Sky);
  DrawBlended(world, view, time);
}

void SceneRenderer::EndPass(ScenePass pass, bool another) {
  if (!profiling_) return;
  glFinish();
  // Pixels that passed the depth test: what the pass shaded, so its share of the overdraw.
  GLuint pixels = 0;
  if (queryOpen_) {
    glEndQuery(GL_SAMPLES_PASSED);
    glGetQueryObjectuiv(passQuery_, GL_QUERY_RESULT, &pixels);
    queryOpen_ = false;
  }
  auto now = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const std::uint64_t cpuNow =
      static_cast<std::uint64_t>(cpu.tv_sec) * 1000000000u + static_cast<std::uint64_t>(cpu.tv_nsec);
  if (pass != ScenePass::Count) {
    stats_.passMs[static_cast<int>(pass)] += static_cast<double>(now - passStart_) / 1e6;
    stats_.passCpuMs[static_cast<int>(pass)] += static_cast<double>(cpuNow - passCpuStart_) / 1e6;
    stats_.passTriangles[static_cast<int>(pass)] += stats_.triangles - passTriangles_;
    stats_.passPixels[static_cast<int>(pass)] += static_cast<int>(pixels);
  }
  if (another) {
    if (!passQuery_) glGenQueries(1, &passQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, passQuery_);
    queryOpen_ = true;
  }
  passTriangles_ = stats_.triangles;
  passStart_ = now;
  passCpuStart_ = cpuNow;
}

void SceneRenderer::ClearViewport(const RenderWorld& world, const Camera& camera, int width, int height,
                                  CameraView& view, bool skyDrawn) {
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
      // The sky is drawn at the far plane after the world, so it fills every pixel the world left
      // and a colour clear would only be painted over (a full-screen write for a software
      // renderer); without the 3D programs the sky's colour shows instead.
      if (skyDrawn) {
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      }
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
}

void SceneRenderer::DrawOpaque(const RenderWorld& world, const CameraView& view, float time) {
  lit_.Begin(world, view);
  if (warmUpPending_ || QualitySettings::GetQualityLevel() != warmedQuality_) {
    if (const GpuMesh* probe = meshes_.Get(water_.smallestSheet()))
      WarmUpPrograms(*probe, lit_, water_, sprites_, stats_);
    warmUpPending_ = false;
    warmedQuality_ = QualitySettings::GetQualityLevel();
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Nearest first, then the track's middle, then the ground, then the sky: whatever is hidden behind a nearer surface
  // fails the depth test before its pixels are shaded, which is most of a software renderer's time.
  objects_.DrawOpaque(world, view, lit_, stats_);
  EndPass(ScenePass::Objects);
  vegetation_.Draw(world.scatters, view, lit_, time, stats_);
  EndPass(ScenePass::Plants);
  objects_.DrawSolidDecals(world, view, lit_, stats_);
  EndPass(ScenePass::Track);
  terrain_.Draw(world.terrains, view, lit_, stats_);
  EndPass(ScenePass::Ground);
  glBindVertexArray(0);
}

// Water, see-through meshes, particles and glows, each over what is behind it.
void SceneRenderer::DrawBlended(const RenderWorld& world, const CameraView& view, float time) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  objects_.DrawDecals(world, view, lit_, stats_);
  EndPass(ScenePass::Decals);
  water_.Draw(world, view, time, stats_);
  EndPass(ScenePass::Water);
  objects_.DrawSeeThrough(world, view, lit_, stats_);
  EndPass(ScenePass::SeeThrough);
  sprites_.DrawParticles(world, view, stats_);
  sprites_.DrawGlows(world, view, stats_);
  EndPass(ScenePass::Sprites, false);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace ml::render
