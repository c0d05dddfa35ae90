// Cost of the gameplay scene, headless (no drawing), on every level: building it, one frame of a
// level being driven by the autopilot, and a whole level from the objective to the finish.
//
// BM_GameplayWholeLevel/N is the table of the levels: per frame (0.02 s of game time) the median
// and p99 in µs, the game time driven and how many times faster than real time it ran, and what
// the level holds (colliders and bodies in the physics world) for the scaling against its size.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "gameplay_session.h"

namespace ml::bench {
namespace {

// Building the whole scene (every level and vehicle) up to its first frame.
void BM_GameplaySceneBuild(benchmark::State& state) {
  Session session(1);
  for (auto _ : state) {
    session.StartDriving();
  }
}
BENCHMARK(BM_GameplaySceneBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReportSplit(benchmark::State& state, double fixedUs, double updateUs, double lateUs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["fixed_us"] = fixedUs / n;    // FixedUpdate + physics step + trigger callbacks
  state.counters["update_us"] = updateUs / n;  // Update, delayed calls and routines
  state.counters["late_us"] = lateUs / n;      // LateUpdate (cameras, audio, tweens)
}

// One frame (0.02 s: one physics step, every component, routines, tweens) while driving.
void BM_GameplayFrame(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  session.StartDriving();
  for (int i = 0; i < 100; ++i) session.Frame();  // past the first settling of the suspension
  double fixedUs = 0, updateUs = 0, lateUs = 0;
  for (auto _ : state) {
    session.Frame();
    const FrameProfile& p = Runtime::Current().lastProfile();
    fixedUs += p.fixed;
    updateUs += p.update + p.routines;
    lateUs += p.late;
    if (!session.Driving()) {
      state.PauseTiming();
      session.StartDriving();
      state.ResumeTiming();
    }
  }
  ReportSplit(state, fixedUs, updateUs, lateUs);
}
BENCHMARK(BM_GameplayFrame)->DenseRange(1, 15)->Unit(benchmark::kMicrosecond);

// A whole level of game time from the objective to the finish (or the level's time).
void BM_GameplayWholeLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Session session(level);
  std::vector<double> frames;
  double gameSeconds = 0, wallSeconds = 0;
  int colliders = 0, bodies = 0;
  bool finished = false;
  for (auto _ : state) {
    session.StartDriving();
    const float levelTime = GameManager::instance->CurrentLevel()->LevelTime;
    colliders = PhysicsWorld::Current()->colliderCount();
    bodies = PhysicsWorld::Current()->bodyCount();
    const long limit = std::lround(levelTime / Session::kFrame);
    frames.reserve(frames.size() + static_cast<std::size_t>(limit));  // not grown between timed frames
    const auto start = Clock::now();
    long n = 0;
    for (; n < limit && session.Driving(); ++n) {
      const auto t0 = Clock::now();
      session.Frame();
      frames.push_back(MicrosSince(t0));
    }
    wallSeconds += MicrosSince(start) * 1e-6;
    gameSeconds += static_cast<double>(n) * Session::kFrame;
    finished = GameManager::instance && GameManager::instance->IsComplete;
    state.SetIterationTime(MicrosSince(start) * 1e-6);
  }
  state.counters["frame_median_us"] = Percentile(frames, 0.5);
  state.counters["frame_p99_us"] = Percentile(frames, 0.99);
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["wall_s"] = wallSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["finished"] = finished ? 1 : 0;
  state.counters["colliders"] = colliders;
  state.counters["bodies"] = bodies;
}
BENCHMARK(BM_GameplayWholeLevel)->DenseRange(1, 15)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ml::bench
