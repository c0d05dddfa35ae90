/*
 * Drives the lit shader variants through a pass. Provide builds the set for the current settings,
 * Begin gathers the pass's uniforms in `globals_` and binds the shared textures, and Use or Apply
 * then binds a variant per draw. Uniforms reach a variant only on its first use in a pass, tracked
 * by comparing `applied_` with the pass number. Provide has to come before Begin, because Begin is
 * what drops the remembered program after a rebuild.
 */
#include "engine/render/lit_shading.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/gpu_textures.h"
#include "platform/log.h"

namespace ml::render {

LitShading::~LitShading() {
  if (white_) glDeleteTextures(1, &white_);
}

// White leaves a colour unchanged when multiplied, and one texel does for any uv.
void LitShading::Init(GLuint repeatSampler, GLuint grain) {
  repeatSampler_ = repeatSampler;
  grain_ = grain;
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  UploadRgba(white_, 1, 1, white, true, false);
}

bool LitShading::Provide(int groundDetail, bool shadows) {
  shadows = shadows && !shadowsFailed_;
  groundDetail = std::clamp(groundDetail, 0, 2);
  // Each setting has its own bits, so equal keys mean equal sets: shadows, textures and 2 detail
  // reads give 2 + 4 + 16 = 22, and scattered meshes make it 54.
  const int key = (shadows ? kShadowsKey : 0) | (texturedMaterials_ ? 4 : 0) | groundDetail * 8 | (scattered_ ? 32 : 0);
  if (key == builtKey_) return false;
  std::string error;
  const bool grain = groundDetail > 0;
  if (!programs_.Provide(LitPrograms::Wanted(grain, shadows, texturedMaterials_, scattered_), groundDetail, error)) {
    if (shadows) {
      Log::Error("Sun shadows are off: " + error);
      shadowsFailed_ = true;
      // Whatever the failed attempt built or let go, the unshadowed set is made afresh: the
      // key it would match may no longer describe the programs that are there.
      builtKey_ = -1;
      // This recurses once at most, since the second call has shadows off and cannot enter this
      // branch.
      return Provide(groundDetail, false);
    }
    Log::Error("Some of the 3D view cannot be drawn: " + error);
  }
  // The key is kept even when the unshadowed build failed, so the same failing build is not tried
  // again on every call.
  builtKey_ = key;
  std::fill(std::begin(applied_), std::end(applied_), 0u);  // new programs have no uniforms yet
  return true;
}

void LitShading::BindDetail(GLuint texture) const {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture ? texture : grain_);
  glActiveTexture(GL_TEXTURE0);
}

void LitShading::SetShadowMap(GLuint texture, const glm::mat4& lightViewProjection) {
  shadowMap_ = texture;
  lightViewProjection_ = lightViewProjection;
}

void LitShading::Begin(const RenderWorld& world, const CameraView& view) {
  Globals& g = globals_;
  g.viewProjection = view.viewProjection;
  g.lightViewProjection = lightViewProjection_;
  g.sunDirection = world.sun.direction;
  g.sunColour = world.sun.colour;
  g.skyAmbient = world.sky.ambient * 1.1f;
  g.groundAmbient = world.sky.ambient * 0.55f;
  g.cameraPosition = view.position;
  g.fogColour = world.sky.fog;
  // Fog is full no later than the far clip distance, and starts no later than halfway there. A fog
  // of 300 to 800 with a far clip of 400 becomes 200 to 400.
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
  // The count goes up before any draw, so the 0 that Provide writes into `applied_` means the
  // uniforms are still to be sent.
  ++pass_;
  Forget();

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, grain_);
  glBindSampler(1, repeatSampler_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // Sampler 0 lets the shadow map's own texture parameters apply instead of a sampler left on this
  // unit.
  glBindSampler(2, 0);
  // Unit 0 is made active last because RestoreTexture binds to whichever unit is active.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  glBindSampler(0, repeatSampler_);
}

ShaderProgram& LitShading::Use(int features) {
  features = LitPrograms::Resolve(features, shadows());
  // The fallbacks run in order: first the grain is dropped, then the texture. Apply does no check
  // of its own, so what remains is expected to be built.
  if (!built(features)) features &= ~kDetail;  // the grain's programs failed to build
  if (!built(features) && (features & kTexture)) {
    // A textured material that came after the scene was prepared: plain for this frame, and the
    // next one builds the textured variants.
    texturedMaterials_ = true;
    features &= ~kTexture;
  }
  return Apply(features);
}

ShaderProgram& LitShading::Apply(int features) {
  // Consecutive draws with the same features skip the bind. This holds only if whoever binds
  // another program calls Forget afterwards.
  if (features == activeFeatures_ && active_) return *active_;
  ShaderProgram& p = programs_[features];
  p.Use();
  active_ = &p;
  activeFeatures_ = features;
  if (applied_[features] != pass_) {
    applied_[features] = pass_;
    SetGlobals(p, features);
  }
  return p;
}

void LitShading::SetGlobals(ShaderProgram& p, int features) const {
  const Globals& g = globals_;
  p.Set("uViewProjection", g.viewProjection);
  if (features & kShadows) {
    p.Set("uLightViewProjection", g.lightViewProjection);
    p.Set("uShadowMap", 2);
  }
  p.Set("uSunDirection", g.sunDirection);
  p.Set("uSunColour", g.sunColour);
  p.Set("uSkyAmbient", g.skyAmbient);
  p.Set("uGroundAmbient", g.groundAmbient);
  p.Set("uCameraPosition", g.cameraPosition);
  if (features & kDetail) p.Set("uEye", g.cameraPosition);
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

void LitShading::Forget() {
  active_ = nullptr;
  activeFeatures_ = -1;
}

// The result is one past the last lamp that reaches, not a tally of those that do. If lamps 0 and
// 2 reach but 1 does not, it returns 3, so that a loop over the first 3 includes lamp 2.
int LitShading::PointLightsFor(const glm::vec3& centre, float radius) const {
  // Lamps light a few metres around them: a draw out of their reach skips their per-pixel cost.
  const Globals& g = globals_;
  int count = 0;
  for (int i = 0; i < g.pointCount; ++i) {
    // The draw is treated as a sphere, and squared distances are compared to avoid a square root.
    float reach = radius + g.pointRange[i];
    glm::vec3 d = centre - g.pointPosition[i];
    if (glm::dot(d, d) < reach * reach) count = i + 1;
  }
  return count;
}

void LitShading::RestoreTexture() const { glBindTexture(GL_TEXTURE_2D, white_); }

}  // namespace ml::render
