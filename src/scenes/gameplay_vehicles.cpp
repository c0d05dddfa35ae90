#include "scenes/gameplay_vehicles.h"

#include "art/sounds.h"
#include "gameplay/props_vehicle.h"
#include "gameplay/suv_controller.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"

namespace ml {

namespace {

// A part of the vehicle by name, searched through the whole vehicle.
GameObject* Part(GameObject& vehicle, std::string_view name) {
  GameObject* found = nullptr;
  std::vector<Transform*> open{&vehicle.transform()};
  while (!open.empty() && !found) {
    Transform* t = open.back();
    open.pop_back();
    if (t != &vehicle.transform() && t->gameObject().name == name) found = &t->gameObject();
    for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
  }
  if (!found) Log::Warning("Vehicle \"" + vehicle.name + "\" has no part \"" + std::string(name) + "\"");
  return found;
}

}  // namespace

SuvController* AttachMissionTriggers(GameObject& vehicle, GameObject* waterSplash) {
  auto* suv = vehicle.AddComponent<SuvController>();
  if (GameObject* glassSound = Part(vehicle, "GlassBrake")) suv->GlassBrake = glassSound->GetComponent<AudioSource>();
  suv->WaterParticles = Part(vehicle, "WaterParticles");
  suv->EndPointParticles = Part(vehicle, "EndPointParticles");
  suv->waterSplash = waterSplash;
  suv->HandBackLight = Part(vehicle, "HandBackLight");
  suv->CarBackLightSystem = Part(vehicle, "CarBackLightSystem");
  suv->Glass = Part(vehicle, "Glass");
  suv->TargetPoint = Part(vehicle, "TargetPoint");
  if (GameObject* windows = Part(vehicle, "Windows")) {
    if (auto* renderer = windows->GetComponent<MeshRenderer>(); renderer && renderer->material) {
      suv->GlassMaterial = renderer->material;
      suv->GlassColor = renderer->material->color;  // the vehicle keeps the look it was built with
    }
  }
  suv->Cameras = Part(vehicle, "Cameras");
  suv->Arrow = Part(vehicle, "Arrow");
  // The guide arrow appears with the final-jump shot.
  if (suv->Arrow) suv->Arrow->SetActive(false);
  // Dents, breaking windows and the ground probe.
  AttachVehicleProps(vehicle);
  return suv;
}

GameObject* BuildWaterSplashTemplate(Scene& scene) {
  GameObject* splash = scene.CreateObject("waterSplash");
  // The spray sits on a child turned to face up, whatever heading the splash is spawned with.
  GameObject* spray = scene.CreateObject("Spray", splash);
  spray->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  auto* particles = spray->AddComponent<ParticleSystem>(ParticleSystem::Kind::Splash);
  particles->playOnAwake = true;
  particles->burst = 120;
  auto* sound = splash->AddComponent<AudioSource>();
  sound->clip = GeneratedClip("splash");
  sound->playOnAwake = true;
  sound->spatialBlend = 1.0f;
  sound->minDistance = 5.0f;
  splash->SetActive(false);
  return splash;
}

}  // namespace ml
