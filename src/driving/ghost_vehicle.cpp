#include "driving/ghost_vehicle.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render.h"

namespace ml {

namespace {

// A pale blue wash over the vehicle's own colours keeps the ghost readable against any ground.
constexpr glm::vec4 kGhostTint{0.75f, 0.88f, 1.0f, kGhostAlpha};

void MakeSeeThrough(GameObject& root) {
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    Material& m = r->OwnMaterial();
    const glm::vec3 own(m.color);
    m.color = glm::vec4(glm::mix(own, glm::vec3(kGhostTint), 0.45f), kGhostTint.a);
    m.emissionStrength = 0.0f;  // no glow halos around a ghost's lamps
    r->castShadows = false;
    r->receiveShadows = false;
  }
}

}  // namespace

GhostVehicle BuildGhostVehicle(Scene& scene, const VehicleSpec& setup) {
  GhostVehicle ghost;
  ghost.root = scene.CreateObject("GhostVehicle");
  ghost.root->SetActive(false);
  VehicleBodyObjects drawn = BuildVehicleBody(*ghost.root, setup);
  ghost.wheels = drawn.wheels;
  // Only what a driving vehicle shows: the lamps, spray, sparkle, broken glass and guide arrow
  // belong to the player's vehicle.
  for (GameObject* extra : {drawn.handBrakeLight, drawn.reversingLights, drawn.waterParticles, drawn.endPointParticles,
                            drawn.brokenGlass, drawn.arrow})
    if (extra) extra->SetActive(false);
  MakeSeeThrough(*ghost.root);
  return ghost;
}

void PoseGhostWheels(const GhostVehicle& ghost, float steer, const std::array<float, kWheelCount>& spin) {
  for (int w = 0; w < kWheelCount; ++w) {
    GameObject* wheel = ghost.wheels[w];
    if (!wheel) continue;
    const float steerAngle = w < 2 ? steer : 0.0f;
    // As the wheel colliders turn a drawn wheel: steer about the body's up, then spin about the axle.
    wheel->transform().localRotation = glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(glm::radians(spin[w] * 360.0f), glm::vec3(1, 0, 0));
  }
}

}  // namespace ml
