// `--bench` with a window: the gameplay scene of one level at each quality level in turn, the
// autopilot driving (so the follow camera takes the same path every run), vsync off.
//
// Each level is measured twice: first as the game plays (the driver may overlap the GPU work
// of one frame with the next), giving the frame rate and the worst frame; then with the GPU
// waited for after each part of the frame, giving an honest 3D / UI / panels split.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/bench_report.h"
#include "app/engine_host.h"
#include "core/pref_keys.h"
#include "engine/input/input_system.h"
#include "engine/render/scene_stats.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ml::app {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;

double Millis(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Milliseconds of CPU a clock has counted. CLOCK_PROCESS_CPUTIME_ID counts every thread of the
// process (the software renderer's workers included): steadier than wall time on a shared machine,
// and what a frame costs in battery. CLOCK_THREAD_CPUTIME_ID counts this thread alone: the game's
// and the driver's work that cannot spread over cores (a software renderer shades vertices and
// sets up triangles here), and the figure that moves least with the load of a shared machine.
double CpuMillis(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Percentile99(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

struct LevelReport {
  std::string name;
  double fps = 0, p99 = 0, worst = 0;
  double cpuPerFrame = 0;   // ms of CPU, all threads
  double mainPerFrame = 0;  // ms of CPU, the thread that runs the game and issues the drawing
  double loadMs = 0;        // building the scene and drawing its first frame
  double scene3d = 0, ui = 0, panels = 0, present = 0;
  std::array<double, static_cast<int>(render::ScenePass::Count)> passes{};      // medians, ms
  std::array<double, static_cast<int>(render::ScenePass::Count)> passesCpu{};   // medians, CPU ms
  std::array<int, static_cast<int>(render::ScenePass::Count)> passTriangles{};  // the most in one frame
  std::array<int, static_cast<int>(render::ScenePass::Count)> passPixels{};     // the most in one frame
  double resolve = 0;
  int drawCalls = 0, triangles = 0, uiDrawCalls = 0;
  double rss = 0;
};

class WindowBench {
 public:
  WindowBench(EngineHost& host, Window& window, const Options& options)
      : host_(host), window_(window), options_(options) {}

  // One frame as the window loop runs it, at a fixed step so every run takes the same path.
  void Frame() {
    window_.PumpEvents();
    host_.runtime().Frame(kFrameSeconds, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrameSeconds)); });
    window_.Render(host_.runtime());
  }

  LevelReport Measure(int quality) {
    // Stored too: the gameplay scene applies the stored graphics level when it starts.
    Prefs().SetInt(keys::Graphics, quality);
    QualitySettings::SetQualityLevel(quality);
    auto loadStart = Clock::now();
    host_.LoadFirstScene(options_);
    Frame();  // shows the objective dialog and prepares the scene's meshes and textures
    ui::Click("GameManager.ObjectiveOk");
    for (Component* c : FindComponentsByTypeName("Autopilot", true)) c->SetEnabled(true);
    LevelReport r;
    r.loadMs = Millis(loadStart, Clock::now());
    r.name = QualitySettings::names()[static_cast<std::size_t>(quality)];
    // The first second is the driver settling; the worst-frame goal starts after it.
    for (int i = 0; i < 60; ++i) Frame();
    MeasureAsPlayed(r);
    MeasureSplit(r);
    r.rss = ResidentMegabytes();
    return r;
  }

 private:
  // Frame rate, worst frame, CPU and the most drawn, with the frames overlapping as in play.
  void MeasureAsPlayed(LevelReport& r) {
    std::vector<double> total, present;
    double cpuStart = CpuMillis(CLOCK_PROCESS_CPUTIME_ID), mainStart = CpuMillis(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < options_.benchFrames; ++i) {
      auto t0 = Clock::now();
      Frame();
      total.push_back(Millis(t0, Clock::now()));
      present.push_back(window_.lastFrameTimes().present);
      r.drawCalls = std::max(r.drawCalls, window_.lastFrameTimes().drawCalls);
      r.triangles = std::max(r.triangles, window_.lastFrameTimes().triangles);
      r.uiDrawCalls = std::max(r.uiDrawCalls, window_.lastFrameTimes().uiDrawCalls);
    }
    r.cpuPerFrame = (CpuMillis(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / options_.benchFrames;
    r.mainPerFrame = (CpuMillis(CLOCK_THREAD_CPUTIME_ID) - mainStart) / options_.benchFrames;
    double median = Median(total);
    r.fps = median > 0 ? 1000.0 / median : 0;
    r.p99 = Percentile99(total);
    r.present = Median(present);
    r.worst = *std::max_element(total.begin(), total.end());
  }

  // The 3D / UI / panels split, with the GPU waited for after each part; then, as many frames
  // again, each 3D pass with the GPU waited for after it too (which costs the 3D view a little
  // more, so the two are kept apart).
  void MeasureSplit(LevelReport& r) {
    std::vector<double> scene, uiTimes, panels, resolve;
    std::array<std::vector<double>, static_cast<int>(render::ScenePass::Count)> passes, passesCpu;
    const int frames = std::min(options_.benchFrames, 300);
    window_.SetProfiling(true);
    for (int i = 0; i < frames; ++i) {
      Frame();
      const FrameTimes& t = window_.lastFrameTimes();
      scene.push_back(t.scene3d);
      uiTimes.push_back(t.ui);
      panels.push_back(t.panels);
    }
    window_.SetProfiling(true, true);
    for (int i = 0; i < frames; ++i) {
      Frame();
      const FrameTimes& t = window_.lastFrameTimes();
      resolve.push_back(t.resolve);
      for (std::size_t p = 0; p < passes.size(); ++p) {
        passes[p].push_back(t.passes[p]);
        passesCpu[p].push_back(t.passesCpu[p]);
        r.passTriangles[p] = std::max(r.passTriangles[p], t.passTriangles[p]);
        r.passPixels[p] = std::max(r.passPixels[p], t.passPixels[p]);
      }
    }
    window_.SetProfiling(false);
    r.scene3d = Median(scene);
    r.ui = Median(uiTimes);
    r.panels = Median(panels);
    r.resolve = Median(resolve);
    for (std::size_t p = 0; p < passes.size(); ++p) {
      r.passes[p] = Median(passes[p]);
      r.passesCpu[p] = Median(passesCpu[p]);
    }
  }

  EngineHost& host_;
  Window& window_;
  const Options& options_;
};

}  // namespace

int RunWindowBench(EngineHost& host, Window& window, Options options, Clock::time_point started) {
  // The bench plays a level straight away: level 1 unless one is named, without the tutorial.
  if (!options.level) options.level = 1;
  Prefs().SetInt(keys::Tutorial, 1);
  WindowBench bench(host, window, options);
  // Start-up as a player sees it: the game's first scene (the splash), then the level.
  Options first = options;
  first.level.reset();
  host.LoadFirstScene(first);
  bench.Frame();
  double firstFrame = Millis(started, Clock::now());
  std::vector<LevelReport> reports;
  for (int q = 0; q < static_cast<int>(QualitySettings::names().size()); ++q) reports.push_back(bench.Measure(q));

  glm::ivec2 size = window.drawableSize();
  std::printf("bench: level %d in \"%s\", %d x %d, %d frames per quality level, vsync off\n", *options.level,
              SceneManager::ActiveSceneName().c_str(), size.x, size.y, options.benchFrames);
  std::printf("%s\n", window.glDescription().c_str());
  std::printf("start-up to the first drawn frame of the first scene: %.0f ms\n", firstFrame);
  std::printf(
      "quality  fps(median)  p99 ms  worst ms  CPU ms  swap ms | 3D ms  UI ms  panels ms | draws  triangles  UI draws "
      "| "
      "RSS MB | main ms\n");
  for (const LevelReport& r : reports)
    std::printf("%-7s  %11.1f  %6.1f  %8.1f  %6.1f  %7.2f | %5.2f  %5.2f  %9.2f | %5d  %9d  %8d | %6.0f | %7.2f\n",
                r.name.c_str(), r.fps, r.p99, r.worst, r.cpuPerFrame, r.present, r.scene3d, r.ui, r.panels, r.drawCalls,
                r.triangles, r.uiDrawCalls, r.rss, r.mainPerFrame);
  // Where the 3D time goes, pass by pass (medians, so they need not add up to the 3D column):
  // wall ms / CPU ms of all threads / thousands of triangles / millions of pixels shaded.
  std::printf("3D passes, wall ms / CPU ms / k triangles / M pixels shaded:\n%-11s", "pass");
  for (const LevelReport& r : reports) std::printf("  %21s", r.name.c_str());
  std::printf("\n");
  for (std::size_t p = 0; p < render::kScenePassNames.size(); ++p) {
    std::printf("%-11s", render::kScenePassNames[p]);
    for (const LevelReport& r : reports)
      std::printf("  %5.1f/%5.1f/%4.1f/%4.2f", r.passes[p], r.passesCpu[p], r.passTriangles[p] / 1000.0,
                  r.passPixels[p] / 1e6);
    std::printf("\n");
  }
  std::printf("%-11s", "post");
  for (const LevelReport& r : reports) std::printf("  %5.1f                ", r.resolve);
  std::printf("\n");
  for (const LevelReport& r : reports)
    std::printf("%s: level built and first frame drawn in %.0f ms\n", r.name.c_str(), r.loadMs);
  std::printf(
      "CPU ms: CPU time of all threads per frame (the renderer's workers included); main ms: of the game's\n"
      "own thread alone, where a software renderer also shades vertices and sets up triangles; swap ms: the buffer\n"
      "swap as played (it waits for the frame's drawing); 3D / UI / panels: with the GPU waited for after each\n"
      "part; draws, triangles and UI draws: the most in one frame\n");
  return 0;
}

}  // namespace ml::app
