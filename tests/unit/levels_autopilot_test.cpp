// The autopilot in the real "GamePlay" scene: it drives through the player's axes only, backs
// off when something blocks the road and carries on once it is clear, and lets go of the axes
// when it is switched off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_route.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace ml {
namespace {

// Boots the engine without a window, loads level 1 and lets the autopilot drive it in simulated
// time, one fixed 0.02 s frame after another. The fixture looks up the game manager, the pilot and
// the level's route once the scene has run a frame. The tests then switch the pilot on or off and
// judge it by the car's position, its throttle and speed, and the axes it leaves in the touch
// controls.
constexpr double kFrame = 0.02;

class AutopilotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.headless = true;
    // The process id keeps test processes running side by side out of each other's data, and the
    // folder is cleared first so that no earlier run leaves settings behind.
    options_.dataDir =
        (std::filesystem::temp_directory_path() / ("mudlark-autopilot-test-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = 1;
    options_.vehicle = 0;
    host_ = std::make_unique<app::EngineHost>(options_);
    // Set between creating the host and loading the scene, so that scene start-up already finds
    // the value.
    Prefs().SetInt("Tutorial", 1);
    host_->LoadFirstScene(options_);
    // One frame lets the scene start up before the game manager's instance is read.
    Frame();
    gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    gm->ObjectiveOk();
    pilot = FindObjectOfType<Autopilot>(true);
    ASSERT_NE(pilot, nullptr);
    EXPECT_FALSE(pilot->enabled()) << "switched off until asked";
    route = gm->CurrentLevel()->LevelParent->GetComponent<LevelRoute>();
    ASSERT_NE(route, nullptr);
  }
  void TearDown() override {
    // The host goes first, so the data folder is not removed from under a running engine.
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  void Frame() {
    host_->runtime().Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  void Seconds(double s) {
    // Rounding keeps the frame count exact when the division lands just beside a whole number: 3.0
    // / 0.02 gives 150 frames.
    for (long i = 0; i < std::lround(s / kFrame); ++i) Frame();
  }
  glm::vec3 CarPosition() const { return gm->ActiveVehicle->transform().position(); }

  GameManager* gm = nullptr;
  Autopilot* pilot = nullptr;
  LevelRoute* route = nullptr;

 private:
  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
};

TEST_F(AutopilotRun, BacksOffFromABlockedRoadAndGoesOnWhenItClears) {
  // A wall across the road 30 m ahead of the start.
  const glm::vec3 start = CarPosition();
  const glm::vec3 ahead = glm::normalize(route->points[1] - route->points[0]);
  GameObject* wall = CreateGameObject("Wall");
  // The road's slope is dropped so the wall is moved level, and half its 3 m height is added so
  // its foot is at the height of the start.
  wall->transform().SetPosition(start + glm::vec3(ahead.x, 0, ahead.z) * 30.0f + glm::vec3(0, 1.5f, 0));
  // Turns the box's z axis along the road, so its 30 m width lies across the road and its 1 m
  // thickness along it.
  wall->transform().LookAt(wall->transform().position() + glm::vec3(ahead.x, 0, ahead.z));
  wall->AddComponent<BoxCollider>()->size = {30.0f, 3.0f, 1.0f};

  pilot->SetEnabled(true);
  bool reversed = false;
  for (int i = 0; i < 600; ++i) {  // 12 s
    Frame();
    // Throttle and speed must both be backward in the same frame. Braking while still rolling
    // forward does not count.
    reversed = reversed || (pilot->throttle < -0.9f && pilot->speed < -0.3f);
  }
  EXPECT_GE(pilot->recoveries(), 1);
  EXPECT_TRUE(reversed) << "it backs off through the throttle axis";
  // Also the baseline for the second half: a car held at 25 m must get beyond 65 m once the wall
  // is gone.
  const float blockedAt = glm::length(CarPosition() - start);
  EXPECT_LT(blockedAt, 31.0f) << "the wall holds it";

  Destroy(wall);
  Seconds(10.0);
  EXPECT_GT(glm::length(CarPosition() - start), blockedAt + 40.0f) << "on its way again";
}

TEST_F(AutopilotRun, DrivesThroughThePlayersAxesAndLetsGoWhenSwitchedOff) {
  const glm::vec3 start = CarPosition();
  pilot->SetEnabled(true);
  Seconds(3.0);
  EXPECT_GT(glm::length(CarPosition() - start), 8.0f);
  EXPECT_GT(TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical"), 0.0f);
  EXPECT_GT(pilot->speed, 3.0f);
  // No frame runs between this call and the checks, so the axes must be released by the switch
  // itself and not by a later update.
  pilot->SetEnabled(false);
  EXPECT_EQ(TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical"), 0.0f);
  EXPECT_EQ(TouchControls::GetAxis(TouchControls::kButtonLayer, "Horizontal"), 0.0f);
  EXPECT_EQ(TouchControls::GetAxis(TouchControls::kWheelLayer, "Horizontal"), 0.0f);
}

TEST_F(AutopilotRun, WaitsWhileTheObjectiveIsOpenAndStopsAtTheFinish) {
  gm->isTime = false;  // back in the briefing
  pilot->SetEnabled(true);
  Seconds(1.0);
  EXPECT_EQ(pilot->throttle, 0.0f);
  EXPECT_LT(std::abs(pilot->speed), 0.5f);
  // The clock is running again, so the zero throttle below can come only from the completed
  // mission.
  gm->isTime = true;
  gm->IsComplete = true;
  Seconds(0.5);
  EXPECT_EQ(pilot->throttle, 0.0f);
}

}  // namespace
}  // namespace ml
