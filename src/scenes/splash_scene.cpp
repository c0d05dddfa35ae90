// The splash screen: the game's name on a calm gradient for a few seconds, then the main menu.
#include "gameplay/splash.h"
#include "platform/camera.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/ui_builders.h"

namespace ml {

namespace {

void BuildSplash(Scene& scene) {
  GameObject* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->tag = "MainCamera";
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = Camera::ClearFlags::SolidColor;
  camera->backgroundColor = {0.06f, 0.09f, 0.12f, 1.0f};

  GameObject* canvas = ui::MakeCanvas(scene, "Canvas");
  GameObject* background = ui::MakeGroup(canvas, "Background");
  auto* image = background->AddComponent<Image>();
  image->sprite = CreateSprite(GradientTexture(4, 128, {0.16f, 0.28f, 0.22f, 1.0f}, {0.05f, 0.08f, 0.1f, 1.0f}));
  ui::MakeLabel(canvas, "Title", "MUDLARK", ui::kCentre, {0, -40}, {900, 140}, 110)->bold = true;
  ui::MakeLabel(canvas, "Subtitle", "Off-road missions", ui::kCentre, {0, 70}, {900, 60}, 34);

  scene.CreateObject("Splash")->AddComponent<Splash>();
}

}  // namespace

}  // namespace ml

ML_REGISTER_SCENE(SplashScene, "Splash", {ml::BuildAdObjects, ml::BuildSplash});
