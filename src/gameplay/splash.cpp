/*
 * Waits three game seconds in a coroutine, then loads the MainMenu scene by name.
 */
#include "gameplay/splash.h"

#include "platform/scene_loading.h"

namespace ml {

void Splash::Start() { StartCoroutine(ShowThenLoadMenu()); }

Routine Splash::ShowThenLoadMenu() {
  co_await WaitForSeconds{kShowSeconds};
  SceneManager::LoadScene("MainMenu");
}

}  // namespace ml
