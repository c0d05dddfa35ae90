// What asking for an ad costs on the main thread, headless: a request through the scheduler that
// finds nothing ready on any of the four networks (each answers false and asks for its next ad),
// one that the first network answers with an ad (its panel takes the screen), and a frame of the
// ad test scene while a full-screen ad is up.
#include <benchmark/benchmark.h>

#include "ads/ads_loader.h"
#include "engine/ads/ad_service.h"
#include "engine/device/device_engine.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/remote/remote_settings_engine.h"
#include "engine/scene/runtime.h"
#include "platform/ad_network.h"

namespace ml {
namespace {

constexpr double kFrame = 0.02;

struct AdsBench {
  AdsBench() {
    UseInMemoryPreferenceStore();
    SetRuntimePlatform(RuntimePlatform::Android);
    OverrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    ResetRemoteSettings();
    ads.SetFrameLocked(true);
    rt.LoadSceneNow("Test");
    for (int i = 0; i < 100; ++i) rt.Frame(kFrame);
  }
  void FillAll(bool on) {
    for (int n = 0; n < AdNetworks::kCount; ++n) ads.network(n).SetFill(on);
  }
  Runtime rt;
  adsim::AdService ads{rt};
};

void RequestWithNothingReady(benchmark::State& state) {
  AdsBench b;
  b.FillAll(false);
  int n = 0;
  for (auto _ : state) {
    AdsLoader::instance->PauseMenuAds();
    // Every attempt asks its network for the next ad: let the frames deliver the answers now and
    // then, as a game would, outside the measured time.
    if (++n % 256 == 0) {
      state.PauseTiming();
      b.rt.Frame(kFrame);
      state.ResumeTiming();
    }
  }
}

void RequestAnsweredByTheFirstNetwork(benchmark::State& state) {
  AdsBench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.ads.network(0).SetFill(true);
    AdsLoader::instance->PauseMenuAds_Counter = 0;
    state.ResumeTiming();
    AdsLoader::instance->PauseMenuAds();
    state.PauseTiming();
    AdNetworks::CloseFullScreen();
    b.rt.Frame(kFrame);
    state.ResumeTiming();
  }
}

void FrameWithAFullScreenAdUp(benchmark::State& state) {
  AdsBench b;
  b.FillAll(true);
  AdsLoader::instance->Pause_RestartAds();  // a rewarded video: 15 s, longer than the run
  for (auto _ : state) b.rt.Frame(kFrame);
}

BENCHMARK(RequestWithNothingReady)->Unit(benchmark::kMicrosecond);
BENCHMARK(RequestAnsweredByTheFirstNetwork)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithAFullScreenAdUp)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
}  // namespace ml
