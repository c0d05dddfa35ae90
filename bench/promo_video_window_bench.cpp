// A full-screen promotion video playing over the main menu in the window, as the ad scheduler
// starts it (ShowVideoCrosspromotion) when a player comes back from a level: the frames of the
// first second after it starts (the worst of them: the start must not hitch), the median frame
// while it plays, and the resident memory while it plays. Real frame times drive the game clock,
// as in the game's own window loop; vsync is off, so the figures are what the renderer can do.
// Arguments: the quality level (0 Low, 1 Medium, 2 High) and whether the video plays (0: the menu
// alone, to compare). Skipped without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/ads_loader.h"
#include "app/bench_report.h"
#include "app/command_line.h"
#include "app/engine_host.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/window/window.h"
#include "menus/promotion_moment.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "promo_video_file.h"
#include "promotion/video_cross_promotion_handler.h"

namespace {

constexpr const char* kDataDir = "/tmp/mudlark-promo-video-bench";
constexpr int kStartFrames = 60;  // about the first second at the frame rates measured

// The video handler's cache: one app for the full screen, with its video.
bool WriteCache() {
  std::error_code ec;
  std::filesystem::remove_all(kDataDir, ec);
  std::filesystem::create_directories(kDataDir, ec);
  if (promobench::RallyVideo().empty()) return false;
  std::filesystem::copy_file(promobench::RallyVideo(), std::string(kDataDir) + "/VideoCrossPromo_0.mp4", ec);
  std::ofstream(std::string(kDataDir) + "/VideoCrossPromotion.json")
      << "{\"Version\": 1, \"AppsList-Android\": [{\"VideoURL\": \"http://127.0.0.1:9/v.mp4\", \"Id\": "
         "\"com.mudlark.rally\", \"IsFullScreen\": \"Yes\"}]}";
  return !ec;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void FullScreenPromoVideo(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  if (!WriteCache()) {
    state.SkipWithError("could not make the video");
    return;
  }
  ml::app::Options appOptions;
  appOptions.dataDir = kDataDir;
  appOptions.platform = "desktop";  // no interstitials in the way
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
  ml::Prefs().SetInt("Privacy", 1);
  runtime.LoadSceneNow("MainMenu");
  // The menu's own moment (every other visit of a run) would start the video by itself.
  for (auto* moment : ml::FindObjectsOfType<ml::PromotionMoment>(true)) moment->everyNth = 0;
  ml::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  window->SetProfiling(true);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto frame = [&] {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    window->PumpEvents();
    runtime.Frame(dt, [dt] { ml::GetInputSystem().BeginFrame(static_cast<float>(dt)); });
    window->Render(runtime);
    return std::chrono::duration<double, std::milli>(Clock::now() - now).count();
  };
  for (int i = 0; i < 120; ++i) frame();  // the menu settles (its art uploaded, the small panel hidden)
  auto* video = ml::FindObjectOfType<ml::VideoCrossPromotionHandler>();
  if (!video || !ml::AdsLoader::instance) {
    state.SkipWithError("no video handler or scheduler in the main menu");
    return;
  }
  const bool play = state.range(1) != 0;  // 0: the menu alone, for comparison
  const double rssBefore = ml::app::ResidentMegabytes();
  ml::AdsLoader::instance->EnableVideoCrossPromotion = true;
  if (play) ml::AdsLoader::instance->ShowVideoCrosspromotion();
  std::vector<double> start, playing, ui, scene;
  int pictures = 0;
  for (auto _ : state) {
    double ms = frame();
    (static_cast<int>(start.size()) < kStartFrames ? start : playing).push_back(ms);
    ui.push_back(window->lastFrameTimes().ui);
    scene.push_back(window->lastFrameTimes().scene3d);
    pictures = std::max(pictures, video->FullScreenPromoPlayer->frame());
  }
  const double median = Median(playing);
  state.counters["fps_median"] = median > 0 ? 1000.0 / median : 0;
  state.counters["start_frame_ms_max"] = start.empty() ? 0 : *std::max_element(start.begin(), start.end());
  state.counters["frame_ms_max"] = playing.empty() ? 0 : *std::max_element(playing.begin(), playing.end());
  state.counters["pictures_shown_up_to"] = pictures;
  state.counters["still_playing"] = video->isFullScreenPlaying ? 1 : 0;
  state.counters["ui_ms"] = Median(ui);
  state.counters["scene3d_ms"] = Median(scene);
  state.counters["rss_mb"] = ml::app::ResidentMegabytes();
  state.counters["rss_before_mb"] = rssBefore;  // the menu settled, before the video
  state.SetLabel(std::string(ml::QualitySettings::names()[static_cast<std::size_t>(state.range(0))]) +
                 (play ? ", video playing" : ", menu alone"));
}

// 420 frames: the video (8 s) still plays at the end at any frame rate above 55.
BENCHMARK(FullScreenPromoVideo)->Args({1, 1})->Args({1, 0})->Iterations(420)->Unit(benchmark::kMillisecond);

}  // namespace
