// How the headless frame grows with the number of props: level 1 driven by the autopilot with N
// more rocks and trees spread over the map, none within 30 m of the road (so the drive is the
// same). The frame should grow with what is near the vehicle, not with what the level holds.
// Counters: frame_median_us and frame_p99_us over the whole level, colliders in the world.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/physics/physics_world.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_props.h"
#include "gameplay/level_terrain.h"
#include "gameplay_session.h"
#include "platform/content.h"

namespace ml::bench {
namespace {

bool NearTheRoad(const LevelDefinition& level, glm::vec2 at, float distance) {
  for (const RoutePoint& p : level.route)
    if (glm::distance(p.at, at) < distance) return true;
  return false;
}

// Adds `count` rocks and trees to the level being played, away from its road.
void AddProps(int count) {
  LevelDefinition level;
  std::string error;
  auto file = LoadContent(LevelFileName(1), error);
  if (!file || !ReadLevelFile(*file, level, error)) return;
  const GeneratedTerrain ground = GenerateTerrain(level.terrain, level.route);
  GameObject* holder = CreateGameObject("ExtraProps", GameManager::instance->CurrentLevel()->LevelParent.get());
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(5.0f, ground.size - 5.0f);
  for (int placed = 0; placed < count;) {
    const glm::vec2 p{at(rng), at(rng)};
    if (NearTheRoad(level, p, 30.0f)) continue;
    PropDefinition prop;
    prop.kind = placed % 2 ? "tree" : "rock";
    prop.place.at = {p.x, 0.0f, p.y};
    prop.place.size = placed % 2 ? glm::vec3(3.0f, 7.0f, 3.0f) : glm::vec3(1.5f);
    BuildProp(CurrentScene(), *holder, prop, ground, error);
    ++placed;
  }
}

void BM_GameplayFrameWithProps(benchmark::State& state) {
  Session session(1);
  std::vector<double> frames;
  int colliders = 0;
  for (auto _ : state) {
    session.StartDriving();
    AddProps(static_cast<int>(state.range(0)));
    colliders = PhysicsWorld::Current()->colliderCount();
    const auto start = Clock::now();
    for (int n = 0; n < 3000 && session.Driving(); ++n) {
      const auto t0 = Clock::now();
      session.Frame();
      frames.push_back(MicrosSince(t0));
    }
    state.SetIterationTime(MicrosSince(start) * 1e-6);
  }
  state.counters["frame_median_us"] = Percentile(frames, 0.5);
  state.counters["frame_p99_us"] = Percentile(frames, 0.99);
  state.counters["colliders"] = colliders;
}
BENCHMARK(BM_GameplayFrameWithProps)
    ->Arg(0)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace ml::bench
