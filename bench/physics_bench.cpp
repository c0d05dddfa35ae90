// One fixed step of the physics world with one vehicle-like body (a box chassis, four raycast
// wheels driving and steering) on a 257×257 heightfield, with a handful of trigger volumes
// along its way (goal: under 40 µs median).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml {
namespace {

struct VehicleOnTerrain {
  Runtime rt;
  PhysicsWorld physics;
  std::vector<WheelCollider*> wheels;
  Rigidbody* body = nullptr;

  VehicleOnTerrain() {
    // 512 m of rolling ground, 2 m between samples.
    auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(257, 512, 512, 30));
    for (int r = 0; r < 257; ++r)
      for (int c = 0; c < 257; ++c)
        data->heights[r * 257 + c] = 0.2f + 0.05f * std::sin(c * 0.11f) * std::cos(r * 0.07f);
    GameObject* ground = CreateGameObject("Terrain");
    ground->transform().SetPosition({-256, 0, -256});
    ground->AddComponent<TerrainCollider>()->SetTerrainData(data);

    GameObject* car = CreateGameObject("Car");
    car->transform().SetPosition({0, data->SampleHeight(256, 256) + 1.5f, 0});
    car->AddComponent<BoxCollider>()->size = {1.9f, 0.8f, 4.2f};
    body = car->AddComponent<Rigidbody>();
    body->mass = 1800;
    for (glm::vec3 p : {glm::vec3{-0.85f, -0.5f, 1.4f}, glm::vec3{0.85f, -0.5f, 1.4f}, glm::vec3{-0.85f, -0.5f, -1.4f},
                        glm::vec3{0.85f, -0.5f, -1.4f}}) {
      GameObject* w = CreateGameObject("Wheel", car);
      w->transform().localPosition = p;
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.42f;
      wheels.push_back(wc);
    }
    // Mission volumes every 40 m along the route.
    for (int i = 0; i < 8; ++i) {
      GameObject* t = CreateGameObject("Volume");
      t->transform().SetPosition({0, 10, 40.0f * float(i)});
      auto* box = t->AddComponent<BoxCollider>();
      box->size = {30, 40, 4};
      box->isTrigger = true;
    }
    for (int i = 0; i < 100; ++i) rt.Frame(0.02);  // settle on the suspension
  }

  void Drive(int i) {
    for (WheelCollider* w : wheels) w->motorTorque = 400.0f;
    wheels[0]->steerAngle = wheels[1]->steerAngle = 10.0f * std::sin(i * 0.01f);
  }
};

void BM_PhysicsStepVehicleOnHeightfield(benchmark::State& state) {
  VehicleOnTerrain world;
  int i = 0;
  for (auto _ : state) {
    world.Drive(i++);
    world.physics.FixedStep(0.02f);
  }
  state.counters["speed_m_s"] = glm::length(world.body->velocity());
}
BENCHMARK(BM_PhysicsStepVehicleOnHeightfield)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace ml
