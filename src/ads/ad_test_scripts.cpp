/*
 * Every handler hands an AdsLoader member function to Ask, which runs it on the shared scheduler.
 * The request comes before any scene load, and the load does not depend on its outcome.
 */
#include "ads/ad_test_scripts.h"

#include "ads/ads_loader.h"
#include "platform/scene_loading.h"

namespace ml {

namespace {
// Without a scheduler the request is dropped, and the caller still goes on to load its scene.
void Ask(void (AdsLoader::*operation)()) {
  if (AdsLoader::instance) (AdsLoader::instance->*operation)();
}
}  // namespace

void MainMenuScripts::MainMenuPlay() {
  Ask(&AdsLoader::MainMenu_Ads);
  SceneManager::LoadScene("Pause");
}

void PauseMenuScript::PauseMenuPlay() { Ask(&AdsLoader::PauseMenuAds); }

void PauseMenuScript::PauseMenu_HomePlay() {
  Ask(&AdsLoader::Pause_HomeAds);
  SceneManager::LoadScene("Main Menu");
}

void PauseMenuScript::PauseMenu_RestartPlay() {
  Ask(&AdsLoader::Pause_RestartAds);
  SceneManager::LoadScene("Pause");
}

// Makes the same ad request as the restart button, so both draw on one event.
void PauseMenuScript::Next_Scene() {
  Ask(&AdsLoader::Pause_RestartAds);
  SceneManager::LoadScene("Game Over");
}

void GameOverScript::GOHome() {
  Ask(&AdsLoader::GameOver_HomeAds);
  SceneManager::LoadScene("Main Menu");
}

void GameOverScript::GO_NextPlay() {
  Ask(&AdsLoader::GameOver_NextAds);
  SceneManager::LoadScene("Main Menu");
}

void GameOverScript::GO_RestartPlay() {
  Ask(&AdsLoader::GameOver_RestartAds);
  SceneManager::LoadScene("Game Over");
}

}  // namespace ml
