// What the best run's ghost costs: recording one fixed step, writing and reading a minute of it,
// and a gameplay frame driven by the autopilot with and without a ghost replaying beside the
// player (headless: the recording and the replay; the drawing is measured by `mudlark --bench`
// with the ghost shown and hidden, see the README).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "core/ghost_format.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_run.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace ml {
namespace {

constexpr double kFrame = 0.02;

ghost::Pose PoseAt(int i) {
  const float t = i * 0.02f;
  ghost::Pose p;
  p.position = {110.0f + 12.0f * t, 4.0f + 0.4f * std::sin(t * 1.9f), 70.0f + 3.0f * std::sin(t * 0.3f)};
  p.rotation = glm::angleAxis(0.3f * std::sin(t * 0.3f), glm::vec3(0, 1, 0));
  p.steer = 15.0f * std::sin(t * 0.5f);
  for (int w = 0; w < 4; ++w) p.spin[w] = t * 4.8f;
  return p;
}

ghost::Recording Minute() {
  ghost::Recording r;
  r.level = 1;
  for (int i = 0; i < 3000; ++i)
    r.frames.push_back(ghost::Quantise(PoseAt(i), r.frames.empty() ? nullptr : &r.frames.back()));
  return r;
}

// What recording adds to each fixed step.
void BM_GhostRecordStep(benchmark::State& state) {
  std::vector<ghost::Sample> frames;
  frames.reserve(1 << 16);
  int i = 0;
  for (auto _ : state) {
    if (frames.size() == frames.capacity()) frames.clear();
    frames.push_back(ghost::Quantise(PoseAt(i++), frames.empty() ? nullptr : &frames.back()));
    benchmark::DoNotOptimize(frames.back());
  }
}
BENCHMARK(BM_GhostRecordStep);

// Once at the finish, and once at the level's start.
void BM_GhostEncodeMinute(benchmark::State& state) {
  const ghost::Recording r = Minute();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ghost::Encode(r).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GhostEncodeMinute)->Unit(benchmark::kMillisecond);

void BM_GhostDecodeMinute(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ghost::Encode(Minute());
  for (auto _ : state) {
    ghost::Recording out;
    benchmark::DoNotOptimize(ghost::Decode(bytes, 1, 0, 20000, out));
  }
}
BENCHMARK(BM_GhostDecodeMinute)->Unit(benchmark::kMillisecond);

// A level-1 frame with the autopilot driving; arg 1: a stored ghost replays beside the player.
class Session {
 public:
  Session() {
    InitLogging("", true);
    options_.headless = true;
    options_.dataDir = (std::filesystem::temp_directory_path() / "mudlark-ghost-bench").string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = 1;
    options_.vehicle = 0;
    host_ = std::make_unique<app::EngineHost>(options_);
    Prefs().SetInt("Tutorial", 1);
  }
  ~Session() {
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  void Start() {
    host_->LoadFirstScene(options_);
    Frame();
    GameManager::instance->ObjectiveOk();
    FindObjectOfType<Autopilot>(true)->SetEnabled(true);
  }
  void Frame() {
    host_->runtime().Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  bool Driving() const {
    return SceneManager::ActiveSceneName() == "GamePlay" && GameManager::instance && !GameManager::instance->IsComplete;
  }

 private:
  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
};

void BM_GameplayFrameGhost(benchmark::State& state) {
  Session session;
  if (state.range(0) == 1) {
    // A first run to the finish leaves the ghost the measured run races.
    session.Start();
    for (int i = 0; i < 5000 && session.Driving(); ++i) session.Frame();
    session.Frame();  // the step that sees the finish keeps the run
  }
  session.Start();
  if ((GhostRun::instance && GhostRun::instance->ghostDriving()) != (state.range(0) == 1)) {
    state.SkipWithError(GhostRun::instance ? "the ghost is not as asked" : "no level");
    return;
  }
  for (auto _ : state) {
    if (!session.Driving()) {
      state.PauseTiming();
      session.Start();
      state.ResumeTiming();
    }
    session.Frame();
  }
}
BENCHMARK(BM_GameplayFrameGhost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace ml
