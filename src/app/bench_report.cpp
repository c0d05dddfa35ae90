/*
 * Measures headless frames and reads the process's memory use. The bench runs one frame to close
 * the start-up time, turns on the autopilot, then times each further frame from outside and
 * collects the runtime's own figures for its steps. Sorting and printing wait until the loop is
 * over, so they do not count in the measured times.
 */
#include "app/bench_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace ml::app {

namespace {
// Works on its own copy, so sorting leaves the caller's samples in frame order. The position is
// rounded down with no averaging: for 100 samples, 0.99 gives 0.99 * 99 = 98.01, index 98, the
// second largest.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  return v[i];
}

// Past the briefing, as a player would tap through it (nothing to tap outside a level), and the
// autopilot at the wheel: the bench times driving, not a vehicle parked behind the dialog.
void StartAutopilot() {
  ui::Click("Tutorial.TutorialOff");
  ui::Click("GameManager.ObjectiveOk");
  for (Component* c : FindComponentsByTypeName("Autopilot", true)) c->SetEnabled(true);
}
}  // namespace

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

int RunHeadlessBench(Runtime& rt, const Options& options, std::chrono::steady_clock::time_point started,
                     const std::function<void(Runtime&)>& frame) {
  using Clock = std::chrono::steady_clock;
  // This first frame belongs to start-up and is not among the samples.
  frame(rt);
  double startupMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  StartAutopilot();
  std::vector<double> total, fixed, update, routines, late;
  // Taken after the first frame, so that frame's game time stays out of the ratio.
  double gameStart = rt.gameTime();
  auto wallStart = Clock::now();
  for (int i = 0; i < options.benchFrames; ++i) {
    auto t0 = Clock::now();
    frame(rt);
    total.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    // Describes the frame just run, so it must be read before the next one.
    const FrameProfile& p = rt.lastProfile();
    fixed.push_back(p.fixed);
    update.push_back(p.update);
    routines.push_back(p.routines);
    late.push_back(p.late);
  }
  double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  double game = rt.gameTime() - gameStart;
  std::printf("bench: scene \"%s\", %d headless frames\n", SceneManager::ActiveSceneName().c_str(),
              options.benchFrames);
  std::printf("start-up to first frame: %.1f ms\n", startupMs);
  std::printf("frame (us)      median   p99\n");
  auto row = [](const char* name, const std::vector<double>& v) {
    std::printf("  %-12s %8.1f %8.1f\n", name, Percentile(v, 0.5), Percentile(v, 0.99));
  };
  row("total", total);
  row("fixed+phys", fixed);
  row("update", update);
  row("routines", routines);
  row("late", late);
  std::printf("game time %.1f s in %.3f s wall: %.0fx real time\n", game, wall, wall > 0 ? game / wall : 0.0);
  return 0;
}

}  // namespace ml::app
