// A small "GamePlay"-like scene for the level controller, mission trigger and camera tests: two
// levels, two light vehicles with the parts the mission triggers look for, a main camera with
// both camera behaviours, and the UI objects the level controller drives. No terrain and no
// physics world: each test pokes the components directly and advances frames.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/camera_offroad_controller.h"
#include "driving/follow_camera.h"
#include "driving/offroad_car_controller.h"
#include "engine/log/log_capture.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "gameplay/bubble_effect.h"
#include "gameplay/game_manager.h"
#include "gameplay/loading_manager.h"
#include "gameplay/suv_controller.h"
#include "gameplay/tutorial.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_loading.h"
#include "platform/ui.h"
#include "scenes/gameplay_vehicles.h"
#include "scenes/loading_panel.h"

namespace ml::gptest {

struct MiniLevel {
  GameObject* parent = nullptr;
  GameObject* start = nullptr;
  GameObject* finish = nullptr;
  GameObject* belowWater = nullptr;
};

// Everything a test may want to reach.
struct MiniGameplay {
  GameManager* gm = nullptr;
  std::vector<MiniLevel> levels;
  std::vector<GameObject*> cars;
  GameObject* camera = nullptr;
  Camera* view = nullptr;
  OffroadCameraController* controller = nullptr;
  FollowCamera* follow = nullptr;
  GameObject* splashTemplate = nullptr;
  Button* respawnButton = nullptr;
  Button* camButton = nullptr;
  bubbleEffect* pulse = nullptr;
};

inline MiniGameplay& Current() {
  static MiniGameplay g;
  return g;
}

inline GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
  GameObject* g = CurrentScene().CreateObject(name, parent);
  g->SetActive(active);
  return g;
}

// A MeshRenderer with its own window material on `windows`.
inline void AddGlassWindows(GameObject& windows) {
  windows.AddComponent<MeshRenderer>()->material = MakeMaterial("Glass", {0.5f, 0.6f, 0.7f, 0.4f});
}
// The colour of the window material of a vehicle's mission triggers.
inline glm::vec4 GlassColourOf(const SuvController& suv) {
  return suv.GlassMaterial ? suv.GlassMaterial->color : glm::vec4(-1.0f);
}

// A vehicle with the part names of the vehicle factory, light enough for tests.
inline GameObject* MiniVehicle(Scene& scene, int index, GameObject* splash) {
  GameObject* v = scene.CreateObject("Vehicle" + std::to_string(index));
  v->tag = "Player";
  v->AddComponent<Rigidbody>()->mass = 1500.0f;
  auto* car = v->AddComponent<OffroadCarController>();
  car->MaxSpeed = 25.0f;
  car->MotorPower = 900.0f;
  car->BrakingTorque = 2500.0f;
  Child(v, "TargetPoint")->transform().localPosition = {0, 1, 0};
  GameObject* cams = Child(v, "Cameras");
  for (int i = 0; i < 5; ++i)
    Child(cams, "Point" + std::to_string(i))->transform().localPosition = {float(i), 2.0f, -4.0f};
  for (const char* hidden : {"HandBackLight", "CarBackLightSystem", "WaterParticles", "EndPointParticles", "Glass"})
    Child(v, hidden, false);
  Child(v, "Arrow");
  AddGlassWindows(*Child(v, "Windows"));
  Child(v, "GlassBrake")->AddComponent<AudioSource>()->playOnAwake = false;
  AttachMissionTriggers(*v, splash);
  v->SetActive(false);
  return v;
}

inline GameObject* UiObject(GameObject* parent, const std::string& name, bool active = true) {
  GameObject* g = Child(parent, name, active);
  g->AddComponent<RectTransform>();
  return g;
}

inline Button* UiButton(GameObject* parent, const std::string& name) {
  GameObject* g = UiObject(parent, name);
  g->AddComponent<Image>();
  return g->AddComponent<Button>();
}

inline void BuildMiniGameplay(Scene& scene) {
  MiniGameplay& m = Current();
  m = MiniGameplay{};
  m.gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  GameManager& gm = *m.gm;

  m.camera = scene.CreateObject("MainCam");
  m.camera->tag = "MainCamera";
  m.view = m.camera->AddComponent<Camera>();
  m.view->farClipPlane = 800.0f;
  m.controller = m.camera->AddComponent<OffroadCameraController>();
  m.controller->SetEnabled(false);
  m.follow = m.camera->AddComponent<FollowCamera>();
  auto* music = m.camera->AddComponent<AudioSource>();
  music->playOnAwake = false;
  gm.MainCam = m.camera;
  gm.GameMusic = music;
  gm.SpawnPos = scene.CreateObject("SpawnPos");
  auto* click = scene.CreateObject("ClickSound")->AddComponent<AudioSource>();
  click->playOnAwake = false;
  gm.ClickSound = click;

  for (int i = 0; i < 2; ++i) {
    MiniLevel level;
    level.parent = scene.CreateObject("Level" + std::to_string(i + 1));
    level.start = Child(level.parent, "Start");
    level.start->transform().SetPositionAndRotation({10.0f * (i + 1), 2, 20}, glm::quat(1, 0, 0, 0));
    level.finish = Child(level.parent, "Finish");
    level.finish->transform().localPosition = {0, 0, 300};
    level.belowWater = Child(level.parent, "BelowWater", false);
    level.parent->SetActive(false);
    LevelInfo info;
    info.LevelNo = std::to_string(i + 1);
    info.startPointLevel = level.start;
    info.LevelObjective = "Objective of level " + std::to_string(i + 1);
    info.LevelParent = level.parent;
    info.LevelTime = 125.0f + i;
    info.FinishPoint = level.finish;
    info.BelowWater = level.belowWater;
    gm.Levels.push_back(info);
    m.levels.push_back(level);
  }

  m.splashTemplate = scene.CreateObject("waterSplash");
  m.splashTemplate->SetActive(false);
  for (int i = 0; i < 2; ++i) {
    m.cars.push_back(MiniVehicle(scene, i, m.splashTemplate));
    gm.Cars.push_back(m.cars.back());
  }

  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>()->Stretch();
  GameObject* timer = UiObject(canvas, "timeText");
  gm.timeText = timer->AddComponent<Text>();
  m.pulse = timer->AddComponent<bubbleEffect>();
  m.pulse->SetEnabled(false);
  gm.timeWarning = UiObject(canvas, "timeWarning", false);
  gm.LifesText = UiObject(canvas, "LifesText")->AddComponent<Text>();
  for (int i = 0; i < 3; ++i) gm.LifeImages.push_back(UiObject(canvas, "LifeImage" + std::to_string(i)));
  gm.InfoBar = UiObject(canvas, "InfoBar", false);
  UiObject(gm.InfoBar.get(), "Message")->AddComponent<Text>();
  GameObject* controls = UiObject(canvas, "AllControls");
  gm.AllControls = controls;
  gm.LeftAndRightButton = UiObject(controls, "LeftAndRightButton");
  gm.Steering = UiObject(controls, "Steering");
  m.respawnButton = UiButton(controls, "RespawnButton");
  gm.RespawnButton = &m.respawnButton->gameObject();
  m.camButton = UiButton(controls, "CamButton");
  gm.CamButton = &m.camButton->gameObject();
  gm.ObjectiveDialoge = UiObject(canvas, "ObjectiveDialoge", false);
  gm.Objectivetext = UiObject(gm.ObjectiveDialoge.get(), "Objectivetext")->AddComponent<Text>();
  GameObject* tutorial = UiObject(canvas, "Tutorial", false);
  tutorial->AddComponent<Tutorial>();
  gm.Tutorial = tutorial;
  gm.ExitDialoge = UiObject(canvas, "ExitDialoge", false);
  gm.PauseDialoge = UiObject(canvas, "PauseDialoge", false);
  GameObject* complete = UiObject(canvas, "LevelCompleteEnd");
  complete->GetComponent<RectTransform>()->anchoredPosition = {0, -900};
  gm.LevelCompleteEnd = complete->GetComponent<RectTransform>();
  GameObject* failed = UiObject(canvas, "LevelFailedEnd");
  failed->GetComponent<RectTransform>()->anchoredPosition = {0, -900};
  gm.LevelFailedEnd = failed->GetComponent<RectTransform>();
  gm.loading = &BuildLoadingPanel(canvas, "loading")->gameObject();
}

inline const char* kMiniScene = "GameplayUnitTestScene";

inline void RegisterMiniScene() {
  static bool done = [] {
    RegisterScene(SceneDefinition{kMiniScene, {BuildMiniGameplay}});
    return true;
  }();
  (void)done;
}

// Count of captured log lines of `level` containing `text`, from line `since` on.
inline int LogCount(const std::string& text, std::size_t since = 0) {
  int n = 0;
  auto lines = CapturedLogLines();
  for (std::size_t i = since; i < lines.size(); ++i)
    if (lines[i].text.find(text) != std::string::npos) ++n;
  return n;
}

// A runtime with a fresh store and the mini scene loaded (Awake and, after one frame, Start).
class GameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseInMemoryPreferenceStore();
    RegisterMiniScene();
    logStart = CapturedLogCount();
  }
  // Stores the keys the scene reads, loads it and runs its first frame.
  void Start(int level = 1, int vehicle = 0, int tutorial = 1, int controls = 0) {
    Prefs().SetInt("Level", level);
    Prefs().SetInt("Vehicle", vehicle);
    Prefs().SetInt("Tutorial", tutorial);
    Prefs().SetInt("Controls", controls);
    ASSERT_TRUE(rt.LoadSceneNow(kMiniScene));
    m = &Current();
    gm = m->gm;
    rt.Frame(kFrame);
  }
  // Acknowledges the objective: the countdown runs from here.
  void Drive() { gm->ObjectiveOk(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kFrame);
  }
  void Seconds(double realSeconds) { Frames(static_cast<int>(realSeconds / kFrame + 0.5)); }
  SuvController* Suv() { return gm->ActiveSuv(); }
  // The level ended and "Game Over" was asked for: it is the active scene now when it exists in
  // this build; otherwise the request was refused with an error naming it. The old scene (and gm)
  // must not be touched after this.
  void ExpectResultScreenRequested() {
    if (SceneExists("Game Over")) {
      EXPECT_EQ(SceneManager::ActiveSceneName(), "Game Over");
    } else {
      EXPECT_EQ(SceneManager::ActiveSceneName(), kMiniScene);
      EXPECT_GE(LogCount("Game Over", logStart), 1);
    }
    gm = nullptr;
  }

  static constexpr double kFrame = 0.02;
  Runtime rt;
  MiniGameplay* m = nullptr;
  GameManager* gm = nullptr;
  std::size_t logStart = 0;
};

}  // namespace ml::gptest
