// Cost of the gameplay scene, headless (no drawing): building it, one frame of a level being
// driven by the autopilot, and a whole level of game time compared with real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace ml {
namespace {

constexpr double kFrame = 0.02;

// One headless run of the game started on a level, as `mudlark --headless --level N` does.
class Session {
 public:
  explicit Session(int level) {
    InitLogging("", true);
    options_.headless = true;
    options_.dataDir = (std::filesystem::temp_directory_path() / "mudlark-gameplay-bench").string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = level;
    options_.vehicle = 0;
    host_ = std::make_unique<app::EngineHost>(options_);
    Prefs().SetInt("Tutorial", 1);
  }
  ~Session() {
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  // Loads "GamePlay", acknowledges the objective and lets the autopilot drive.
  void StartDriving() {
    host_->LoadFirstScene(options_);
    Frame();
    GameManager::instance->ObjectiveOk();
    FindObjectOfType<Autopilot>(true)->SetEnabled(true);
  }
  void Frame() {
    host_->runtime().Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  bool Driving() const {
    return SceneManager::ActiveSceneName() == "GamePlay" && GameManager::instance && !GameManager::instance->IsComplete;
  }

 private:
  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
};

// Building the whole scene (every level and vehicle) up to its first frame.
void BM_GameplaySceneBuild(benchmark::State& state) {
  Session session(1);
  for (auto _ : state) {
    session.StartDriving();
  }
}
BENCHMARK(BM_GameplaySceneBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReportSplit(benchmark::State& state, double fixedUs, double updateUs, double lateUs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["fixed_us"] = fixedUs / n;    // FixedUpdate + physics step + trigger callbacks
  state.counters["update_us"] = updateUs / n;  // Update, delayed calls and routines
  state.counters["late_us"] = lateUs / n;      // LateUpdate (cameras, audio, tweens)
}

// One frame (0.02 s: one physics step, every component, routines, tweens) while driving.
void BM_GameplayFrame(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  session.StartDriving();
  for (int i = 0; i < 100; ++i) session.Frame();  // past the first settling of the suspension
  double fixedUs = 0, updateUs = 0, lateUs = 0;
  for (auto _ : state) {
    session.Frame();
    const FrameProfile& p = Runtime::Current().lastProfile();
    fixedUs += p.fixed;
    updateUs += p.update + p.routines;
    lateUs += p.late;
    if (!session.Driving()) {
      state.PauseTiming();
      session.StartDriving();
      state.ResumeTiming();
    }
  }
  ReportSplit(state, fixedUs, updateUs, lateUs);
}
BENCHMARK(BM_GameplayFrame)->Arg(1)->Arg(15)->Unit(benchmark::kMicrosecond);

// A whole level of game time from the objective to the finish (or the level's time), reported
// as game seconds per wall second in the counter "x_real_time".
void BM_GameplayWholeLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Session session(level);
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    session.StartDriving();
    const float levelTime = GameManager::instance->CurrentLevel()->LevelTime;
    state.ResumeTiming();
    long frames = 0;
    const long limit = std::lround(levelTime / kFrame);
    while (frames < limit && session.Driving()) {
      session.Frame();
      ++frames;
    }
    gameSeconds += frames * kFrame;
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameplayWholeLevel)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ml
