#include "gameplay/loading_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace ml {

void LoadingManager::Awake() { instance = this; }

void LoadingManager::Start() {
  InvokeRepeating("LightImages", 0.02f, kImageRound, [this] { LightImages(); });
}

void LoadingManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LoadingManager::LightImages() {
  for (auto& image : loadingImages)
    if (image) image->gameObject().SetActive(false);
  // A round that is still lighting up gives way to the new one, so every round starts dark.
  if (imagesRoutine_) StopCoroutine(imagesRoutine_);
  imagesRoutine_ = StartCoroutine(ShowImagesOneByOne());
}

Routine LoadingManager::ShowImagesOneByOne() {
  // Each image is due a whole number of steps after the round began, so frame rounding never
  // adds up along the row.
  const double roundStart = Time::time();
  for (std::size_t i = 0; i < loadingImages.size(); ++i) {
    const double due = roundStart + kImageStep * static_cast<double>(i + 1);
    co_await WaitForSeconds{static_cast<float>(due - Time::time())};
    if (loadingImages[i]) loadingImages[i]->gameObject().SetActive(true);
  }
}

void LoadingManager::LoadLevel(const std::string& name) {
  if (operation) {
    Log::Warning("LoadingManager: already loading \"" + operation->sceneName() + "\"; \"" + name + "\" ignored");
    return;
  }
  if (LoadButton) LoadButton->interactable = false;
  StartCoroutine(LoadInBackground(name));
}

Routine LoadingManager::LoadInBackground(std::string name) {
  operation = SceneManager::LoadSceneAsync(name);
  if (!operation) co_return;  // unknown name: the scene manager has logged it
  operation->allowSceneActivation = false;
  while (!operation->isDone()) {
    ShowProgress(operation->progress());
    co_await NextFrame{};
  }
}

void LoadingManager::ShowProgress(float rawProgress) {
  // A held-back load stops reporting at 0.9, which is "ready".
  const float p = IsReady(rawProgress) ? 1.0f : std::clamp(rawProgress / 0.9f, 0.0f, 1.0f);
  if (loadingBar) loadingBar->SetValue(p);
  if (loadingText) loadingText->text = std::to_string(static_cast<int>(std::lround(p * 100.0f))) + " %";
  if (IsReady(rawProgress) && LoadButton) LoadButton->interactable = true;
}

void LoadingManager::SwitchScene() {
  if (operation) operation->allowSceneActivation = true;
}

}  // namespace ml
