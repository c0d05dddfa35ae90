/*
 * Forwards each button of a debug panel to the matching AdsLoader operation or to a scene load.
 * All ad requests pass through Ask, the one place that checks for a loader.
 */
#include "ads/test_calling.h"

#include "ads/ads_loader.h"
#include "platform/scene_loading.h"

namespace ml {

namespace {
// Takes a pointer to the member function, so the instance is looked up at each press; with no
// AdsLoader the press does nothing.
void Ask(void (AdsLoader::*operation)()) {
  if (AdsLoader::instance) (AdsLoader::instance->*operation)();
}
}  // namespace

void TestCalling::ClearLog() {
  if (DebugText) DebugText->text.clear();
}

void TestCalling::MainMenu_Ads() { Ask(&AdsLoader::MainMenu_Ads); }
void TestCalling::PauseMenuAds() { Ask(&AdsLoader::PauseMenuAds); }
void TestCalling::Pause_RestartAds() { Ask(&AdsLoader::Pause_RestartAds); }
void TestCalling::Pause_HomeAds() { Ask(&AdsLoader::Pause_HomeAds); }
void TestCalling::GameOver_HomeAds() { Ask(&AdsLoader::GameOver_HomeAds); }
void TestCalling::GameOver_NextAds() { Ask(&AdsLoader::GameOver_NextAds); }
void TestCalling::GameOver_RestartAds() { Ask(&AdsLoader::GameOver_RestartAds); }
void TestCalling::FreeCash() { Ask(&AdsLoader::FreeCash); }

void TestCalling::LoadTest() { SceneManager::LoadScene("Test"); }
void TestCalling::LoadGameOver() { SceneManager::LoadScene("GameOver"); }
void TestCalling::LoadMainMenu() { SceneManager::LoadScene("MainMenu"); }
void TestCalling::LoadPause() { SceneManager::LoadScene("Pause"); }

}  // namespace ml
