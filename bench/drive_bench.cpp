// Headless driving speed: 120 s of a vehicle driving laps over rolling terrain (257 x 257
// heightfield) at full throttle, steering for the corners of a 600 m square, as the runtime runs
// it frame by frame: drive controller, engine sound, wheels, physics.
// Goal: at least 1 000 times faster than real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "driving/offroad_car_controller.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_factory.h"
#include "engine/audio/audio_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml {
namespace {

std::shared_ptr<HeightfieldData> RollingHills() {
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(257, 1024.0f, 1024.0f, 12.0f));
  for (int row = 0; row < data->resolution; ++row)
    for (int col = 0; col < data->resolution; ++col)
      data->heights[row * data->resolution + col] =
          0.5f + 0.25f * std::sin(col * 0.07f) * std::cos(row * 0.05f) + 0.1f * std::sin(row * 0.21f + col * 0.13f);
  return data;
}

struct DriveScene {
  explicit DriveScene(int vehicle) {
    audio::UseSilentBackend();
    GameObject* ground = CreateGameObject("Terrain");
    ground->transform().SetPosition({-512.0f, 0.0f, -512.0f});
    ground->AddComponent<TerrainCollider>()->SetTerrainData(RollingHills());
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* car = BuildVehicle(CurrentScene(), vehicle);
    car->transform().SetPosition({0.0f, 14.0f, 0.0f});
    controller = car->GetComponent<OffroadCarController>();
    controller->useExternalInput = true;
    camera = cam;
  }
  void Frame() {
    Transform& car = controller->transform();
    const glm::vec3 corners[4] = {{300, 0, 300}, {300, 0, -300}, {-300, 0, -300}, {-300, 0, 300}};
    glm::vec3 to = corners[corner] - car.position();
    to.y = 0.0f;
    if (glm::length(to) < 40.0f) corner = (corner + 1) % 4;
    glm::vec3 ahead = car.forward();
    float turn = std::atan2(ahead.x * to.z - ahead.z * to.x, ahead.x * to.x + ahead.z * to.z);
    controller->externalInput.throttle = 1.0f;
    controller->externalInput.steer = std::clamp(-turn / 0.5f, -1.0f, 1.0f);
    camera->transform().SetPosition(car.position() + glm::vec3(0, 3, -8));
    travelled += glm::length(car.position() - last);
    last = car.position();
    rt.Frame(Runtime::kFixedDeltaTime);
  }
  Runtime rt;
  PhysicsWorld physics{rt};
  OffroadCarController* controller = nullptr;
  GameObject* camera = nullptr;
  int corner = 0;
  glm::vec3 last{0.0f, 14.0f, 0.0f};
  double travelled = 0.0;  // metres, to see that it really drove
};

// One whole 120 s drive per iteration; "x_real_time" is simulated seconds per wall second.
void BM_Drive120Seconds(benchmark::State& state) {
  const int frames = static_cast<int>(120.0f / Runtime::kFixedDeltaTime);
  double wall = 0.0, metres = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<DriveScene>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) scene->Frame();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    metres += scene->travelled;
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = 120.0 * static_cast<double>(state.iterations()) / wall;
  state.counters["km_driven"] = metres / 1000.0 / static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = wall * 1e6 / (static_cast<double>(state.iterations()) * frames);
}
BENCHMARK(BM_Drive120Seconds)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ml
