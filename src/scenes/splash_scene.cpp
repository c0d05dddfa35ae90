// The splash screen: the game's name on a calm gradient for a few seconds, then the main menu.
#include "gameplay/splash.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/player_services.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

void BuildSplash(Scene& scene) {
  MakeScreenCamera(scene, colour::kBackdrop);
  GameObject* canvas = MakeCanvas(scene, "Canvas");
  MakeGradientBackdrop(canvas, "Background", {0.16f, 0.28f, 0.22f, 1.0f}, {0.05f, 0.08f, 0.1f, 1.0f});
  MakeLabel(canvas, "Title", "MUDLARK", kCentre, {0, -40}, {900, 140}, 110)->bold = true;
  MakeLabel(canvas, "Subtitle", "Off-road missions", kCentre, {0, 70}, {900, 60}, 34);

  scene.CreateObject("Splash")->AddComponent<Splash>();
}

}  // namespace

}  // namespace ml

ML_REGISTER_SCENE(SplashScene, "Splash", {ml::BuildAdObjects, ml::player_services::Build, ml::BuildSplash});
