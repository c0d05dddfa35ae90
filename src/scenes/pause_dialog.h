// The gameplay scene's pause dialog and the in-game settings restore.
//
// The "GamePlay" scene builder calls BuildPauseDialog once, under its UI canvas, with the level
// controller's click sound (every button of the dialog but the slider steps plays it; its volume
// is the stored "ClickChange", set when the level starts), and gets back:
//  - `dialog`: the pause dialog root, hidden. Store it in GameManager.PauseDialoge; the level
//    controller shows it on pause and hides it on resume. The `PauseFunc` component on it fills
//    the dialog (cash, music, view distance, dashboard size, tilt and arrow sensitivity, gravity,
//    control scheme, free-cash panel, more-games links) each time it is shown.
//  - the dialog's Resume, Home and Restart buttons, already bound to the operations
//    "GameManager.ResumeFun", "GameManager.MenuFun" and "GameManager.RestartFun" (they call
//    GameManager::instance when pressed). Do not add those three buttons again.
//  - `settingsCheck`: the `SettingsCheck` component (on an always-active object beside the dialog)
//    that restores the stored in-game settings when the scene starts.
// After the on-screen driving controls exist, call SetDashboardButtons with the buttons that the
// dashboard size scales (every control the player presses while driving).
#pragma once

#include <vector>

namespace ml {

class Scene;
class GameObject;
class PauseFunc;
class SettingsCheck;
class AudioSource;

struct PauseDialog {
  GameObject* dialog = nullptr;
  GameObject* resumeButton = nullptr;
  GameObject* homeButton = nullptr;
  GameObject* restartButton = nullptr;
  PauseFunc* pauseFunc = nullptr;
  SettingsCheck* settingsCheck = nullptr;
};

PauseDialog BuildPauseDialog(Scene& scene, GameObject* canvas, AudioSource* click = nullptr);

// The on-screen driving buttons that the dashboard size scales, in the scene's order; the first
// one's horizontal scale is the scene's own dashboard size.
void SetDashboardButtons(const PauseDialog& pause, const std::vector<GameObject*>& buttons);

}  // namespace ml
