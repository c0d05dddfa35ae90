// What one vehicle of the line-up costs to build and to draw: the time to build it (body, running
// gear, physics parts), and as counters what the renderer gets from it each frame: draw calls of
// the view and of the sun's shadow pass (High), vertices and triangles drawn, and the vertices it
// keeps in memory (meshes shared by several parts counted once).
// Arg: the vehicle's number in the line-up. A second benchmark builds the whole line-up into one
// scene, as the level scene does, and counts the meshes all of them keep (shared ones once).
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "driving/vehicle_catalog.h"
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

void BM_WholeLineUpMeshes(benchmark::State& state) {
  audio::UseSilentBackend();
  Runtime rt;
  std::size_t meshes = 0, vertices = 0, bytes = 0;
  for (auto _ : state) {
    std::vector<GameObject*> cars;
    for (int i = 0; i < VehicleCatalog::Get().count(); ++i) cars.push_back(BuildVehicle(CurrentScene(), i));
    state.PauseTiming();
    std::set<const Mesh*> kept;
    for (GameObject* car : cars)
      for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
        if (r->mesh) kept.insert(r->mesh.get());
    meshes = kept.size();
    vertices = bytes = 0;
    for (const Mesh* m : kept) {
      vertices += m->positions.size();
      bytes += m->positions.size() * sizeof(glm::vec3) + m->normals.size() * sizeof(glm::vec3) +
               m->colours.size() * sizeof(glm::vec4) + m->uvs.size() * sizeof(glm::vec2) +
               m->indices.size() * sizeof(std::uint32_t);
    }
    for (GameObject* car : cars) Destroy(car);
    rt.Frame(Runtime::kFixedDeltaTime);
    state.ResumeTiming();
  }
  state.counters["meshes"] = static_cast<double>(meshes);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["mesh_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WholeLineUpMeshes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ml
