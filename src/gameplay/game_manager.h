// GameManager: the level controller of the "GamePlay" scene.
//
// The scene holds the level table (the chosen level built, the others as outlines) and every
// vehicle of the garage; this component turns it into one timed mission. When the scene starts it
// reads "Level" and "Vehicle", shows that level, puts the vehicle and the main camera on the
// level's start point and wires the cameras to the vehicle. It holds the level behind the objective
// dialog (after the tutorial overlay, until that has been closed once), counts the level time down
// with a red pulsing warning in the last 11 seconds, allows two respawns, handles pause / resume /
// restart / leaving and the device Back key, cycles the camera through six views, relays the
// hand-brake, water-splash and reverse buttons to the vehicle, and at the end writes the result
// keys and loads "Game Over".
//
// The mission triggers on the vehicle (SuvController) decide success and failure and call
// LevelCompleteFunc / LevelFailedFunc. Buttons are bound to the operations by name
// ("GameManager.ObjectiveOk", ...), so the automation can press them.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class SuvController;
class OffroadCarController;
class OffroadCameraController;
class FollowCamera;

// One level of the level table; entry n - 1 holds level n.
struct LevelInfo {
  std::string LevelNo;              // the level's label; nothing reads it
  Ref<GameObject> startPointLevel;  // start pose of the vehicle and the camera
  std::string LevelObjective;       // text of the objective dialog
  Ref<GameObject> LevelParent;      // root of the level's own objects; shown when it starts
  float LevelTime = 0.0f;           // seconds the player has
  Ref<GameObject> FinishPoint;      // where the guide arrow points
  Ref<GameObject> BelowWater;       // shown when the vehicle reaches the ramp warning

  void Fields(FieldVisitor& v) {
    v.Field("LevelNo", LevelNo);
    v.Field("startPointLevel", startPointLevel);
    v.Field("LevelObjective", LevelObjective);
    v.Field("LevelParent", LevelParent);
    v.Field("LevelTime", LevelTime);
    v.Field("FinishPoint", FinishPoint);
    v.Field("BelowWater", BelowWater);
  }
};

class GameManager : public Component {
  ML_COMPONENT(GameManager)

 public:
  // The scene's level controller (the latest created).
  inline static GameManager* instance = nullptr;

  static constexpr float kWarningSeconds = 11.0f;  // the countdown turns red at or below this
  static constexpr float kTimeUpSeconds = 1.0f;    // the level ends at or below this
  static constexpr int kTotalEarning = 150;        // cash for a completed level
  static constexpr float kRespawnSeconds = 1.5f;   // real seconds a respawn takes to set the vehicle down

  std::vector<LevelInfo> Levels;
  Ref<GameObject> LeftAndRightButton;  // steering buttons (control scheme 0)
  Ref<GameObject> Steering;            // steering wheel (control scheme 1)
  int lifes = 3;
  Ref<Text> LifesText;  // "3 /3"
  std::vector<Ref<GameObject>> LifeImages;
  Ref<GameObject> RespawnButton;
  std::vector<Ref<GameObject>> Cars;  // every vehicle, in garage order
  Ref<Text> timeText;                 // the countdown; carries the bubbleEffect pulse
  Ref<AudioSource> ClickSound;
  Ref<AudioSource> GameMusic;
  Ref<GameObject> timeWarning;
  Ref<GameObject> ObjectiveDialoge;
  Ref<Text> Objectivetext;
  Ref<RectTransform> LevelCompleteEnd;  // banners slid in by the mission triggers
  Ref<RectTransform> LevelFailedEnd;
  Ref<GameObject> PauseDialoge;
  Ref<GameObject> ExitDialoge;
  Ref<GameObject> loading;  // loading panel with the scene loader
  Ref<GameObject> CamButton;
  float mytime = 0.0f;       // seconds of level time left
  float totalTime = 0.0f;    // nothing reads it
  int earning = 0;           // nothing reads it
  bool isTime = false;       // the countdown runs
  int LevelNo = 0;           // index into Levels ("Level" - 1)
  bool IsComplete = false;   // the finish was reached
  Ref<GameObject> Tutorial;  // the tutorial overlay
  Ref<GameObject> MainCam;   // camera, camera controller, follow camera, audio source
  Ref<GameObject> ActiveVehicle;
  Ref<GameObject> AllControls;  // root of the on-screen driving controls
  Ref<GameObject> SpawnPos;
  Ref<GameObject> InfoBar;  // message bar; its first child holds the text
  int camindex = 0;         // next view of the camera cycle, 0..5
  bool isPress = false;     // the water-splash button is held

  void Fields(FieldVisitor& v) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Going to the background while driving pauses the level, as the pause button does.
  void OnApplicationPause(bool paused) override;

  // Buttons.
  void ObjectiveOk();
  void SwitchCam();
  void Respawn();
  void pauseFunction();
  void ResumeFun();
  void MenuFun();
  void RestartFun();
  void ExitYes();
  void ExitNo();
  void HandBrakeDown();
  void HandBrakeUp();
  void WaterSplashesDown();
  void WaterSplashesUp();
  void CarBackDown();
  void CarBackUp();

  // Called by the mission triggers, 2 s of real time after the finish or the crash.
  void LevelCompleteFunc();
  void LevelFailedFunc();
  // The countdown step: every frame while driving, and once at the start.
  void gameCalculation();

  // The entry of a level table of `levelCount` (>= 1) entries that the stored "Level" selects:
  // clamped into 1..levelCount, minus one. The scene builds the content of this level only.
  static int ChosenLevelIndex(int levelCount);
  // The current level's entry (clamped into the table), or nullptr when the table is empty.
  LevelInfo* CurrentLevel();
  // The active vehicle's components (nullptr when missing).
  SuvController* ActiveSuv() const;
  OffroadCarController* ActiveCar() const;
  OffroadCameraController* CameraController() const;
  FollowCamera* FollowCam() const;

  // Internal state, readable for tests and tools.
  bool isPaused() const { return isPause; }
  bool isExitOpen() const { return isExit; }
  bool isGameOver() const { return gameOver; }
  bool timeWarnWasShowing() const { return Istimewarn; }

 private:
  void PlaceLevelAndVehicle();
  void ShowSteeringWidget();
  void ApplyTimerLabel();
  void TimeUp();
  void HandleBackKey();
  void EndLevel(int totalEarning, const char* result, float loadDelay);
  void LeaveThroughLoader(const char* sceneName);
  void ShowLoadingPanel();

  double remainTime = 0.0;  // seconds, as shown on the label
  bool isPause = false;
  bool isExit = false;
  bool gameOver = false;
  bool Istimewarn = false;
  bool levelMissing_ = false;           // the chosen level could not be built; nothing runs
  bool leaving_ = false;                // left through the loader: the level can no longer end
  float respawnUnderWayUntil_ = -1.0f;  // real time until which a respawn is still setting down
};

}  // namespace ml
