// A vehicle of the line-up in a real window, standing with its front left wheel on a rock and seen
// from low, ahead and to the left: the picture shows the tyre up on the rock, its spring pressed short and the
// axle tilted, and the same with the body hidden as the tuning panel hides it. Skipped where there
// is no display (the window tests start Xvfb).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driving/offroad_car_controller.h"
#include "driving/suspension_offroad_car.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_factory.h"
#include "driving/vehicle_geometry.h"
#include "engine/audio/audio_backend.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "engine/window/window.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/terrain.h"
#include "unit/render/screenshot_dir.h"

namespace ml {
namespace {

// How many pixels of a picture differ clearly from another's.
int Differing(const std::string& a, const std::string& b) {
  SDL_Surface* x = IMG_Load(a.c_str());
  SDL_Surface* y = IMG_Load(b.c_str());
  int count = -1;
  if (x && y && x->w == y->w && x->h == y->h) {
    SDL_Surface* p = SDL_ConvertSurfaceFormat(x, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* q = SDL_ConvertSurfaceFormat(y, SDL_PIXELFORMAT_RGBA32, 0);
    count = 0;
    for (int row = 0; row < p->h; row += 2)
      for (int col = 0; col < p->w; col += 2) {
        const auto* u = static_cast<const Uint8*>(p->pixels) + row * p->pitch + col * 4;
        const auto* v = static_cast<const Uint8*>(q->pixels) + row * q->pitch + col * 4;
        if (std::abs(u[0] - v[0]) + std::abs(u[1] - v[1]) + std::abs(u[2] - v[2]) > 60) ++count;
      }
    SDL_FreeSurface(p);
    SDL_FreeSurface(q);
  }
  if (x) SDL_FreeSurface(x);
  if (y) SDL_FreeSurface(y);
  return count;
}

TEST(WindowVehicles, AWheelOnARockSeenFromLowBeside) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  audio::UseSilentBackend();
  GetInputSystem().Reset();
  std::string error;
  auto window = Window::Open(WindowOptions{}, error);
  ASSERT_TRUE(window) << error;
  Runtime rt;
  PhysicsWorld physics{rt};
  QualitySettings::SetQualityLevel(2);

  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetEulerAngles({40.0f, -120.0f, 0.0f});
  sun->AddComponent<Light>();
  CreateGameObject("Sky")->AddComponent<Skybox>();
  GameObject* ground = CreateGameObject("Ground");
  ground->transform().SetPosition({-100.0f, 0.0f, -100.0f});
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(33, 200.0f, 200.0f, 5.0f));
  ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
  ground->AddComponent<Terrain>()->terrainData = data;

  const VehicleSpec& setup = VehicleCatalog::Get().at(0);
  const glm::vec3 wheel = WheelCentre(setup, 0) * glm::vec3(1, 0, 1);
  const float rockHeight = 0.28f;
  GameObject* rock = CreateGameObject("Rock");
  rock->transform().SetPosition(wheel + glm::vec3(0.0f, rockHeight * 0.5f - 0.12f, 0.0f));
  rock->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
  rock->AddComponent<BoxCollider>()->size = {0.8f, rockHeight + 0.24f, 0.8f};
  rock->AddComponent<MeshRenderer>(MeshBuilder::Share(MeshBuilder::Sphere(0.45f, 6, 9)),
                                   MakeMaterial("Rock", {0.45f, 0.43f, 0.4f, 1.0f}))
      ->transform()
      .localScale = {1.0f, 0.6f, 1.0f};

  GameObject* car = BuildVehicle(CurrentScene(), setup);
  car->transform().SetPosition({0.0f, setup.wheelRadius + rockHeight, 0.0f});
  auto* drive = car->GetComponent<OffroadCarController>();
  drive->useExternalInput = true;
  drive->Brake_Down();
  car->transform().Find("Arrow")->gameObject().SetActive(false);  // the level shows it for the last jump

  GameObject* eye = CreateGameObject("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>()->fieldOfView = 50.0f;
  // Low, ahead and to the left: the wheel up on the rock with its spring short, and the axle
  // tilting down to the other wheel.
  eye->transform().SetPosition(wheel + glm::vec3(-2.7f, 0.2f, 2.7f));
  eye->transform().LookAt(wheel + glm::vec3(0.9f, 0.35f, -0.6f));

  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents();
      rt.Frame(0.02, [] { GetInputSystem().BeginFrame(0.02f); });
      window->Render(rt);
    }
  };
  frames(150);
  auto* rig = car->GetComponent<SuspensionOffroadCar>();
  ASSERT_NE(rig, nullptr);
  EXPECT_GT(rig->Wheels[0].wheelCollider->compression(), rig->Wheels[1].wheelCollider->compression() + 0.05f)
      << "the wheel on the rock is pressed up";

  const std::string dir = testing::ScreenshotDir();
  const std::string withBody = dir + "/suspension_on_rock.png", withoutBody = dir + "/suspension_on_rock_no_body.png";
  ASSERT_TRUE(window->SaveScreenshot(withBody));
  rig->CarBody->SetActive(false);
  frames(2);
  ASSERT_TRUE(window->SaveScreenshot(withoutBody));
  // Hiding the body uncovers a good part of the picture: the rig behind it is drawn, not the sky.
  const int changed = Differing(withBody, withoutBody);
  EXPECT_GT(changed, 2000) << "the body covered something";
  QualitySettings::SetQualityLevel(0);
}

}  // namespace
}  // namespace ml
