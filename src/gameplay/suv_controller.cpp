/*
 * Reacts to the tagged trigger volumes a vehicle touches with camera changes, driving limits,
 * messages and the end of the level. OnTriggerEnter picks one handler by tag, while the stay and
 * exit callbacks keep the limits and the water flag that Update reads every frame. Whatever has to
 * happen later runs in coroutines that wait in real time, so slow motion does not stretch them.
 * They fetch GameManager::instance again after the wait, because it may be gone by then.
 */
#include "gameplay/suv_controller.h"

#include "driving/camera_offroad_controller.h"
#include "driving/follow_camera.h"
#include "driving/offroad_car_controller.h"
#include "gameplay/game_manager.h"
#include "gameplay/props_animal.h"
#include "gameplay/props_rock_fall.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace ml {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetInteractable(const Ref<GameObject>& object, bool on) {
  if (!object) return;
  if (auto* button = object->GetComponent<Button>()) button->interactable = on;
}

// Spawned copies of hidden templates start hidden too; a spawn is meant to be seen.
GameObject* Spawn(GameObject& original, const glm::vec3& position, const glm::quat& rotation) {
  GameObject* copy = Instantiate(original, position, rotation);
  if (copy) copy->SetActive(true);
  return copy;
}

constexpr float kSplashLifetime = 5.0f;  // game seconds a crash splash stays

}  // namespace

void SuvController::Fields(FieldVisitor& v) {
  v.Field("GlassBrake", GlassBrake);
  v.Field("WaterParticles", WaterParticles);
  v.Field("EndPointParticles", EndPointParticles);
  v.Field("waterSplash", waterSplash);
  v.Field("HandBackLight", HandBackLight);
  v.Field("CarBackLightSystem", CarBackLightSystem);
  v.Field("Glass", Glass);
  v.Field("TargetPoint", TargetPoint);
  v.Field("GlassColor", GlassColor);
  v.Field("Cameras", Cameras);
  v.Field("Arrow", Arrow);
  v.Field("iswater", iswater);
}

OffroadCarController* SuvController::Car() const { return GetComponent<OffroadCarController>(); }

void SuvController::Start() {
  if (GlassMaterial) GlassMaterial->color = GlassColor;
}

// ---- every frame ----

void SuvController::Update() {
  GameManager* gm = GameManager::instance;
  const glm::vec3 here = transform().position();
  if (Arrow && gm) {
    LevelInfo* level = gm->CurrentLevel();
    if (level && level->FinishPoint) Arrow->transform().LookAt(level->FinishPoint->transform().position());
  }
  // Crash switches off both camera controllers, so this line alone keeps the main camera turned to
  // the wreck.
  if (IsFail && gm && gm->MainCam) gm->MainCam->transform().LookAt(here);
  if (tempcam && tempcam->activeSelf()) tempcam->transform().LookAt(here);

  // Each branch tests activeSelf first, so SetActive is called only on a change. isPress is needed
  // to start the spray here; leaving the water is what stops it.
  if (!iswater) {
    if (WaterParticles && WaterParticles->activeSelf()) WaterParticles->SetActive(false);
  } else if (WaterParticles && !WaterParticles->activeSelf() && gm && gm->isPress) {
    WaterParticles->SetActive(true);
  }
}

// ---- volumes ----

void SuvController::OnTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  if (volume.CompareTag("CamChange")) {
    RampWarning(volume);
  } else if (volume.CompareTag("BeforeFinal")) {
    FinalJumpShot(volume);
  } else if (volume.CompareTag("RocksTrigger")) {
    RockFall(volume);
  } else if (volume.CompareTag("Fail")) {
    // A wreck can go on to touch further "Fail" volumes; without this test each would spawn
    // another splash and start another FailLater.
    if (!IsFail) Crash();
  } else if (volume.CompareTag("Finish")) {
    Finish(other);
  } else if (volume.CompareTag("Animal")) {
    AnimalCrossing(volume);
  }
}

// Runs for as long as the contact lasts, so the limits are set again on every call and override a
// change made elsewhere in the meantime. Setting iswater here rather than on enter also covers
// overlapping volumes: leaving one clears the flag, and the next stay call from the other sets it
// again.
void SuvController::OnTriggerStay(Collider& other) {
  if (other.CompareTag("FinalDestination")) {
    SetLimits(7.0f, 1000.0f, 1000.0f);
  } else if (other.CompareTag("Water")) {
    iswater = true;
  }
}

void SuvController::OnTriggerExit(Collider& other) {
  if (other.CompareTag("FinalDestination")) {
    // The faster limits come back only once the final-jump volume has been passed; before that,
    // the slow ones stay in force.
    if (IsOnIsland) SetLimits(15.0f, 1500.0f, 1500.0f);
  } else if (other.CompareTag("Water")) {
    iswater = false;
  }
}

void SuvController::SetLimits(float maxSpeed, float motorPower, float brakingTorque) {
  OffroadCarController* car = Car();
  if (!car) return;
  car->MaxSpeed = maxSpeed;
  car->MotorPower = motorPower;
  car->BrakingTorque = brakingTorque;
}

// Slows the vehicle before the ramp and hands the view to the follow camera for the run-up.
void SuvController::RampWarning(GameObject& volume) {
  GameManager* gm = GameManager::instance;
  if (gm)
    if (LevelInfo* level = gm->CurrentLevel()) Show(level->BelowWater, true);
  ShowMessage(kRampMessage);
  // Used up on the first entry, so the warning does not repeat if the vehicle backs up and tries
  // again.
  volume.SetActive(false);
  if (OffroadCarController* car = Car()) car->MaxSpeed = 5.0f;
  // The speed cap above applies even without a game manager; the changes to the view, power and
  // brakes below need one.
  if (!gm) return;
  // The player cannot change the view during the run-up; FinalJumpShot makes the button usable
  // again.
  SetInteractable(gm->CamButton, false);
  if (gm->FollowCam()) gm->FollowCam()->SetEnabled(true);
  if (gm->CameraController()) gm->CameraController()->SetEnabled(false);
  if (gm->MainCam)
    if (auto* view = gm->MainCam->GetComponent<Camera>()) view->farClipPlane = 1000.0f;
  if (OffroadCarController* car = Car()) {
    car->MotorPower = 1000.0f;
    car->BrakingTorque = 1000.0f;
  }
}

// The final jump: a scene camera films it in slow motion for five real seconds.
void SuvController::FinalJumpShot(GameObject& volume) {
  GameManager* gm = GameManager::instance;
  Time::SetTimeScale(kShotTimeScale);
  Show(Arrow, true);
  IsOnIsland = true;
  // Only the Camera component goes off, not its object, so EndOfShot can bring the view back by
  // enabling it again.
  if (gm && gm->MainCam)
    if (auto* view = gm->MainCam->GetComponent<Camera>()) view->SetEnabled(false);
  // The shot camera is the volume's first child, so deactivating the volume, as RampWarning does
  // with its own, would take the camera away too. Without a child tempcam is empty and Show skips
  // it.
  Transform* shot = volume.transform().GetChild(0);
  tempcam = shot ? &shot->gameObject() : nullptr;
  Show(tempcam, true);
  SetLimits(15.0f, 1500.0f, 1500.0f);
  if (gm) {
    // Re-applies the view the player had chosen (the cycle index already points past it).
    if (gm->camindex != 0) gm->camindex -= 1;
    gm->SwitchCam();
    SetInteractable(gm->CamButton, true);
  }
  StartCoroutine(EndOfShot());
}

Routine SuvController::EndOfShot() {
  // Real time matters here: at a time scale of 0.5 the five seconds cover 2.5 seconds of game
  // time, while a game-time wait would hold the shot for ten.
  co_await WaitForSecondsRealtime{kShotSeconds};
  GameManager* gm = GameManager::instance;
  // A game stopped by the pause or the exit dialog stays stopped: resuming sets it going again.
  if (!gm || (!gm->isPaused() && !gm->isExitOpen())) Time::SetTimeScale(1.0f);
  if (gm && gm->MainCam)
    if (auto* view = gm->MainCam->GetComponent<Camera>()) view->SetEnabled(true);
  Show(tempcam, false);
}

void SuvController::RockFall(GameObject& volume) {
  // The record on the volume supplies the message, the template and the place of the drop; the
  // rotation comes from the template itself. Without a record the text is empty and nothing
  // spawns, but the volume is still used up.
  auto* record = volume.GetComponent<InstantiatedPos>();
  ShowMessage(record ? record->Message : std::string());
  if (record && record->Objects) {
    Spawn(*record->Objects, record->Pos, record->Objects->transform().rotation());
  }
  volume.SetActive(false);
}

void SuvController::Crash() {
  GameManager* gm = GameManager::instance;
  if (gm) SlideBannerIn(gm->LevelFailedEnd.get());
  // Set before the delayed call is started, so the "Fail" test in OnTriggerEnter already holds
  // during the two-second wait.
  IsFail = true;
  if (waterSplash) {
    if (GameObject* splash = Spawn(*waterSplash, transform().position(), transform().rotation()))
      Destroy(splash, kSplashLifetime);
  }
  if (gm) {
    Show(gm->AllControls, false);
    // From now on the main camera stays where it is and only turns to follow the wreck.
    if (gm->FollowCam()) gm->FollowCam()->SetEnabled(false);
    if (gm->CameraController()) gm->CameraController()->SetEnabled(false);
  }
  // The id is kept so that CancelLevelEnd can stop the call while it is still waiting.
  failRoutine_ = StartCoroutine(FailLater());
  Log::Info("Game Fail");
}

Routine SuvController::FailLater() {
  co_await WaitForSecondsRealtime{kEndDelay};
  if (GameManager::instance) GameManager::instance->LevelFailedFunc();
}

void SuvController::Finish(Collider& volume) {
  GameManager* gm = GameManager::instance;
  if (gm) {
    gm->IsComplete = true;
    SlideBannerIn(gm->LevelCompleteEnd.get());
    if (gm->MainCam)
      if (auto* sound = gm->MainCam->GetComponent<AudioSource>()) sound->SetEnabled(false);
  }
  Log::Info("Game Finish");
  // Switched off so that the finish can never fire twice.
  if (auto* box = volume.gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  volume.SetEnabled(false);
  Show(EndPointParticles, true);
  if (gm) Show(gm->AllControls, false);
  if (OffroadCarController* car = Car()) car->IsFinish = true;
  completeRoutine_ = StartCoroutine(CompleteLater());
}

// Stops whichever end-of-level call is still waiting and clears both ids, so a second call finds
// nothing to stop. IsFail, the banners and the hidden controls stay as they are.
void SuvController::CancelLevelEnd() {
  for (RoutineId* id : {&failRoutine_, &completeRoutine_}) {
    if (*id) StopCoroutine(*id);
    *id = RoutineId{};
  }
}

Routine SuvController::CompleteLater() {
  co_await WaitForSecondsRealtime{kEndDelay};
  if (GameManager::instance) GameManager::instance->LevelCompleteFunc();
}

// The tag sits on the animal's own object, so the Animator and AnimalMove are looked up there and
// either may be absent.
void SuvController::AnimalCrossing(GameObject& animal) {
  Log::Info(animal.name);
  ShowMessage(kAnimalMessage);
  if (auto* animator = animal.GetComponent<Animator>()) animator->SetBool("Run", true);
  if (auto* walk = animal.GetComponent<AnimalMove>()) walk->SetEnabled(true);
}

// ---- helpers ----

void SuvController::ShowMessage(const std::string& text) {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->InfoBar) return;
  // The label is searched for under the bar's first child. If there is none, the bar still
  // appears, with its text unchanged.
  Transform* holder = gm->InfoBar->transform().GetChild(0);
  if (holder)
    if (Text* label = FindLabel(holder->gameObject())) label->text = text;
  gm->InfoBar->SetActive(true);
  // Each message gets the full time on screen, so a new one restarts the clock.
  if (messageRoutine_) StopCoroutine(messageRoutine_);
  // With six seconds per message, one shown at 0 s and another at 4 s leave the bar up until 10 s;
  // the first timer would have hidden it at 6 s.
  messageRoutine_ = StartCoroutine(HideMessageLater());
}

Routine SuvController::HideMessageLater() {
  co_await WaitForSecondsRealtime{kMessageSeconds};
  if (GameManager::instance) Show(GameManager::instance->InfoBar, false);
}

void SuvController::SlideBannerIn(RectTransform* banner) {
  if (!banner) return;
  // Slides to anchored position (0, 0) within one real second, so the banner arrives before the
  // level controller is called at two seconds, even in slow motion.
  Tween::MoveAnchored(*banner, glm::vec2(0.0f), 1.0f).SetEase(Ease::Spring).SetRealTime();
}

}  // namespace ml
