// What one vehicle of the line-up costs to build and to draw: the time to build it (body, running
// gear, physics parts), and as counters what the renderer gets from it each frame: draw calls of
// the view and of the sun's shadow pass (High), vertices and triangles drawn, and the vertices it
// keeps in memory (meshes shared by several parts counted once).
// Arg: the vehicle's number in the line-up.
#include <benchmark/benchmark.h>

#include <set>

#include "driving/vehicle_factory.h"
#include "engine/audio/audio_backend.h"
#include "engine/scene/runtime.h"
#include "platform/render.h"

namespace ml {
namespace {

struct DrawLoad {
  int draws = 0, shadowDraws = 0;
  long vertices = 0, triangles = 0, keptVertices = 0;
};

DrawLoad Measure(GameObject& vehicle) {
  DrawLoad load;
  std::set<const Mesh*> kept;
  for (MeshRenderer* r : vehicle.GetComponentsInChildren<MeshRenderer>(false)) {
    if (!r->enabled() || !r->mesh) continue;
    ++load.draws;
    if (r->castShadows && !(r->material && r->material->emissive)) ++load.shadowDraws;
    load.vertices += r->mesh->vertexCount();
    load.triangles += r->mesh->triangleCount();
    if (kept.insert(r->mesh.get()).second) load.keptVertices += r->mesh->vertexCount();
  }
  return load;
}

void BM_BuildAndDrawLoadOfAVehicle(benchmark::State& state) {
  audio::UseSilentBackend();
  Runtime rt;
  DrawLoad load;
  for (auto _ : state) {
    GameObject* car = BuildVehicle(CurrentScene(), static_cast<int>(state.range(0)));
    state.PauseTiming();
    // As a level shows it: the guide arrow waits for the last jump.
    car->transform().Find("Arrow")->gameObject().SetActive(false);
    load = Measure(*car);
    Destroy(car);
    rt.Frame(Runtime::kFixedDeltaTime);
    state.ResumeTiming();
  }
  state.counters["draws"] = load.draws;
  state.counters["shadow_draws"] = load.shadowDraws;
  state.counters["vertices"] = static_cast<double>(load.vertices);
  state.counters["triangles"] = static_cast<double>(load.triangles);
  state.counters["kept_vertices"] = static_cast<double>(load.keptVertices);
}
BENCHMARK(BM_BuildAndDrawLoadOfAVehicle)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ml
