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

void LevelLoad(benchmark::State& state, Session& session) {
  const int level = static_cast<int>(state.range(0));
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

void BM_LevelLoad(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  LevelLoad(state, session);
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, 15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelLoadWindowed(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  // One window and one game for every level, as a player goes from level to level: opening the
  // window is start-up, not level load. (The window keeps the game it draws; a game of its own for
  // each level would leave it one that is gone.)
  static struct Windowed {
    std::unique_ptr<Window> window;
    std::unique_ptr<Session> session;
    Windowed() {
      WindowOptions options;
      options.vsync = false;
      std::string error;
      window = Window::Open(options, error);
      if (!window) return;
      session = std::make_unique<Session>(1, 0, "mudlark-gameplay-bench-windowed");
      session->DrawIn(window.get());
    }
    ~Windowed() { session.reset(); }  // the game before the window it draws in
  } windowed;
  if (!windowed.window) {
    state.SkipWithError("cannot open a window");
    return;
  }
  LevelLoad(state, *windowed.session);
}
BENCHMARK(BM_LevelLoadWindowed)->DenseRange(1, 15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ml::bench
