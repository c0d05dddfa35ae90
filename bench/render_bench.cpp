// Renderer frame times on the display in DISPLAY (Xvfb + Mesa llvmpipe in the measurements),
// 1280 x 720, per quality level: level 1 of the gameplay scene (the autopilot drives, so the
// follow camera moves along the course) and the renderer's own test scene with a camera that
// travels along its road.
// Counters: fps (median frame), p99 frame ms, the 3D / UI / panels split (the GPU is waited for
// after each part so the split is honest), and the resident memory after the run.
// Skipped without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bench_report.h"
#include "app/command_line.h"
#include "app/engine_host.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "platform/camera.h"
#include "platform/prefs.h"
#include "platform/render.h"

namespace {

void RenderFrames(benchmark::State& state, bool gameplay) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  auto started = std::chrono::steady_clock::now();
  ml::app::Options appOptions;
  appOptions.level = 1;
  appOptions.vehicle = 0;
  appOptions.dataDir = "/tmp/mudlark-render-bench";
  ml::app::EngineHost host(appOptions);
  ml::Runtime& runtime = host.runtime();
  ml::WindowOptions options;
  options.vsync = false;
  std::string error;
  auto window = ml::Window::Open(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (gameplay) {
    ml::Prefs().SetInt("Tutorial", 1);
    host.LoadFirstScene(appOptions);
  } else {
    runtime.LoadSceneNow("RenderTest");
  }
  ml::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  window->SetProfiling(true);
  auto frame = [&] {
    window->PumpEvents();
    runtime.Frame(1.0 / 60.0, [] { ml::GetInputSystem().BeginFrame(1.0f / 60.0f); });
    window->Render(runtime);
  };
  frame();
  double firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (gameplay) {
    ml::ui::Click("GameManager.ObjectiveOk");
    for (ml::Component* c : ml::FindComponentsByTypeName("Autopilot", true)) c->SetEnabled(true);
  }
  ml::Camera* camera = gameplay ? nullptr : ml::Camera::main();
  std::vector<double> total, scene, ui, panels;
  int i = 0;
  for (auto _ : state) {
    // A fixed camera path: down the road and back, so draw distance and culling both matter.
    if (camera) camera->transform().localPosition = {0.0f, 11.5f, -10.5f + 40.0f * std::sin(i * 0.01f)};
    auto t0 = std::chrono::steady_clock::now();
    frame();
    total.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    const ml::FrameTimes& t = window->lastFrameTimes();
    scene.push_back(t.scene3d);
    ui.push_back(t.ui);
    panels.push_back(t.panels);
    ++i;
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  auto p99 = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
  };
  double m = median(total);
  state.counters["fps_median"] = m > 0 ? 1000.0 / m : 0;
  state.counters["frame_ms_p99"] = p99(total);
  state.counters["frame_ms_max"] = total.empty() ? 0 : *std::max_element(total.begin(), total.end());
  state.counters["scene3d_ms"] = median(scene);
  state.counters["ui_ms"] = median(ui);
  state.counters["panels_ms"] = median(panels);
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["rss_mb"] = ml::app::ResidentMegabytes();
  state.SetLabel(ml::QualitySettings::names()[static_cast<std::size_t>(state.range(0))]);
}

void GameplayFrames(benchmark::State& state) { RenderFrames(state, true); }
void TestSceneFrames(benchmark::State& state) { RenderFrames(state, false); }

BENCHMARK(GameplayFrames)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(TestSceneFrames)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
