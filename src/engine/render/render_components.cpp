// Field lists and small behaviour of the drawing components (the drawing itself is in renderer).
#include <cmath>

#include "platform/render.h"

namespace ml {

void MeshRenderer::SetColor(const glm::vec4& c) {
  if (!material) material = std::make_shared<Material>(gameObject().name, c);
  material->color = c;
}

Material& MeshRenderer::OwnMaterial() {
  if (!material) {
    material = std::make_shared<Material>(gameObject().name);
  } else if (material.use_count() > 1) {
    material = std::make_shared<Material>(*material);
  }
  return *material;
}

void MeshRenderer::Fields(FieldVisitor& v) {
  // The colour is listed through the material so the inspector edits what is drawn; a renderer
  // without a material shows white and editing it gives it one.
  glm::vec4 c = color();
  v.Field("color", c);
  if (c != color()) SetColor(c);
  v.Field("castShadows", castShadows);
  v.Field("receiveShadows", receiveShadows);
}

void Light::Fields(FieldVisitor& v) {
  v.Field("type", type, kTypeNames);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("range", range);
  v.Field("shadows", shadows);
}

float WaterSurface::HeightAt(float x, float z, float t) const {
  // Two crossing sine trains; the renderer's vertex shader uses the same sum.
  const float k = 6.2831853f / std::max(waveLength, 0.01f);
  float base = transform().position().y;
  float w1 = std::sin(k * (x + waveSpeed * t));
  float w2 = std::sin(k * 0.7f * (z * 0.8f - x * 0.6f) + waveSpeed * t * k * 0.9f);
  return base + waveHeight * 0.5f * (w1 + w2);
}

void WaterSurface::Fields(FieldVisitor& v) {
  glm::vec3 s(size.x, 0.0f, size.y);
  v.Field("size", s);
  size = {s.x, s.z};
  v.Field("color", color);
  v.Field("shallowColor", shallowColor);
  v.Field("deepMetres", deepMetres);
  v.Field("waveHeight", waveHeight);
  v.Field("waveLength", waveLength);
  v.Field("waveSpeed", waveSpeed);
}

void ScatteredMeshes::Fields(FieldVisitor& v) {
  int count = static_cast<int>(instances.size());
  v.Field("instances", count);  // shown, not edited: the copies are placed by code
  v.Field("fadeDistance", fadeDistance);
  v.Field("farFrom", farFrom);
  v.Field("doubleSided", doubleSided);
  v.Field("sway", sway);
}

void Skybox::Fields(FieldVisitor& v) {
  v.Field("skyTop", skyTop);
  v.Field("skyHorizon", skyHorizon);
  v.Field("fogColor", fogColor);
  v.Field("fogStart", fogStart);
  v.Field("fogEnd", fogEnd);
  v.Field("ambient", ambient);
  v.Field("mountainsColor", mountainsColor);
  v.Field("hillsColor", hillsColor);
  v.Field("mountainsHeight", mountainsHeight);
  v.Field("hillsHeight", hillsHeight);
  v.Field("cloudCover", cloudCover);
  v.Field("cloudColor", cloudColor);
  v.Field("cloudSpeed", cloudSpeed);
}

void ScreenOverlay::Fields(FieldVisitor& v) {
  v.Field("kind", kind, kKindNames);
  v.Field("color", color);
}

}  // namespace ml
