#include "scenes/loading_panel.h"

#include "gameplay/loading_manager.h"
#include "scenes/widgets.h"

namespace ml {

namespace {
using namespace widgets;
constexpr int kImageCount = 3;
}  // namespace

LoadingManager* BuildLoadingPanel(GameObject* canvas, const std::string& name) {
  GameObject* panel = &MakeBackdrop(canvas, name, colour::kCover)->gameObject();
  // Hidden before the loader is added, so it wakes (and becomes the instance) only when shown.
  panel->SetActive(false);
  auto* loader = panel->AddComponent<LoadingManager>();

  MakeLabel(panel, "Title", "Loading", kCentre, {0, -140}, {600, 80}, 56)->bold = true;
  for (int i = 0; i < kImageCount; ++i) {
    Image* dot = MakePanel(panel, "LoadingImage" + std::to_string(i), kCentre, {(i - 1) * 70.0f, -40}, {44, 44},
                           colour::kButton, 22);
    dot->gameObject().SetActive(false);
    loader->loadingImages.push_back(dot);
  }
  Slider* bar = MakeSlider(panel, "loadingBar", kCentre, {0, 50}, {640, 26}, 0.0f, 1.0f, 0.0f);
  // It shows progress; the player does not drag it, so it has no handle.
  bar->interactable = false;
  bar->handleRect->gameObject().SetActive(false);
  loader->loadingBar = bar;
  loader->loadingText = MakeLabel(panel, "loadingText", "0 %", kCentre, {0, 100}, {300, 50}, 32);

  Button* next = MakeButton(panel, "LoadButton", "Continue", kCentre, {0, 200}, {300, 84});
  next->interactable = false;
  Bind(next, "LoadingManager.SwitchScene", nullptr, Call(loader, &LoadingManager::SwitchScene));
  loader->LoadButton = next;

  return loader;
}

}  // namespace ml
