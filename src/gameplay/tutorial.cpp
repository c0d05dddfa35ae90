/*
 * Closes the tutorial overlay, stores that it was seen and opens the objective dialog.
 */
#include "gameplay/tutorial.h"

#include "core/pref_keys.h"
#include "gameplay/game_manager.h"
#include "platform/prefs.h"

namespace ml {

void Tutorial::TutorialOff() {
  GameManager* gm = GameManager::instance;
  if (gm && gm->ObjectiveDialoge) gm->ObjectiveDialoge->SetActive(true);
  Prefs().SetInt(keys::Tutorial, 1);
  // Without an overlay in the manager, this component's own object is hidden.
  GameObject* overlay = (gm && gm->Tutorial) ? gm->Tutorial.get() : &gameObject();
  overlay->SetActive(false);
}

}  // namespace ml
