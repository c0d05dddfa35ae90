// The cost of one promotion video picture: decoding it (H.264, as our encoder makes the demo's
// title cards) and scaling it to RGBA at the size a panel shows it, on the calling thread, as the
// playback worker does. Sizes: the full screen's texture (848 x 480, the video's own) and the
// small panel's (320 x 180).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/video/video_decoder.h"
#include "promo_video_file.h"

namespace {

void DecodePictures(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  if (promobench::RallyVideo().empty()) {
    state.SkipWithError("could not make the video");
    return;
  }
  ml::VideoDecoder decoder;
  std::string error;
  if (!decoder.Open(promobench::RallyVideo(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::uint8_t> rgba;
  double seconds = 0;
  for (auto _ : state) {
    if (!decoder.Next(width, height, rgba, seconds, error)) {
      state.PauseTiming();
      decoder.Rewind(error);
      state.ResumeTiming();
      continue;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("per picture, " + std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(DecodePictures)->Args({848, 480})->Args({320, 180})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
