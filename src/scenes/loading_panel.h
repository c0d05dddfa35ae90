// The loading panel every screen shows when it leaves through the scene loader: a full-screen
// panel with a progress bar, the percentage, a row of images that light up in turn and the
// continue button (bound to "LoadingManager.SwitchScene"). It is built hidden; showing it creates
// its LoadingManager, which then becomes LoadingManager::instance.
#pragma once

#include <string>

namespace ml {

class GameObject;
class LoadingManager;

// Builds the panel under `canvas` as an object named `name` (the field that refers to it, e.g.
// "loading" or "Loading"). Returns the panel's loader.
LoadingManager* BuildLoadingPanel(GameObject* canvas, const std::string& name);

}  // namespace ml
