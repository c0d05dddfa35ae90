// One headless (or windowed) run of the game for the gameplay benches: as `mudlark --level N`
// starts it, with the tutorial already seen, driven one fixed frame at a time.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "core/pref_keys.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "gameplay/loading_manager.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace ml::bench {

using Clock = std::chrono::steady_clock;

inline double MicrosSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// The value below which a share `p` (0..1) of `v` lies.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

class Session {
 public:
  static constexpr double kFrame = 0.02;  // the headless frame

  // `dataName`: the data folder's name under the temporary folder, its own for each session that
  // lives beside others.
  explicit Session(int level, int vehicle = 0, const std::string& dataName = "mudlark-gameplay-bench") {
    InitLogging("", true);
    options_.headless = true;
    options_.dataDir = (std::filesystem::temp_directory_path() / dataName).string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = level;
    options_.vehicle = vehicle;
    host_ = std::make_unique<app::EngineHost>(options_);
    Prefs().SetInt(keys::Tutorial, 1);
  }
  ~Session() {
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Draws every frame from now on in this window (nullptr: headless again).
  void DrawIn(Window* window) { window_ = window; }

  // Loads "GamePlay", acknowledges the objective and lets the autopilot drive.
  void StartDriving() {
    host_->LoadFirstScene(options_);
    Frame();
    StartAutopilot();
  }
  void StartAutopilot() {
    GameManager::instance->ObjectiveOk();
    FindObjectOfType<Autopilot>(true)->SetEnabled(true);
  }
  void Frame(double seconds = kFrame) {
    if (window_) window_->PumpEvents();
    host_->runtime().Frame(seconds, [seconds] { GetInputSystem().BeginFrame(static_cast<float>(seconds)); });
    if (window_) window_->Render(host_->runtime());
  }
  bool Driving() const {
    return SceneManager::ActiveSceneName() == "GamePlay" && GameManager::instance && !GameManager::instance->IsComplete;
  }

  // The level selection with level `level` chosen, its loading panel up and the gameplay scene
  // built behind it, the continue button ready: what a player sees before tapping it. Returns the
  // wall time from the tap on Play to the button being ready, in µs.
  double ReadyToContinue(int level) {
    Prefs().SetInt(keys::UnlockedLevel, 15);
    Prefs().SetInt(keys::Vehicle, 0);
    host_->runtime().LoadSceneNow("Level Selection");
    Frame();
    ui::Click("LevelSelection.LevelNo", level);
    const auto t0 = Clock::now();
    ui::Click("LevelSelection.Playbtn");
    for (int i = 0; i < 1000 && !ContinueReady(); ++i) Frame();
    return MicrosSince(t0);
  }
  static bool ContinueReady() {
    return LoadingManager::instance && LoadingManager::instance->LoadButton &&
           LoadingManager::instance->LoadButton->interactable;
  }
  // Taps continue and runs frames up to and including the first frame of the gameplay scene
  // (drawn, with a window); the wall time that took, in µs.
  double ContinueToFirstGameplayFrame() {
    const auto t0 = Clock::now();
    ui::Click("LoadingManager.SwitchScene");
    for (int i = 0; i < 100 && SceneManager::ActiveSceneName() != "GamePlay"; ++i) Frame();
    Frame();
    return MicrosSince(t0);
  }

  Runtime& runtime() { return host_->runtime(); }

 private:
  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
  Window* window_ = nullptr;
};

}  // namespace ml::bench
