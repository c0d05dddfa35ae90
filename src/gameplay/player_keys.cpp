/*
 * Turns key presses into calls on the game manager, each frame in a fixed order: pause or resume
 * first, then the three held controls, then the single presses. Held controls are followed even
 * when driving has stopped, because that is when they must be released.
 */
#include "gameplay/player_keys.h"

#include "core/controls.h"
#include "gameplay/game_manager.h"
#include "platform/ui.h"

namespace ml {

namespace {

using controls::Action;

// The on-screen button would take a press now.
bool Usable(const Ref<GameObject>& object) {
  if (!object || !object->activeInHierarchy()) return false;
  const auto* button = object->GetComponent<Button>();
  return !button || button->interactable;
}

// The driving controls are on screen: the objective was acknowledged and nothing covers them.
bool Driving(const GameManager& gm) {
  return gm.isTime && !gm.IsComplete && !gm.isPaused() && !gm.isExitOpen() && gm.AllControls &&
         gm.AllControls->activeInHierarchy();
}

}  // namespace

// Starting needs a fresh press, while staying down needs only the key held. A key kept down
// through a pause is therefore released once and does not engage again until it is pressed anew.
void PlayerKeys::Follow(GameManager& gm, int action, Hold& hold, bool driving) {
  const auto a = static_cast<Action>(action);
  if (!hold.held && driving && controls::Pressed(a)) {
    hold.held = true;
    (gm.*hold.down)();
  } else if (hold.held && (!driving || !controls::Held(a))) {
    hold.held = false;
    (gm.*hold.up)();
  }
}

void PlayerKeys::Awake() {
  // The order must match the indices that Update passes to Follow.
  holds_ = {Hold{&GameManager::HandBrakeDown, &GameManager::HandBrakeUp},
            Hold{&GameManager::CarBackDown, &GameManager::CarBackUp},
            Hold{&GameManager::WaterSplashesDown, &GameManager::WaterSplashesUp}};
}

void PlayerKeys::Update() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  if (controls::Pressed(Action::Pause)) {
    if (gm->isPaused()) {
      gm->ResumeFun();
      return;
    }
    if (Driving(*gm)) {
      gm->pauseFunction();
    }
  }
  // Read after the pause key is handled, so a pause made this frame releases the held controls at
  // once.
  const bool driving = Driving(*gm);
  Follow(*gm, static_cast<int>(Action::HandBrake), holds_[0], driving);
  Follow(*gm, static_cast<int>(Action::Reverse), holds_[1], driving);
  Follow(*gm, static_cast<int>(Action::Splash), holds_[2], driving);
  if (!driving) return;
  if (controls::Pressed(Action::Camera) && Usable(gm->CamButton)) gm->SwitchCam();
  if (controls::Pressed(Action::Respawn) && Usable(gm->RespawnButton)) gm->Respawn();
}

}  // namespace ml
