#include "scenes/loading_panel.h"

#include "gameplay/loading_manager.h"
#include "scenes/ui_builders.h"

namespace ml {

namespace {
constexpr int kImageCount = 3;
constexpr glm::vec4 kLoadingDotColour{0.95f, 0.62f, 0.12f, 1.0f};
}  // namespace

LoadingManager* BuildLoadingPanel(GameObject* canvas, const std::string& name) {
  GameObject* panel = ui::MakeShade(canvas, name, {0.05f, 0.07f, 0.09f, 0.97f});
  // Hidden before the loader is added, so it wakes (and becomes the instance) only when shown.
  panel->SetActive(false);
  auto* loader = panel->AddComponent<LoadingManager>();

  ui::MakeLabel(panel, "Title", "Loading", ui::kCentre, {0, -140}, {600, 80}, 56)->bold = true;
  for (int i = 0; i < kImageCount; ++i) {
    GameObject* dot = ui::MakePanel(panel, "LoadingImage" + std::to_string(i), ui::kCentre, {(i - 1) * 70.0f, -40},
                                    {44, 44}, kLoadingDotColour, 22);
    dot->SetActive(false);
    loader->loadingImages.push_back(dot->GetComponent<Image>());
  }
  Slider* bar = ui::MakeSlider(panel, "loadingBar", ui::kCentre, {0, 50}, {640, 26});
  bar->interactable = false;  // shows progress; the player does not drag it
  loader->loadingBar = bar;
  loader->loadingText = ui::MakeLabel(panel, "loadingText", "0 %", ui::kCentre, {0, 100}, {300, 50}, 32);

  Button* next = ui::MakeButton(panel, "LoadButton", "Continue", ui::kCentre, {0, 200}, {300, 84});
  next->interactable = false;
  next->onClick.AddListener("LoadingManager.SwitchScene", [loader] { loader->SwitchScene(); });
  loader->LoadButton = next;

  return loader;
}

}  // namespace ml
