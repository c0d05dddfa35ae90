// The "GamePlay" scene: the level table, every vehicle of the garage, the main camera with its two
// behaviours, the sun and sky, the UI, and the level controller that turns it all into the one
// mission the player chose. Built one step per frame behind the loading panel: the set-up, the
// UI, the vehicles, each of the fifteen levels, and the wiring of the level controller.
//
// Only the level that "Level" selects (clamped as the level controller clamps it) is built in
// full; the others are outlines that keep the table whole. Building all fifteen cost every load
// their ground, props and colliders, and the renderer their meshes, for levels nobody sees.
#include <map>
#include <string>
#include <vector>

#include "art/sounds.h"
#include "driving/camera_offroad_controller.h"
#include "driving/follow_camera.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_factory.h"
#include "gameplay/autopilot.h"
#include "gameplay/cabin_glass_view.h"
#include "gameplay/clean_run_report.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_run.h"
#include "gameplay/level_builder.h"
#include "gameplay/player_keys.h"
#include "gameplay/wheel_effects.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/gameplay_hud.h"
#include "scenes/gameplay_vehicles.h"
#include "scenes/ghost_hud.h"
#include "scenes/player_services.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

// What the steps of one build hand each other.
struct Build {
  GameManager* gm = nullptr;
  GhostRun* ghost = nullptr;
  GameObject* splash = nullptr;
  int chosenLevel = 0;  // index into `levels` of the level that is built in full
  std::vector<LevelInfo> levels = std::vector<LevelInfo>(kLevelCount);
};
std::map<const Scene*, Build> g_builds;

void BuildSunAndSky(Scene& scene) {
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetEulerAngles({50.0f, -35.0f, 0.0f});
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->intensity = 1.1f;
  scene.CreateObject("Sky")->AddComponent<Skybox>();
  // Tracks, mud, dust and wake behind the active vehicle's wheels.
  scene.CreateObject("WheelEffects")->AddComponent<WheelEffects>();
  // The broken-glass overlay only from the driver's seat.
  scene.CreateObject("CabinGlassView")->AddComponent<CabinGlassView>();
}

void BuildMainCamera(Scene& scene, GameManager& gm) {
  GameObject* camera = scene.CreateObject("MainCam");
  camera->tag = "MainCamera";
  auto* view = camera->AddComponent<Camera>();
  view->fieldOfView = 60.0f;
  view->nearClipPlane = 0.3f;
  view->farClipPlane = 800.0f;  // the ramp warning opens it to 1000
  camera->AddComponent<OffroadCameraController>()->SetEnabled(false);
  // Low and a little back: the lifted vehicles' wheels and suspension show as they work.
  auto* follow = camera->AddComponent<FollowCamera>();
  follow->distance = 7.5f;
  follow->height = 2.3f;
  // The level's music plays from the camera, and stops with it at the finish.
  auto* music = camera->AddComponent<AudioSource>();
  music->clip = GeneratedClip("music");
  music->loop = true;
  music->playOnAwake = true;
  camera->AddComponent<AudioListener>();
  gm.MainCam = camera;
  gm.GameMusic = music;
}

void StepSetUp(Scene& scene) {
  Build& build = g_builds[&scene] = Build{};
  // Decided once, so the load builds exactly one level even if "Level" changes while it runs.
  build.chosenLevel = GameManager::ChosenLevelIndex(kLevelCount);
  // First in the scene, so the level controller is set up before anything else wakes.
  build.gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  build.gm->gameObject().AddComponent<CleanRunReport>();
  // The best run's ghost: recorded and replayed beside the level controller.
  build.ghost = build.gm->gameObject().AddComponent<GhostRun>();
  BuildSunAndSky(scene);
  BuildMainCamera(scene, *build.gm);
  // The level's music plays from the main camera; the click is the screens' own.
  build.gm->ClickSound = widgets::MakeScreenSounds(scene, /*withMusic=*/false).click;
  build.gm->SpawnPos = scene.CreateObject("SpawnPos");
  build.splash = BuildWaterSplashTemplate(scene);
}

void StepUi(Scene& scene) {
  Build& build = g_builds[&scene];
  BuildGameplayHud(scene, *build.gm);
  BuildGhostHud(*build.gm, *build.ghost);
}

void StepVehicles(Scene& scene) {
  Build& build = g_builds[&scene];
  GameObject* parent = scene.CreateObject("Cars");
  const int count = VehicleCatalog::Get().count();
  for (int i = 0; i < count; ++i) {
    GameObject* vehicle = BuildVehicle(scene, i);
    if (!vehicle) continue;
    vehicle->transform().SetParent(&parent->transform(), false);
    AttachMissionTriggers(*vehicle, build.splash);
    vehicle->SetActive(false);  // the level controller shows the chosen one
    build.gm->Cars.push_back(vehicle);
  }
}

SceneBuildStep StepLevel(int number) {
  return [number](Scene& scene) {
    Build& build = g_builds[&scene];
    std::string error;
    GameObject* root =
        number - 1 == build.chosenLevel ? BuildLevel(scene, number, error) : BuildLevelOutline(scene, number, error);
    if (!root) {
      Log::Error("GamePlay: level " + std::to_string(number) + " is not playable: " + error);
      return;
    }
    build.levels[number - 1] = LevelInfoOf(*root);
  };
}

void StepWire(Scene& scene) {
  auto it = g_builds.find(&scene);
  if (it == g_builds.end()) return;
  Build& build = it->second;
  build.gm->Levels = std::move(build.levels);
  // The level autopilot waits switched off until the automation or the player turns it on.
  AddAutopilot(build.gm->gameObject());
  // The keyboard and gamepad press the driving screen's buttons (the Controls page's keys).
  build.gm->gameObject().AddComponent<PlayerKeys>();
  g_builds.erase(it);
}

std::vector<SceneBuildStep> GameplaySteps() {
  std::vector<SceneBuildStep> steps{BuildAdObjects, player_services::Build, StepSetUp, StepUi, StepVehicles};
  for (int n = 1; n <= kLevelCount; ++n) steps.push_back(StepLevel(n));
  steps.push_back(StepWire);
  return steps;
}

const bool registered = [] {
  RegisterScene(SceneDefinition{"GamePlay", GameplaySteps()});
  return true;
}();

}  // namespace

}  // namespace ml
