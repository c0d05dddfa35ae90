#include "scenes/ghost_hud.h"

#include "gameplay/game_manager.h"
#include "gameplay/ghost_run.h"
#include "scenes/widgets.h"

namespace ml {

using namespace widgets;

void BuildGhostHud(GameManager& gm, GhostRun& ghost) {
  // Right of the countdown's panel, where the eye already is when a checkpoint goes by.
  if (Transform* clock = gm.timeText ? gm.timeText->transform().parent() : nullptr) {
    Text* split = MakeLabel(&clock->gameObject(), "GhostSplit", "+0.0", kRight, {80, 0}, {140, 60}, 40, colour::kText,
                            TextAnchor::MiddleLeft);
    split->bold = true;
    split->raycastTarget = false;
    split->gameObject().SetActive(false);
    ghost.SplitLabel = split;
  }
  // In the pause menu, beside Save and Cancel: shown or hidden at once, no Save needed.
  Transform* card = gm.PauseDialoge ? gm.PauseDialoge->transform().GetChild(0) : nullptr;
  if (!card) return;
  Button* toggle = MakeButton(&card->gameObject(), "GhostToggle", "GHOST: ON", kBottom, {-390, -160}, {220, 60},
                              colour::kButtonAlt, 24);
  Bind(toggle, "GhostRun.ToggleGhost", gm.ClickSound.get(), CallInstance(&GhostRun::ToggleGhost));
  ghost.ToggleCaption = toggle->transform().GetChild(0)->gameObject().GetComponent<Text>();
}

}  // namespace ml
