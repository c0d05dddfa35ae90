// A small headless world for driving tests and benchmarks: the runtime, the physics world, flat
// ground and slopes made of static boxes, and a vehicle from the line-up driven by a program.
#pragma once

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/offroad_car_controller.h"
#include "driving/vehicle_factory.h"
#include "engine/audio/audio_backend.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml::testing {

struct DrivingWorld {
  DrivingWorld() {
    audio::UseSilentBackend();
    GetInputSystem().Reset();
  }

  // Flat ground at y = 0, `size` metres square, centred on the origin: a terrain heightfield, as
  // the levels use, which also stays exact kilometres out.
  GameObject* FlatGround(float size = 6000.0f) {
    GameObject* g = CreateGameObject("Ground");
    g->tag = "Terrain";
    g->transform().SetPosition({-size * 0.5f, 0.0f, -size * 0.5f});
    auto* terrain = g->AddComponent<TerrainCollider>();
    terrain->SetTerrainData(std::make_shared<HeightfieldData>(HeightfieldData::Flat(65, size, size, 10.0f)));
    terrain->friction = 1.0f;
    return g;
  }

  // A ramp rising towards +z at `degrees`, whose foot runs along z = `footZ` at y = 0.
  GameObject* Slope(float degrees, float footZ, float length = 400.0f) {
    GameObject* g = CreateGameObject("Slope");
    g->tag = "Terrain";
    float a = glm::radians(degrees);
    // The box's top face passes through the foot line; its centre is half a length up the
    // slope and half a thickness below the surface.
    glm::vec3 along{0.0f, std::sin(a), std::cos(a)};
    glm::vec3 normal{0.0f, std::cos(a), -std::sin(a)};
    g->transform().SetPosition(glm::vec3(0.0f, 0.0f, footZ) + along * (length * 0.5f) - normal * 0.5f);
    g->transform().SetEulerAngles({-degrees, 0.0f, 0.0f});
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {60.0f, 1.0f, length};
    box->friction = 1.0f;
    return g;
  }

  // A raised deck `height` metres high, 40 m wide, running from z = -length to its edge at z = 0.
  GameObject* Deck(float height, float length = 200.0f) {
    GameObject* g = CreateGameObject("Deck");
    g->tag = "Terrain";
    g->transform().SetPosition({0.0f, height * 0.5f, -length * 0.5f});
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {40.0f, height, length};
    box->friction = 1.0f;
    return g;
  }

  // Height of the slope's surface above the point z (on its centre line).
  static float SlopeHeight(float degrees, float footZ, float z) {
    return z <= footZ ? 0.0f : (z - footZ) * std::tan(glm::radians(degrees));
  }

  // A vehicle of the line-up, resting with its wheels `lift` metres above ground height `y`.
  OffroadCarController* Vehicle(const VehicleSpec& setup, const glm::vec3& at = {0, 0, 0}, float lift = 0.05f,
                                const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    GameObject* car = BuildVehicle(CurrentScene(), setup);
    car->transform().SetPositionAndRotation(at + glm::vec3(0.0f, setup.wheelRadius + lift, 0.0f), rotation);
    auto* c = car->GetComponent<OffroadCarController>();
    c->useExternalInput = true;
    return c;
  }

  void Run(float seconds) {
    int frames = static_cast<int>(std::lround(seconds / Runtime::kFixedDeltaTime));
    for (int i = 0; i < frames; ++i)
      rt.Frame(Runtime::kFixedDeltaTime, [] { GetInputSystem().BeginFrame(Runtime::kFixedDeltaTime); });
  }

  static float Speed(OffroadCarController* c) { return glm::length(c->rigidbody()->velocity()); }
  static float Uprightness(OffroadCarController* c) { return c->transform().up().y; }

  Runtime rt;
  PhysicsWorld physics{rt};
};

}  // namespace ml::testing
