// What one frame draws, gathered from the scenes once per frame: every active, enabled drawing
// component, the sun, the point lights and the sky settings.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/terrain.h"

namespace ml {
class Runtime;
}

namespace ml::render {

struct SkyState {
  glm::vec3 top, horizon, fog, ambient;
  float fogStart, fogEnd;
  glm::vec3 mountains{0.5f}, hills{0.3f}, clouds{1.0f};
  float mountainsHeight = 0.0f, hillsHeight = 0.0f;  // degrees
  float cloudCover = 0.0f, cloudSpeed = 0.0f;
};

struct SunState {
  glm::vec3 direction{0.3f, -0.8f, 0.5f};  // unit, the way the light travels
  glm::vec3 colour{1.0f, 0.95f, 0.85f};
  bool shadows = true;
};

struct PointLightState {
  glm::vec3 position;
  glm::vec3 colour;
  float range;
};

struct RenderWorld {
  std::vector<MeshRenderer*> meshes;
  std::vector<Terrain*> terrains;
  std::vector<WaterSurface*> waters;
  std::vector<ScatteredMeshes*> scatters;
  std::vector<ParticleSystem*> particles;
  std::vector<ScreenOverlay*> overlays;
  std::vector<PointLightState> pointLights;
  std::vector<Camera*> cameras;  // lowest depth first
  SunState sun;
  SkyState sky;
};

// Gathers everything active in the runtime's active and surviving scenes.
void GatherWorld(Runtime& runtime, RenderWorld& out);

}  // namespace ml::render
