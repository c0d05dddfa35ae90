// What the player sees of the best run's ghost besides the ghost itself: the checkpoint label
// beside the countdown ("+1.4" lost, "−0.8" gained) and the pause menu's ghost toggle.
#pragma once

namespace ml {

class GameManager;
class GhostRun;

// Adds both to the gameplay HUD that BuildGameplayHud made for `gm`, and hands them to `ghost`.
void BuildGhostHud(GameManager& gm, GhostRun& ghost);

}  // namespace ml
