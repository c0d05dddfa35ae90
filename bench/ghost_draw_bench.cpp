// What drawing the best run's ghost costs a gameplay frame, on the display in DISPLAY (Xvfb +
// Mesa llvmpipe in the measurements), 1280 x 720, at each quality level and with the ghost in
// seven places around the player's vehicle on level 1.
//
// The frame is held still: the autopilot drives for a second and a half, then game time stops, so
// every measured frame shows the same view. Frames with and without the ghost alternate (on, off,
// off, on, ...), so a neighbour's load on the shared machine falls on both alike; each cost is the
// median of the differences between neighbouring frames.
// Counters: the whole frame as the game loop runs it (wall ms without the ghost, and what the ghost
// adds in %), the CPU time of all threads over that frame (the software renderer's workers
// included: steadier than wall time on a busy machine), the 3D part with the GPU waited for after
// it, the pixels the ghost adds (thousands, every layer counted) and its draw calls.
// Args: quality level (0 Low, 1 Medium, 2 High), place (see kPlaces). Skipped without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "core/ghost_format.h"
#include "core/pref_keys.h"
#include "engine/input/input_system.h"
#include "engine/render/gl.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_run.h"
#include "platform/camera.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/time.h"

namespace ml {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Where the ghost stands, in the player's vehicle's own frame (x right, z forward), or just in
// front of the camera (a ghost trailing close behind the player passes through it).
struct Place {
  const char* name;
  glm::vec3 offset;
  bool atCamera;
};
constexpr std::array<Place, 7> kPlaces = {{
    {"on the player", {0.0f, 0.0f, 0.0f}, false},  // a run that matches the best one
    {"beside", {3.2f, 0.0f, 0.0f}, false},
    {"ahead", {0.0f, 0.0f, 10.0f}, false},
    {"far ahead", {0.0f, 0.0f, 45.0f}, false},
    {"trailing", {0.0f, 0.0f, -3.0f}, false},  // between the camera and the player
    {"at the camera", {0.0f, 0.0f, 2.0f}, true},
    {"behind the camera", {0.0f, 0.0f, -8.0f}, true},  // out of view: what the ghost costs undrawn
}};

double CpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A stored best run of level 1 with vehicle 0, so that the level builds its ghost as a player's
// would be; where it stands is set by the bench.
void StoreGhost(const std::string& dataDir) {
  ghost::Recording run;
  run.level = 1;
  run.vehicle = 0;
  run.timeLeftMs = 30000;
  run.frames.assign(3000, ghost::Quantise(ghost::Pose{}, nullptr));
  const std::vector<std::uint8_t> bytes = ghost::Encode(run);
  std::filesystem::create_directories(dataDir);
  std::ofstream(std::filesystem::path(dataDir) / ghost::FileName(1, 0), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PlaceGhost(GameObject& ghostCar, const Place& place) {
  const Transform& player = GameManager::instance->ActiveVehicle->transform();
  Transform& t = ghostCar.transform();
  t.localRotation = player.rotation();
  if (place.atCamera) {
    const Transform& eye = Camera::main()->transform();
    t.localPosition = eye.position() + eye.forward() * place.offset.z;
    t.localPosition.y = player.position().y;
  } else {
    t.localPosition = player.position() + player.rotation() * place.offset;
  }
}

struct Sample {
  double frame, cpu, scene3d;
  long pixels;
  int draws;
};

// Medians of the frames without the ghost, and of what showing it adds to its neighbour.
struct Cost {
  std::vector<double> off, added;
  void Add(double with, double without) {
    off.push_back(without);
    added.push_back(with - without);
  }
  double base() const { return Median(off); }
  double ms() const { return Median(added); }
  double percent() const { return base() > 0 ? 100.0 * ms() / base() : 0.0; }
};

void BM_GhostDrawn(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  const int quality = static_cast<int>(state.range(0));
  const Place& place = kPlaces[static_cast<std::size_t>(state.range(1))];
  app::Options options;
  options.level = 1;
  options.vehicle = 0;
  options.dataDir = (std::filesystem::temp_directory_path() / "mudlark-ghost-draw-bench").string();
  std::filesystem::remove_all(options.dataDir);
  StoreGhost(options.dataDir);
  {
    app::EngineHost host(options);
    WindowOptions windowOptions;
    windowOptions.vsync = false;
    std::string error;
    auto window = Window::Open(windowOptions, error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    Runtime& runtime = host.runtime();
    auto step = [&] {
      window->PumpEvents();
      runtime.Frame(kFrameSeconds, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrameSeconds)); });
      window->Render(runtime);
    };
    Prefs().SetInt(keys::Tutorial, 1);
    Prefs().SetInt(keys::Graphics, quality);
    QualitySettings::SetQualityLevel(quality);
    host.LoadFirstScene(options);
    step();
    ui::Click("GameManager.ObjectiveOk");
    for (Component* c : FindComponentsByTypeName("Autopilot", true)) c->SetEnabled(true);
    for (int i = 0; i < 90; ++i) step();
    GameObject* ghostCar = GhostRun::instance ? GhostRun::instance->GhostCar.get() : nullptr;
    if (!ghostCar || !GameManager::instance || !GameManager::instance->ActiveVehicle || !Camera::main()) {
      state.SkipWithError("level 1 has no ghost");
      return;
    }
    Time::SetTimeScale(0.0f);  // the view stands still from here on
    for (int i = 0; i < 30; ++i) step();
    GLuint query = 0;
    glGenQueries(1, &query);
    // One frame as the game loop runs it; `profiled` waits for the GPU after each part of the
    // drawing (the 3D split) and counts the pixels drawn.
    auto measured = [&](bool shown, bool profiled) {
      ghostCar->SetActive(shown);
      PlaceGhost(*ghostCar, place);
      window->SetProfiling(profiled);
      const auto t0 = std::chrono::steady_clock::now();
      const double cpu0 = CpuMillis();
      window->PumpEvents();
      runtime.Frame(kFrameSeconds, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrameSeconds)); });
      if (profiled) glBeginQuery(GL_SAMPLES_PASSED, query);
      window->Render(runtime);
      if (profiled) glEndQuery(GL_SAMPLES_PASSED);
      Sample out{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                 CpuMillis() - cpu0, window->lastFrameTimes().scene3d, 0, window->lastFrameTimes().drawCalls};
      if (profiled) {
        GLuint pixels = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &pixels);
        out.pixels = static_cast<long>(pixels);
      }
      return out;
    };
    Cost frame, cpu, scene3d, pixels, draws;
    bool onFirst = true;
    for (auto _ : state) {
      for (bool profiled : {false, true}) {
        const Sample a = measured(onFirst, profiled);
        const Sample b = measured(!onFirst, profiled);
        const Sample& on = onFirst ? a : b;
        const Sample& off = onFirst ? b : a;
        if (profiled) {
          scene3d.Add(on.scene3d, off.scene3d);
          pixels.Add(static_cast<double>(on.pixels), static_cast<double>(off.pixels));
          draws.Add(on.draws, off.draws);
        } else {
          frame.Add(on.frame, off.frame);
          cpu.Add(on.cpu, off.cpu);
        }
      }
      onFirst = !onFirst;
    }
    glDeleteQueries(1, &query);
    window->SetProfiling(false);
    state.counters["off_frame_ms"] = frame.base();
    state.counters["ghost_frame_pct"] = frame.percent();
    state.counters["off_cpu_ms"] = cpu.base();
    state.counters["ghost_cpu_pct"] = cpu.percent();
    state.counters["off_3d_ms"] = scene3d.base();
    state.counters["ghost_3d_pct"] = scene3d.percent();
    state.counters["ghost_kpx"] = pixels.ms() / 1000.0;
    state.counters["ghost_draws"] = draws.ms();
    state.SetLabel(std::string(QualitySettings::names()[static_cast<std::size_t>(quality)]) + ", " + place.name);
    Time::SetTimeScale(1.0f);
  }
  std::filesystem::remove_all(options.dataDir);
}
BENCHMARK(BM_GhostDrawn)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5, 6}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ml
