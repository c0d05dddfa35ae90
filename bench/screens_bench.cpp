// What the menu screens cost: building each screen's scene (all of it runs in the frames of a
// background load, so a slow build shows as a stutter under the loading panel), and one frame of
// a screen that is up (cash labels, the Back key check, pulses and tweens).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "platform/prefs.h"

namespace ml {
namespace {

void BuildScreen(benchmark::State& state, const std::string& name) {
  UseInMemoryPreferenceStore();
  Prefs().SetInt("Privacy", 1);
  Runtime rt;
  // The first build also makes the generated sounds and UI art, once per process; time the builds
  // after that, which is what every later visit of the screen costs.
  rt.LoadSceneNow(name);
  for (auto _ : state) {
    rt.LoadSceneNow(name);
    rt.Frame(1.0 / 60.0);
  }
}

void FrameOfScreen(benchmark::State& state, const std::string& name) {
  UseInMemoryPreferenceStore();
  Prefs().SetInt("Privacy", 1);
  Runtime rt;
  rt.LoadSceneNow(name);
  for (int i = 0; i < 120; ++i) rt.Frame(1.0 / 60.0);
  for (auto _ : state) rt.Frame(1.0 / 60.0);
}

BENCHMARK_CAPTURE(BuildScreen, MainMenu, std::string("MainMenu"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildScreen, Garage, std::string("Garage"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildScreen, LevelSelection, std::string("Level Selection"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildScreen, GameOver, std::string("Game Over"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameOfScreen, MainMenu, std::string("MainMenu"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameOfScreen, Garage, std::string("Garage"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameOfScreen, LevelSelection, std::string("Level Selection"))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ml
