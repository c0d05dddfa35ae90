// Opening a full-screen ad in a window: the frames from the request to the panel on screen, each
// drawn and swapped as the game does (vsync off). The counters give the slowest of those frames
// and the frames around it; the ad's panel is prepared when the ad loads, so opening it should
// cost no more than an ordinary frame. Needs a display (run under Xvfb): skipped without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "ads/ads_loader.h"
#include "engine/ads/ad_service.h"
#include "engine/device/device_engine.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/remote/remote_settings_engine.h"
#include "engine/scene/runtime.h"
#include "engine/web/web_engine.h"
#include "engine/window/window.h"
#include "platform/ad_network.h"

namespace ml {
namespace {

using Clock = std::chrono::steady_clock;

double DrawFrame(Window& window, Runtime& rt, double dt) {
  const auto start = Clock::now();
  window.PumpEvents();
  rt.Frame(dt);
  window.Render(rt);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void OpenFullScreenAdInAWindow(benchmark::State& state, AdFormat format) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display (run under Xvfb)");
    return;
  }
  UseInMemoryPreferenceStore();
  SetRuntimePlatform(RuntimePlatform::Android);
  OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  ResetRemoteSettings();
  SetHeadless(false);
  std::string error;
  WindowOptions options;
  options.vsync = false;
  std::unique_ptr<Window> window = Window::Open(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  Runtime rt;
  adsim::AdService ads(rt);
  rt.LoadSceneNow("Test");
  constexpr double kDt = 1.0 / 60.0;
  for (int i = 0; i < 120; ++i) DrawFrame(*window, rt, kDt);
  double worstOpen = 0, worstOrdinary = 0;
  for (auto _ : state) {
    for (int n = 0; n < AdNetworks::kCount; ++n) ads.network(n).SetFill(true);
    for (int i = 0; i < 30; ++i) worstOrdinary = std::max(worstOrdinary, DrawFrame(*window, rt, kDt));
    const auto start = Clock::now();
    if (format == AdFormat::Rewarded)
      AdsLoader::instance->GameOver_RestartAds();
    else
      AdsLoader::instance->GameOver_HomeAds();
    // The request's frame and the next few, until the panel has been drawn for a while.
    for (int i = 0; i < 5; ++i) worstOpen = std::max(worstOpen, DrawFrame(*window, rt, kDt));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    AdNetworks::CloseFullScreen();
  }
  state.counters["worst_open_frame_ms"] = worstOpen;
  state.counters["worst_ordinary_frame_ms"] = worstOrdinary;
  rt.Shutdown();
  window.reset();
  SetHeadless(true);
}

BENCHMARK_CAPTURE(OpenFullScreenAdInAWindow, Interstitial, AdFormat::Interstitial)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(OpenFullScreenAdInAWindow, Rewarded, AdFormat::Rewarded)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace ml
