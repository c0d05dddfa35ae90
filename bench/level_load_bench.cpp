// Level load as a player sees it: from the tap on the loading panel's continue button (the level
// is built behind the panel while the level selection runs on) to the end of the first frame of
// the gameplay scene. Headless, and drawn in a window (skipped without a display).
// Counters: load_ms, the median over the runs (load_ms_max the slowest); ready_ms, the median from
// the tap on Play to the continue button being ready, frames run back to back (the panel builds
// one step a frame, so at 60 frames a second a player waits at least its 19 frames more).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gameplay_session.h"

namespace ml::bench {
namespace {

std::string LevelRootName(int level) {
  char name[16];
  std::snprintf(name, sizeof name, "Level %02d", level);
  return name;
}

void LevelLoad(benchmark::State& state, Window* window) {
  const int level = static_cast<int>(state.range(0));
  Session session(level);
  session.DrawIn(window);
  std::vector<double> loads, ready;
  for (auto _ : state) {
    ready.push_back(session.ReadyToContinue(level));
    if (!Session::ContinueReady()) {
      state.SkipWithError("the continue button never became ready");
      return;
    }
    const double us = session.ContinueToFirstGameplayFrame();
    const LevelInfo* playing = GameManager::instance ? GameManager::instance->CurrentLevel() : nullptr;
    if (SceneManager::ActiveSceneName() != "GamePlay" || !playing || !playing->LevelParent ||
        playing->LevelParent->name != LevelRootName(level)) {
      state.SkipWithError("the gameplay scene did not start on the chosen level");
      return;
    }
    loads.push_back(us);
    state.SetIterationTime(us * 1e-6);
  }
  state.counters["load_ms"] = Percentile(loads, 0.5) / 1000.0;
  state.counters["load_ms_max"] = Percentile(loads, 1.0) / 1000.0;
  state.counters["ready_ms"] = Percentile(ready, 0.5) / 1000.0;
}

void BM_LevelLoad(benchmark::State& state) { LevelLoad(state, nullptr); }
BENCHMARK(BM_LevelLoad)->DenseRange(1, 15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelLoadWindowed(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  // One window for every level, as in the game: opening it is start-up, not level load.
  static std::unique_ptr<Window> window = [] {
    WindowOptions options;
    options.vsync = false;
    std::string error;
    return Window::Open(options, error);
  }();
  if (!window) {
    state.SkipWithError("cannot open a window");
    return;
  }
  LevelLoad(state, window.get());
}
BENCHMARK(BM_LevelLoadWindowed)->DenseRange(1, 15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ml::bench
