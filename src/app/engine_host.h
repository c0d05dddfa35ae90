// Starts the engine facilities in the right order for one run of the game, and stops them.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"

namespace ml {
class Runtime;
class PhysicsWorld;
namespace adsim {
class AdService;
}
}  // namespace ml

namespace ml::app {

class EngineHost {
 public:
  // Data folder, log, preferences, device settings, runtime, physics, remote settings and the
  // (simulated) ad networks. Never fails: problems with the data folder are logged and the game
  // runs on in-memory preferences.
  explicit EngineHost(const Options& options);
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  Runtime& runtime() { return *runtime_; }
  const std::string& dataDir() const { return dataDir_; }

  // The first scene: the one of --scene, "GamePlay" with --level, otherwise the splash scene.
  void LoadFirstScene(const Options& options);

 private:
  void LoadSceneChosenBy(const Options& options);
  void OpenLocalServices();
  std::string dataDir_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<adsim::AdService> ads_;
};

}  // namespace ml::app
