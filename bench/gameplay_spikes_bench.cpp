// Frames of a level driven by the autopilot that are slow in every run, not just when the machine
// was busy: each run of the level is timed frame by frame, and a frame that takes more than three
// times the run's median in every run is one the game itself makes slow (something painted,
// built or searched in the middle of play). Prints each such frame with its game time and
// slowest cost; counters: how many there are, and the slowest of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "gameplay_session.h"

namespace ml::bench {
namespace {

void BM_GameplaySlowFrames(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Session session(level);
  std::map<long, int> slowRuns;    // frame number: runs in which it was slow
  std::map<long, double> slowest;  // frame number: its slowest time, µs
  int runs = 0;
  for (auto _ : state) {
    session.StartDriving();
    const long limit = std::lround(GameManager::instance->CurrentLevel()->LevelTime / Session::kFrame);
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(limit));  // no growing in the middle of the timed frames
    for (long n = 0; n < limit && session.Driving(); ++n) {
      const auto t0 = Clock::now();
      session.Frame();
      frames.push_back(MicrosSince(t0));
    }
    const double median = Percentile(frames, 0.5);
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (frames[i] > 3.0 * median) {
        ++slowRuns[static_cast<long>(i)];
        slowest[static_cast<long>(i)] = std::max(slowest[static_cast<long>(i)], frames[i]);
      }
    ++runs;
  }
  int always = 0;
  double worst = 0;
  for (const auto& [frame, count] : slowRuns) {
    if (count < runs) continue;
    ++always;
    worst = std::max(worst, slowest[frame]);
    std::printf("level %d: frame %ld (%.2f s into the drive) slow in every run, up to %.1f us\n", level, frame,
                static_cast<double>(frame) * Session::kFrame, slowest[frame]);
  }
  state.counters["slow_every_run"] = always;
  state.counters["slowest_us"] = worst;
}
BENCHMARK(BM_GameplaySlowFrames)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace ml::bench
