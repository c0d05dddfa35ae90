// Mudlark platform seam: scene loading.
//
// Scenes are registered by name with a list of build steps (src/scenes/). A direct load
// replaces the active scene at the next switch-over point (after LateUpdate). A background load
// runs one build step per frame into a scene that is not yet running, reports progress up to 0.9,
// and switches over once `allowSceneActivation` is true. Objects marked DontDestroyOnLoad survive.
// An unknown scene name logs an error and leaves the current scene running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async.h"

namespace ml {

class Scene;

// One step of building a scene; steps run in order, one per frame in a background load.
using SceneBuildStep = std::function<void(Scene&)>;

struct SceneDefinition {
  std::string name;
  std::vector<SceneBuildStep> steps;
};

// Registers a scene; the registry is filled before main() by ML_REGISTER_SCENE.
void RegisterScene(SceneDefinition definition);
bool SceneExists(const std::string& name);
std::vector<std::string> RegisteredSceneNames();

class SceneLoadOperation : public AsyncOperation {
 public:
  // While false the load stops at progress 0.9 and holds the switch-over back.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return sceneName_; }

 protected:
  explicit SceneLoadOperation(std::string name) : sceneName_(std::move(name)) {}
  friend class Runtime;
  using AsyncOperation::Complete;
  using AsyncOperation::SetProgress;

 private:
  std::string sceneName_;
};

namespace SceneManager {
// Replaces the active scene at the next switch-over point.
void LoadScene(const std::string& name);
// Builds the scene over the next frames; nullptr when the name is unknown (an error is logged).
std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
// The running scene's name ("" before the first scene).
std::string ActiveSceneName();
}  // namespace SceneManager

}  // namespace ml

// In a scene's .cpp: ML_REGISTER_SCENE(MainMenuScene, "MainMenu", {stepA, stepB});
#define ML_REGISTER_SCENE(Id, Name, ...)                                                             \
  namespace {                                                                                        \
  const bool Id##_registered = [] {                                                                  \
    ::ml::RegisterScene(::ml::SceneDefinition{Name, std::vector<::ml::SceneBuildStep> __VA_ARGS__}); \
    return true;                                                                                     \
  }();                                                                                               \
  }
