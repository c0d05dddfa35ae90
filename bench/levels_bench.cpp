// What building a level costs: reading the file and shaping the ground, and the whole level with
// its objects (the "GamePlay" scene builds all fifteen, one per loading step).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/runtime.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/content.h"

namespace ml {
namespace {

LevelDefinition Read(int n) {
  std::string error;
  LevelDefinition level;
  auto file = LoadContent(LevelFileName(n), error);
  if (!file || !ReadLevelFile(*file, level, error)) level = {};
  return level;
}

void BM_GenerateTerrain(benchmark::State& state) {
  const LevelDefinition level = Read(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(GenerateTerrain(level.terrain, level.route));
}
BENCHMARK(BM_GenerateTerrain)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_BuildLevel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Runtime rt;
    std::string error;
    benchmark::DoNotOptimize(BuildLevel(CurrentScene(), n, error));
  }
}
BENCHMARK(BM_BuildLevel)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ml
