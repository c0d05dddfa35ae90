// The running gear's rig update (SuspensionOffroadCar::FixedUpdate) of one vehicle, once per
// physics step, headless, with the vehicle rolling and steering over rolling ground so the rig
// has real work: every part posed, every joint spun. Goal: under 10 us a step.
// Arg: the vehicle's number in the line-up (the six-wheeler is the most detailed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "driving/offroad_car_controller.h"
#include "driving/suspension_offroad_car.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_factory.h"
#include "engine/audio/audio_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml {
namespace {

struct RigScene {
  explicit RigScene(int vehicle) {
    audio::UseSilentBackend();
    auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(129, 256.0f, 256.0f, 6.0f));
    for (int row = 0; row < data->resolution; ++row)
      for (int col = 0; col < data->resolution; ++col)
        data->heights[row * data->resolution + col] = 0.5f + 0.3f * std::sin(col * 0.3f) * std::cos(row * 0.27f);
    GameObject* ground = CreateGameObject("Terrain");
    ground->transform().SetPosition({-128.0f, 0.0f, -128.0f});
    ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
    GameObject* car = BuildVehicle(CurrentScene(), vehicle);
    car->transform().SetPosition({0.0f, 6.0f, 0.0f});
    controller = car->GetComponent<OffroadCarController>();
    controller->useExternalInput = true;
    controller->externalInput.throttle = 0.6f;
    controller->externalInput.steer = 0.5f;
    rig = car->GetComponent<SuspensionOffroadCar>();
    for (int i = 0; i < 150; ++i) rt.Frame(Runtime::kFixedDeltaTime);  // land and get going
  }
  Runtime rt;
  PhysicsWorld physics{rt};
  OffroadCarController* controller = nullptr;
  SuspensionOffroadCar* rig = nullptr;
};

void BM_RigUpdatePerStep(benchmark::State& state) {
  RigScene scene(static_cast<int>(state.range(0)));
  int steps = 0;
  for (auto _ : state) {
    scene.rig->FixedUpdate();
    // Now and then a real frame, so the wheels move between the timed steps.
    if (++steps % 64 == 0) {
      state.PauseTiming();
      scene.rt.Frame(Runtime::kFixedDeltaTime);
      state.ResumeTiming();
    }
  }
  state.counters["wheels"] = static_cast<double>(scene.rig->Wheels.size());
}
BENCHMARK(BM_RigUpdatePerStep)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ml
