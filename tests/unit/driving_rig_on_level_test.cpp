// Every vehicle of the line-up driven by the autopilot for a minute of level 15 (rocks, water,
// jumps), in the real "GamePlay" scene: no part of its body or running gear ever takes a pose that
// is not a number, and the drawn wheels are still on their colliders at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "driving/suspension_offroad_car.h"
#include "driving/vehicle_catalog.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "platform/prefs.h"

namespace ml {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The first part under `root` whose pose is not finite, or "".
std::string BadPose(Transform& t) {
  if (!Finite(t.localPosition) || !Finite(t.localRotation) || !Finite(t.localScale) || !Finite(t.position()))
    return t.gameObject().Path();
  for (int i = 0; i < t.childCount(); ++i)
    if (std::string bad = BadPose(*t.GetChild(i)); !bad.empty()) return bad;
  return "";
}

class RigOnLevel15 : public ::testing::TestWithParam<int> {};

TEST_P(RigOnLevel15, AMinuteOfDrivingLeavesEveryPartFinite) {
  app::Options options;
  options.headless = true;
  options.dataDir = (std::filesystem::temp_directory_path() /
                     ("mudlark-rig-level-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam())))
                        .string();
  std::filesystem::remove_all(options.dataDir);
  options.level = 15;
  options.vehicle = GetParam();
  auto host = std::make_unique<app::EngineHost>(options);
  Prefs().SetInt("Tutorial", 1);
  host->LoadFirstScene(options);
  auto frame = [&] { host->runtime().Frame(0.02, [] { GetInputSystem().BeginFrame(0.02f); }); };
  frame();
  GameManager* gm = GameManager::instance;
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  auto* pilot = FindObjectOfType<Autopilot>(true);
  ASSERT_NE(pilot, nullptr);
  pilot->SetEnabled(true);
  GameObject* car = gm->ActiveVehicle.get();
  ASSERT_NE(car, nullptr);
  auto* rig = car->GetComponent<SuspensionOffroadCar>();
  ASSERT_NE(rig, nullptr);
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < 50; ++i) frame();
    if (!gm->ActiveVehicle) break;  // the level may end early
    ASSERT_EQ(BadPose(car->transform()), "") << "after " << second + 1 << " s";
  }
  EXPECT_TRUE(rig->enabled());
  for (const OffroadWheel& wheel : rig->Wheels) {
    glm::vec3 p;
    glm::quat q;
    wheel.wheelCollider->GetWorldPose(p, q);
    EXPECT_LT(glm::distance(wheel.Wheel->transform().position(), p), 0.08f) << wheel.Wheel->name;
  }
  host.reset();
  std::filesystem::remove_all(options.dataDir);
}

INSTANTIATE_TEST_SUITE_P(LineUp, RigOnLevel15, ::testing::Range(0, VehicleCatalog::Get().count()),
                         [](const auto& info) { return VehicleCatalog::Get().at(info.param).name; });

}  // namespace
}  // namespace ml
