#include "gameplay/game_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ads/ads_loader.h"
#include "core/controls.h"
#include "core/pref_keys.h"
#include "driving/camera_math.h"
#include "driving/camera_offroad_controller.h"
#include "driving/follow_camera.h"
#include "driving/offroad_car_controller.h"
#include "gameplay/bubble_effect.h"
#include "gameplay/countdown_label.h"
#include "gameplay/level_route.h"
#include "gameplay/loading_manager.h"
#include "gameplay/respawn_place.h"
#include "gameplay/suv_controller.h"
#include "gameplay/vehicle_teleport.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace ml {

namespace {

constexpr float kPausedTimeScale = 0.0001f;
constexpr float kExitDialogTimeScale = 0.001f;
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

AdsLoader* Ads() { return AdsLoader::instance; }

float StoredVolume(const char* key) { return std::clamp(Prefs().GetFloat(key), 0.0f, 1.0f); }

// A stored value out of its range first..last has been clamped to `clamped`: say so, naming the key.
void WarnIfClamped(const char* key, int stored, int clamped, int first, int last) {
  if (clamped != stored)
    Log::Warning(std::string("GameManager: stored \"") + key + "\" = " + std::to_string(stored) + " is out of range " +
                 std::to_string(first) + ".." + std::to_string(last) + "; using " + std::to_string(clamped));
}

// A stored index that must select an entry of a list: out of range it is clamped and a warning
// names the key, so a bad value never indexes past the list.
int ClampedIndex(const char* key, int stored, int first, int last) {
  const int clamped = std::clamp(stored, first, last);
  WarnIfClamped(key, stored, clamped, first, last);
  return clamped;
}

// An outline stands in the table for a level that this scene does not play: it has no ground.
bool IsOutline(const LevelInfo& level) {
  const auto* d = level.LevelParent ? level.LevelParent->GetComponent<LevelDescription>() : nullptr;
  return d && d->outline;
}

}  // namespace

void GameManager::Fields(FieldVisitor& v) {
  v.Field("Levels", Levels);
  v.Field("LeftAndRightButton", LeftAndRightButton);
  v.Field("Steering", Steering);
  v.Field("lifes", lifes);
  v.Field("LifesText", LifesText);
  v.Field("LifeImages", LifeImages);
  v.Field("RespawnButton", RespawnButton);
  v.Field("Cars", Cars);
  v.Field("timeText", timeText);
  v.Field("ClickSound", ClickSound);
  v.Field("GameMusic", GameMusic);
  v.Field("timeWarning", timeWarning);
  v.Field("ObjectiveDialoge", ObjectiveDialoge);
  v.Field("Objectivetext", Objectivetext);
  v.Field("LevelCompleteEnd", LevelCompleteEnd);
  v.Field("LevelFailedEnd", LevelFailedEnd);
  v.Field("PauseDialoge", PauseDialoge);
  v.Field("ExitDialoge", ExitDialoge);
  v.Field("loading", loading);
  v.Field("CamButton", CamButton);
  v.Field("mytime", mytime);
  v.Field("totalTime", totalTime);
  v.Field("earning", earning);
  v.Field("isTime", isTime);
  v.Field("LevelNo", LevelNo);
  v.Field("IsComplete", IsComplete);
  v.Field("Tutorial", Tutorial);
  v.Field("MainCam", MainCam);
  v.Field("ActiveVehicle", ActiveVehicle);
  v.Field("AllControls", AllControls);
  v.Field("SpawnPos", SpawnPos);
  v.Field("InfoBar", InfoBar);
  v.Field("camindex", camindex);
  v.Field("isPress", isPress);
}

// ---- set-up ----

void GameManager::Awake() {
  Screen::SetSleepTimeout(Screen::NeverSleep);
  if (ClickSound) ClickSound->volume = StoredVolume(keys::ClickChange);
  if (GameMusic) GameMusic->volume = StoredVolume(keys::MusicChange);
  Time::SetTimeScale(1.0f);
  instance = this;
  PlaceLevelAndVehicle();
  ShowSteeringWidget();
  if (LifesText) LifesText->text = std::to_string(lifes) + " /3";
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int GameManager::ChosenLevelIndex(int levelCount) {
  return std::clamp(Prefs().GetInt(keys::Level), 1, std::max(levelCount, 1)) - 1;
}

LevelInfo* GameManager::CurrentLevel() {
  if (Levels.empty()) return nullptr;
  return &Levels[std::clamp(LevelNo, 0, static_cast<int>(Levels.size()) - 1)];
}

void GameManager::PlaceLevelAndVehicle() {
  if (Levels.empty()) {
    Log::Error("GameManager: the scene has no levels");
    levelMissing_ = true;
    return;
  }
  const int count = static_cast<int>(Levels.size());
  LevelNo = ChosenLevelIndex(count);
  WarnIfClamped(keys::Level, Prefs().GetInt(keys::Level), LevelNo + 1, 1, count);
  LevelInfo& level = Levels[LevelNo];
  if (!level.LevelParent || IsOutline(level)) {
    // Its content could not be built (the reason was logged then), or "Level" changed after the
    // scene built another level: refuse to start it.
    Log::Error("GameManager: level " + std::to_string(LevelNo + 1) +
               (level.LevelParent ? " was not built in this scene" : " could not be built") +
               "; back to the level selection");
    levelMissing_ = true;
    SceneManager::LoadScene("Level Selection");
    return;
  }
  Show(level.LevelParent, true);
  if (Objectivetext) Objectivetext->text = level.LevelObjective;
  if (level.startPointLevel) {
    const Transform& start = level.startPointLevel->transform();
    if (SpawnPos) SpawnPos->transform().SetPositionAndRotation(start.position(), start.rotation());
    if (MainCam) MainCam->transform().SetPositionAndRotation(start.position(), start.rotation());
  }

  if (Cars.empty()) {
    Log::Error("GameManager: the scene has no vehicles");
    return;
  }
  const int vehicle = ClampedIndex(keys::Vehicle, Prefs().GetInt(keys::Vehicle), 0, static_cast<int>(Cars.size()) - 1);
  ActiveVehicle = Cars[vehicle].get();
  if (!ActiveVehicle) return;

  SuvController* suv = ActiveSuv();
  if (OffroadCameraController* controller = CameraController(); controller && suv) {
    controller->Target = suv->TargetPoint;
    controller->Vehicle = ActiveVehicle.get();
    if (suv->Cameras) {
      Transform& points = suv->Cameras->transform();
      auto point = [&points](int i) -> GameObject* {
        Transform* t = points.GetChild(i);
        return t ? &t->gameObject() : nullptr;
      };
      controller->Point1 = point(1);
      controller->Point2 = point(2);
      controller->Point3 = point(3);
    }
  }
  // The follow camera trails the vehicle itself: its heading is what "behind" means.
  if (FollowCamera* follow = FollowCam()) follow->target = ActiveVehicle.get();

  if (SpawnPos) {
    const Transform& spawn = SpawnPos->transform();
    TeleportVehicle(*ActiveVehicle, spawn.position(), spawn.rotation());
  }
  ActiveVehicle->SetActive(true);
  if (FollowCamera* follow = FollowCam()) follow->SnapToTarget();
}

void GameManager::ShowSteeringWidget() {
  Show(AllControls, false);
  switch (Prefs().GetInt(keys::Controls)) {
    case 0:
      Show(LeftAndRightButton, true);
      Show(Steering, false);
      break;
    case 1:
      Show(LeftAndRightButton, false);
      Show(Steering, true);
      break;
    default:  // a scheme without a widget of its own: both stay as the scene has them
      break;
  }
}

void GameManager::Start() {
  if (levelMissing_) return;
  if (LevelInfo* level = CurrentLevel()) mytime = level->LevelTime;
  gameCalculation();
  const int tutorial = Prefs().GetInt(keys::Tutorial);
  if (tutorial == 0) {
    Show(Tutorial, true);
  } else {
    if (tutorial != 1)
      Log::Warning("GameManager: stored \"Tutorial\" = " + std::to_string(tutorial) +
                   " is neither 0 nor 1; taking the tutorial as closed");
    Show(ObjectiveDialoge, true);
  }
  SwitchCam();
}

void GameManager::ObjectiveOk() {
  Time::SetTimeScale(1.0f);
  Show(AllControls, true);
  Show(ObjectiveDialoge, false);
  isTime = true;
  if (Ads()) Ads()->ShowBanner_Top();
}

// ---- every frame ----

void GameManager::Update() {
  if (IsComplete || !isTime) return;
  gameCalculation();
  if (controls::Pressed(controls::Action::Back)) HandleBackKey();
}

void GameManager::gameCalculation() {
  if (isPause || gameOver) return;
  mytime -= Time::deltaTime();
  remainTime = std::round(static_cast<double>(mytime) * 1000.0) / 1000.0;
  ApplyTimerLabel();
}

void GameManager::ApplyTimerLabel() {
  if (timeText) timeText->text = CountdownLabel(remainTime);
  bubbleEffect* pulse = timeText ? timeText->GetComponent<bubbleEffect>() : nullptr;
  if (mytime <= kWarningSeconds) {
    if (pulse) pulse->SetEnabled(true);
    if (timeText) timeText->color = kRed;
    Show(timeWarning, true);
    if (mytime <= kTimeUpSeconds) TimeUp();
  } else {
    if (timeText) timeText->transform().localScale = glm::vec3(1.0f);
    if (pulse) pulse->SetEnabled(false);
    if (timeText) timeText->color = kWhite;
    Show(timeWarning, false);
  }
}

void GameManager::TimeUp() {
  if (Ads()) Ads()->HideBanner();
  gameOver = true;
  Prefs().SetInt(keys::TotalEarning, 0);
  Prefs().SetInt(keys::Time, 0);
  Prefs().SetString(keys::GameOver, "TimeUp");
  SceneManager::LoadScene("Game Over");
}

void GameManager::HandleBackKey() {
  if (!isPause && !isExit) {
    Time::SetTimeScale(kExitDialogTimeScale);
    Show(ExitDialoge, true);
    isExit = true;
  } else if (isPause) {
    ResumeFun();
  } else {
    Time::SetTimeScale(1.0f);
    Show(ExitDialoge, false);
    isExit = false;
  }
}

// ---- pause and the dialogs ----

void GameManager::OnApplicationPause(bool paused) {
  // Only where the player could press pause: driving, with the controls (and the pause button)
  // on screen. The briefing, a dialog, the finish and a crash stay as they are; coming back
  // leaves the pause dialog up until the player resumes.
  if (!paused || !isTime || isPause || isExit || gameOver || leaving_) return;
  if (!AllControls || !AllControls->activeInHierarchy()) return;
  pauseFunction();
}

void GameManager::pauseFunction() {
  if (timeWarning && timeWarning->activeSelf()) {
    Istimewarn = true;
    timeWarning->SetActive(false);
  }
  Time::SetTimeScale(kPausedTimeScale);
  isPause = true;
  if (Ads()) {
    Ads()->HideBanner();
    Ads()->PauseMenuAds();
  }
  Show(AllControls, false);
  Show(PauseDialoge, true);
}

void GameManager::ResumeFun() {
  if (Istimewarn) Show(timeWarning, true);
  Time::SetTimeScale(1.0f);
  isPause = false;
  Show(AllControls, true);
  if (Ads()) Ads()->ShowBanner();
  Show(PauseDialoge, false);
}

void GameManager::MenuFun() {
  if (Ads()) {
    Ads()->HideBanner();
    Ads()->Pause_HomeAds();
  }
  Time::SetTimeScale(1.0f);
  LeaveThroughLoader("MainMenu");
}

void GameManager::ExitYes() { MenuFun(); }

void GameManager::ExitNo() {
  isExit = false;
  Show(ExitDialoge, false);
  Time::SetTimeScale(1.0f);
}

void GameManager::RestartFun() {
  if (Ads()) Ads()->HideBanner();
  Time::SetTimeScale(1.0f);
  if (Ads()) Ads()->Pause_RestartAds();
  LeaveThroughLoader("GamePlay");
}

void GameManager::LeaveThroughLoader(const char* sceneName) {
  // The level is over for the player: the old scene keeps running under the loading panel until
  // the player taps continue, and neither the countdown, the Back key nor a crash or finish on
  // its way to the result screen may end it from there.
  isTime = false;
  leaving_ = true;
  CancelInvoke("LoadGameOver");
  if (SuvController* suv = ActiveSuv()) suv->CancelLevelEnd();
  Show(loading, true);
  if (LoadingManager::instance) {
    LoadingManager::instance->LoadLevel(sceneName);
  } else {
    Log::Error(std::string("GameManager: no loading panel; loading \"") + sceneName + "\" directly");
    SceneManager::LoadScene(sceneName);
  }
}

// ---- lives ----

void GameManager::Respawn() {
  // The last life cannot be spent: the button is already off, and a stray call changes nothing.
  if (lifes <= 1 || !ActiveVehicle) return;
  // One respawn at a time: presses while the vehicle is still being set down spend nothing.
  const float now = Time::realtimeSinceStartup();
  if (now < respawnUnderWayUntil_) return;
  respawnUnderWayUntil_ = now + kRespawnSeconds;

  Transform& t = ActiveVehicle->transform();
  if (auto* body = ActiveVehicle->GetComponent<Rigidbody>()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  // Back on the road behind where the vehicle left it, facing along it. Where the level has no
  // route: upright, with its heading, a little above and behind where it is.
  const LevelInfo* level = CurrentLevel();
  std::optional<RespawnPose> onRoute;
  if (level && level->LevelParent) onRoute = RouteRespawnPose(*level->LevelParent, t.position());
  if (onRoute)
    TeleportVehicle(*ActiveVehicle, onRoute->position, onRoute->rotation);
  else
    TeleportVehicle(*ActiveVehicle, t.position() + glm::vec3(0.0f, 3.0f, -3.0f),
                    cam::Euler(0.0f, t.eulerAngles().y, 0.0f));

  lifes -= 1;
  const int icon = lifes - 1;
  if (icon >= 0 && icon < static_cast<int>(LifeImages.size())) Show(LifeImages[icon], false);
  if (LifesText) LifesText->text = std::to_string(lifes) + " /3";
  if (lifes == 1 && RespawnButton)
    if (auto* button = RespawnButton->GetComponent<Button>()) button->interactable = false;
}

// ---- cameras ----

OffroadCameraController* GameManager::CameraController() const {
  return MainCam ? MainCam->GetComponent<OffroadCameraController>() : nullptr;
}

FollowCamera* GameManager::FollowCam() const { return MainCam ? MainCam->GetComponent<FollowCamera>() : nullptr; }

void GameManager::SwitchCam() {
  OffroadCameraController* controller = CameraController();
  FollowCamera* follow = FollowCam();
  if (camindex == 0) {
    if (follow) follow->SetEnabled(true);
    if (controller) controller->SetEnabled(false);
    camindex = 1;
    return;
  }
  if (camindex < 1 || camindex > 5) return;
  if (controller) controller->SetEnabled(true);
  if (follow) follow->SetEnabled(false);
  if (controller) {
    switch (camindex) {
      case 1: controller->SetFreeCamera(); break;
      case 2: controller->SetRotatingCamera(); break;
      case 3: controller->SetPoint1Camera(); break;
      case 4: controller->SetPoint2Camera(); break;
      case 5: controller->SetPoint3Camera(); break;
    }
  }
  camindex = (camindex + 1) % 6;
}

// ---- vehicle buttons ----

SuvController* GameManager::ActiveSuv() const {
  return ActiveVehicle ? ActiveVehicle->GetComponent<SuvController>() : nullptr;
}

OffroadCarController* GameManager::ActiveCar() const {
  return ActiveVehicle ? ActiveVehicle->GetComponent<OffroadCarController>() : nullptr;
}

void GameManager::HandBrakeDown() {
  if (OffroadCarController* car = ActiveCar()) car->Brake_Down();
  if (SuvController* suv = ActiveSuv()) Show(suv->HandBackLight, true);
}

void GameManager::HandBrakeUp() {
  if (OffroadCarController* car = ActiveCar()) car->Brake_Up();
  if (SuvController* suv = ActiveSuv()) Show(suv->HandBackLight, false);
}

void GameManager::WaterSplashesDown() {
  isPress = true;
  if (SuvController* suv = ActiveSuv()) Show(suv->WaterParticles, suv->iswater);
}

void GameManager::WaterSplashesUp() {
  isPress = false;
  if (SuvController* suv = ActiveSuv()) Show(suv->WaterParticles, false);
}

void GameManager::CarBackDown() {
  if (SuvController* suv = ActiveSuv()) Show(suv->CarBackLightSystem, true);
}

void GameManager::CarBackUp() {
  if (SuvController* suv = ActiveSuv()) Show(suv->CarBackLightSystem, false);
}

// ---- level end ----

void GameManager::LevelCompleteFunc() { EndLevel(kTotalEarning, "LevelComplete", 1.0f); }

void GameManager::LevelFailedFunc() { EndLevel(0, "Crash", 2.0f); }

void GameManager::EndLevel(int totalEarning, const char* result, float loadDelay) {
  if (leaving_) return;  // the player has already left for another screen
  if (Ads()) Ads()->HideBanner();
  Time::SetTimeScale(1.0f);
  Show(AllControls, false);
  Prefs().SetInt(keys::TotalEarning, totalEarning);
  Prefs().SetInt(keys::Time, static_cast<int>(std::trunc(mytime)));
  Prefs().SetString(keys::GameOver, result);
  Invoke("LoadGameOver", loadDelay, [] {
    if (Ads()) Ads()->HideBanner();
    SceneManager::LoadScene("Game Over");
  });
}

}  // namespace ml
