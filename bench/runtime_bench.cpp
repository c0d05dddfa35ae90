// Cost of the scene runtime: frames, routines, delayed calls and scene loads.
#include <benchmark/benchmark.h>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace ml {
namespace {

class Spinner : public Component {
  ML_COMPONENT(Spinner)
 public:
  float angle = 0;
  void Update() override { angle += Time::deltaTime() * 90.0f; }
};

void BuildThousand(Scene& s) {
  for (int i = 0; i < 1000; ++i) {
    GameObject* g = s.CreateObject("obj" + std::to_string(i));
    for (int k = 0; k < 3; ++k) g->AddComponent<Spinner>();
  }
}
ML_REGISTER_SCENE(BenchThousand, "BenchThousand", {BuildThousand})

// One frame of 1 000 objects x 3 components with Update only.
void BM_FrameThousandObjects(benchmark::State& state) {
  Runtime rt;
  rt.LoadSceneNow("BenchThousand");
  rt.Frame(0.02);
  for (auto _ : state) rt.Frame(0.02);
}
BENCHMARK(BM_FrameThousandObjects);

Routine Forever() {
  for (;;) co_await NextFrame{};
}

// Resuming 1 000 routines once each (a frame's routine pass); reported per routine.
void BM_RoutineResume(benchmark::State& state) {
  Runtime rt;
  auto* host = CreateGameObject("host")->AddComponent<Spinner>();
  for (int i = 0; i < 1000; ++i) host->StartCoroutine(Forever());
  for (auto _ : state) rt.Frame(0.02);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

// Scheduling and firing one delayed call.
void BM_DelayedCall(benchmark::State& state) {
  Runtime rt;
  auto* host = CreateGameObject("host")->AddComponent<Spinner>();
  int fired = 0;
  for (auto _ : state) {
    host->Invoke("Tick", 0.0f, [&] { ++fired; });
    rt.Frame(0.02);
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_DelayedCall);

// A direct load of a 1 000-object scene, including the teardown of the previous copy.
void BM_SceneLoadThousand(benchmark::State& state) {
  Runtime rt;
  for (auto _ : state) rt.LoadSceneNow("BenchThousand");
}
BENCHMARK(BM_SceneLoadThousand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ml
