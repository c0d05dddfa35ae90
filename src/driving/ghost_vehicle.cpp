#include "driving/ghost_vehicle.h"

#include <glm/gtc/quaternion.hpp>

#include "driving/wheel_mesh.h"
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

// A wheel of the ghost: a pivot at the wheel's centre that steers and spins (about the axle, x),
// holding the wheel mesh turned so its axle lies along x and its outer face looks outwards.
GameObject* GhostWheel(GameObject& root, const VehicleSpec& setup, int wheel) {
  GameObject* pivot = root.scene().CreateObject(std::string("GhostWheel") + WheelSuffix(wheel), &root);
  pivot->transform().localPosition = WheelCentre(setup, wheel);
  const bool left = WheelCentre(setup, wheel).x < 0.0f;
  GameObject* model = root.scene().CreateObject(std::string("WheelModel") + WheelSuffix(wheel), pivot);
  // The mesh's axle is its z and its outer face +z: a quarter turn puts +z onto +x (the right
  // side's outside), a further half turn faces a left wheel the other way.
  const float turn = left ? 270.0f : 90.0f;
  model->transform().localRotation = glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0));
  model->transform().localScale = {WheelsRadiusOf(setup), WheelsRadiusOf(setup), WheelsWidthOf(setup)};
  model->AddComponent<MeshRenderer>(WheelMesh(setup), MakeMaterial("GhostWheel"));
  return pivot;
}

}  // namespace

GhostVehicle BuildGhostVehicle(Scene& scene, const VehicleSpec& setup) {
  GhostVehicle ghost;
  ghost.root = scene.CreateObject("GhostVehicle");
  ghost.root->SetActive(false);
  VehicleBodyObjects drawn = BuildVehicleBody(*ghost.root, setup);
  ghost.wheelCount = WheelCount(setup);
  for (int w = 0; w < ghost.wheelCount; ++w) ghost.wheels[w] = GhostWheel(*ghost.root, setup, w);
  // Only what a driving vehicle shows: the lamps, spray, sparkle, broken glass and guide arrow
  // belong to the player's vehicle.
  for (GameObject* extra : {drawn.handBrakeLight, drawn.brakeLights, drawn.reversingLights, drawn.waterParticles,
                            drawn.endPointParticles, drawn.brokenGlass, drawn.arrow})
    if (extra) extra->SetActive(false);
  MakeSeeThrough(*ghost.root);
  return ghost;
}

void PoseGhostWheels(const GhostVehicle& ghost, float steer, const std::array<float, kGhostWheels>& spin) {
  for (int w = 0; w < ghost.wheelCount; ++w) {
    GameObject* wheel = ghost.wheels[w];
    if (!wheel) continue;
    const float steerAngle = w < 2 ? steer : 0.0f;
    const float turns = spin[w < kGhostWheels ? w : w - 2];  // the second rear axle turns with the first
    // As the wheel colliders turn a drawn wheel: steer about the body's up, then spin about the axle.
    wheel->transform().localRotation = glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(glm::radians(turns * 360.0f), glm::vec3(1, 0, 0));
  }
}

}  // namespace ml
