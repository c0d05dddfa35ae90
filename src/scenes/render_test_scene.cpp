// "RenderTest": a small outdoor scene that exercises every part of the renderer without the
// gameplay systems: hills with slopes, sand and water, a parked SUV-sized body with lit brake
// lamps, trees, rocks, a ramp, dust, the sky and fog, a label, a button and the driving controls.
// Used by the window smoke test and the renderer benchmark.
#include <cmath>
#include <memory>

#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/render.h"
#include "platform/scene_loading.h"
#include "platform/terrain.h"
#include "platform/texture.h"
#include "scenes/driving_controls.h"
#include "scenes/widgets.h"

namespace ml {
namespace {

std::shared_ptr<HeightfieldData> Hills() {
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(129, 400.0f, 400.0f, 40.0f, 0.0f));
  for (int r = 0; r < data->resolution; ++r)
    for (int c = 0; c < data->resolution; ++c) {
      float x = c / 128.0f, z = r / 128.0f;
      float h = 0.18f + 0.10f * std::sin(x * 9.0f) * std::cos(z * 7.0f) + 0.05f * std::sin(x * 23.0f + z * 17.0f);
      // A valley with a lake on the left of the road, steep rocky hills far away.
      float dl = std::hypot(x - 0.38f, z - 0.62f);
      h -= 0.22f * std::exp(-dl * dl * 60.0f);
      float far = std::max(0.0f, z - 0.7f);
      h += far * far * 3.5f * (0.6f + 0.4f * std::sin(x * 13.0f));
      // Level ground along the road where the vehicle stands.
      float road = std::exp(-std::pow((x - 0.5f) * 14.0f, 2.0f));
      h = h * (1.0f - road) + 0.17f * road;
      data->heights[static_cast<std::size_t>(r) * data->resolution + c] = std::clamp(h, 0.0f, 1.0f);
    }
  return data;
}

GameObject* Solid(GameObject* parent, const std::string& name, Mesh mesh, const glm::vec4& colour,
                  const glm::vec3& position, const glm::vec3& euler = glm::vec3(0.0f)) {
  GameObject* g = CreateGameObject(name, parent);
  g->transform().localPosition = position;
  g->transform().SetLocalEulerAngles(euler);
  g->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(mesh)), MakeMaterial(name, colour));
  return g;
}

// Boards of a wooden ramp, drawn by code: the textured-material path of the renderer.
std::shared_ptr<Texture> PlankTexture() {
  auto t = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool gap = y % 16 == 0;
      const float grain = 0.9f + 0.1f * static_cast<float>((x * 7 + (y / 16) * 13) % 5) / 4.0f;
      glm::vec3 wood = glm::vec3(0.62f, 0.46f, 0.28f) * grain;
      t->SetPixel(x, y, glm::vec4(gap ? wood * 0.45f : wood, 1.0f));
    }
  t->name = "Planks";
  t->Apply();
  return t;
}

void BuildWorld(Scene& scene) {
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetEulerAngles({48.0f, -35.0f, 0.0f});
  sun->AddComponent<Light>();
  scene.CreateObject("Sky")->AddComponent<Skybox>();

  GameObject* ground = scene.CreateObject("Terrain");
  ground->tag = "Terrain";
  ground->transform().localPosition = {-200.0f, 0.0f, -100.0f};
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->terrainData = Hills();
  terrain->waterLevel = 4.2f;
  terrain->drawWater = true;

  // The vehicle: a body, a cabin with glass, wheels, lamps.
  GameObject* car = scene.CreateObject("Vehicle");
  car->tag = "Player";
  car->transform().localPosition = {0.0f, 7.6f, 0.0f};
  using namespace MeshBuilder;
  Solid(car, "Body", Box({2.0f, 0.8f, 4.4f}), {0.78f, 0.16f, 0.10f, 1}, {0, 0.2f, 0});
  Solid(car, "Cabin", Box({1.8f, 0.75f, 2.2f}), {0.70f, 0.14f, 0.09f, 1}, {0, 0.95f, -0.3f});
  GameObject* glass = Solid(car, "Glass", Box({1.84f, 0.55f, 2.0f}), {0.55f, 0.75f, 0.85f, 0.55f}, {0, 1.0f, -0.3f});
  glass->GetComponent<MeshRenderer>()->castShadows = false;
  for (int i = 0; i < 4; ++i) {
    float x = i % 2 ? 1.0f : -1.0f, z = i < 2 ? 1.4f : -1.4f;
    Solid(car, "Wheel" + std::to_string(i), Cylinder(0.45f, 0.38f, 18, Axis::X), {0.10f, 0.10f, 0.11f, 1},
          {x, -0.25f, z});
  }
  for (float x : {-0.75f, 0.75f}) {
    GameObject* lamp = Solid(car, "BrakeLight", Box({0.35f, 0.16f, 0.06f}), {1.0f, 0.1f, 0.05f, 1}, {x, 0.4f, -2.22f});
    lamp->GetComponent<MeshRenderer>()->material->emissive = true;
  }
  GameObject* dust = CreateGameObject("Dust", car);
  dust->transform().localPosition = {0, -0.5f, -2.3f};
  dust->transform().SetLocalEulerAngles({-20.0f, 180.0f, 0});
  auto* particles = dust->AddComponent<ParticleSystem>(ParticleSystem::Kind::Dust);
  particles->emitting = true;

  // Props along the road.
  for (int i = 0; i < 18; ++i) {
    float side = i % 2 ? 1.0f : -1.0f;
    glm::vec3 p(side * (9.0f + (i * 7) % 11), 7.4f, -20.0f + i * 9.0f);
    GameObject* tree = scene.CreateObject("Tree" + std::to_string(i));
    tree->transform().localPosition = p;
    Solid(tree, "Trunk", Cylinder(0.25f, 2.0f, 8), {0.38f, 0.26f, 0.16f, 1}, {0, 1.0f, 0});
    Solid(tree, "Leaves", Cone(1.6f, 4.0f, 10), {0.16f, 0.36f, 0.14f, 1}, {0, 3.8f, 0});
  }
  for (int i = 0; i < 8; ++i)
    Solid(scene.CreateObject("Rocks"), "Rock" + std::to_string(i), Sphere(0.9f + (i % 3) * 0.4f, 6, 10),
          {0.46f, 0.43f, 0.40f, 1}, {-6.0f + (i * 5) % 13, 7.3f, 12.0f + i * 6.0f}, {i * 17.0f, i * 31.0f, 0});
  GameObject* ramp = Solid(scene.CreateObject("Ramps"), "Ramp", Wedge({4.0f, 1.6f, 6.0f}), {1, 1, 1, 1},
                           {0, 7.6f, 30.0f}, {0, 180.0f, 0});
  ramp->GetComponent<MeshRenderer>()->material->texture = PlankTexture();

  GameObject* cam = scene.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0.0f, 11.5f, -10.5f};
  cam->transform().SetEulerAngles({17.0f, 0.0f, 0.0f});
  cam->AddComponent<Camera>()->fieldOfView = 55.0f;
}

void BuildUi(Scene& scene) {
  GameObject* canvas = widgets::MakeCanvas(scene, "Canvas");
  widgets::MakeLabel(canvas, "Title", "Mudlark render test", widgets::kTop, {0, 46}, {700, 60}, 40)->bold = true;
  // Control scheme 0 (buttons), as a first run has it.
  BuildDrivingControls(canvas).steering->SetActive(false);
}

}  // namespace
}  // namespace ml

ML_REGISTER_SCENE(RenderTestScene, "RenderTest", {ml::BuildWorld, ml::BuildUi});
