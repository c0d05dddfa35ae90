// The UI of the "GamePlay" scene: countdown, lives, message bar, the driving controls, the
// objective, tutorial, exit and pause dialogs, the end-of-level banners and the loading panel.
// Every button is bound to the level controller's operation of the same name
// ("GameManager.ObjectiveOk", ...), and every object a GameManager field refers to is named after
// that field.
#pragma once

#include <vector>

namespace ml {

class GameManager;
class Scene;

// Builds the canvas and fills the UI fields of `gm` (created earlier in the same scene).
void BuildGameplayHud(Scene& scene, GameManager& gm);

}  // namespace ml
