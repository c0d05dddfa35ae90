// LoadingManager: the loading panel of a screen. The screen being left shows its panel (which
// makes this loader `instance`) and asks it to load the next scene in the background. Progress
// shows on a bar and as a percentage while a row of images lights up one after another; the new
// scene is held back until the player taps the continue button, and the old screen keeps running
// under the panel until then.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/ui.h"

namespace ml {

class LoadingManager : public Component {
  ML_COMPONENT(LoadingManager)

 public:
  // The loader of the current scene: set when its panel is first shown.
  inline static LoadingManager* instance = nullptr;

  std::vector<Ref<Image>> loadingImages;  // light up one after another
  Ref<Slider> loadingBar;                 // progress, 0..1
  Ref<Text> loadingText;                  // progress as "NN %"
  Ref<Button> LoadButton;                 // continue; usable once the new scene is ready

  void Fields(FieldVisitor& v) override {
    v.Field("loadingImages", loadingImages);
    v.Field("loadingBar", loadingBar);
    v.Field("loadingText", loadingText);
    v.Field("LoadButton", LoadButton);
  }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Starts loading `name` in the background with the switch-over held back.
  void LoadLevel(const std::string& name);
  // Lets the loaded scene take over (the continue button).
  void SwitchScene();

  // The load in progress (null before LoadLevel or for an unknown scene name).
  const std::shared_ptr<SceneLoadOperation>& pendingLoad() const { return operation; }

  // A held-back load reports 0.9 when the new scene is ready (give or take float rounding).
  static bool IsReady(float progress) { return progress >= 0.9f - 1e-4f; }

  // Seconds of game time between two images lighting up, and between two rounds of the images.
  static constexpr float kImageStep = 0.5f;
  static constexpr float kImageRound = 2.0f;

 private:
  void LightImages();
  Routine ShowImagesOneByOne();
  Routine LoadInBackground(std::string name);
  void ShowProgress(float rawProgress);

  std::shared_ptr<SceneLoadOperation> operation;
  bool khamkhakabool = false;  // kept for the inspector; nothing reads it
  RoutineId imagesRoutine_;
};

}  // namespace ml
