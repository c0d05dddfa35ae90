// Whole levels in the real "GamePlay" scene, headless, with the physics world: the autopilot
// drives each level to the finish with time to spare, a vehicle that falls into a "Fail" volume
// crashes, and the result keys and the result screen follow at the right moments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "driving/vehicle_catalog.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_route.h"
#include "gameplay/play_area_guard.h"
#include "gameplay/suv_controller.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"
#include "platform/terrain.h"
#include "platform/ui.h"

namespace ml {
namespace {

constexpr double kFrame = 0.02;

class LevelRun {
 public:
  LevelRun(int level, int vehicle) {
    options_.headless = true;
    options_.dataDir =
        (std::filesystem::temp_directory_path() / ("mudlark-level-run-" + std::to_string(level) + "-" +
                                                   std::to_string(vehicle) + "-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = level;
    options_.vehicle = vehicle;
    host_ = std::make_unique<app::EngineHost>(options_);
    Prefs().SetInt("Tutorial", 1);
    host_->LoadFirstScene(options_);
    Frame();
  }
  ~LevelRun() {
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  void Frame() {
    host_->runtime().Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  void Seconds(double s) {
    for (long i = 0; i < std::lround(s / kFrame); ++i) Frame();
  }
  bool InGameplay() const { return SceneManager::ActiveSceneName() == "GamePlay"; }
  GameManager* gm() const { return InGameplay() ? GameManager::instance : nullptr; }

 private:
  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
};

struct RunCase {
  int level;
  int vehicle;
};

std::string Name(const ::testing::TestParamInfo<RunCase>& info) {
  return "Level" + std::to_string(info.param.level) + "Vehicle" + std::to_string(info.param.vehicle);
}

class AutopilotLevelTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(AutopilotLevelTest, FinishesWithAFifthOfTheTimeLeft) {
  const RunCase c = GetParam();
  if (c.vehicle >= VehicleCatalog::Get().count()) GTEST_SKIP() << "the line-up has no vehicle " << c.vehicle;
  LevelRun run(c.level, c.vehicle);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr) << "level " << c.level << " did not start";
  const float levelTime = gm->CurrentLevel()->LevelTime;
  gm->ObjectiveOk();
  auto* pilot = FindObjectOfType<Autopilot>(true);
  ASSERT_NE(pilot, nullptr);
  pilot->SetEnabled(true);

  // Drive until the finish, or until the level ends some other way.
  const long maxFrames = std::lround(levelTime / kFrame) + 50;
  for (long i = 0; i < maxFrames && run.InGameplay() && !gm->IsComplete; ++i) run.Frame();
  ASSERT_TRUE(run.InGameplay()) << "left the level: " << Prefs().GetString("GameOver");
  ASSERT_TRUE(gm->IsComplete) << "not at the finish with " << gm->mytime << " s left";
  const float left = gm->mytime;
  std::printf("level %2d vehicle %d: %.2f s of %.0f s left (%.0f %%)\n", c.level, c.vehicle, left, levelTime,
              100.0f * left / levelTime);
  EXPECT_GE(left, 0.2f * levelTime);

  run.Seconds(1.96);
  EXPECT_EQ(Prefs().GetString("GameOver"), "");
  run.Seconds(0.08);
  EXPECT_EQ(Prefs().GetString("GameOver"), "LevelComplete");
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 150);
  EXPECT_EQ(Prefs().GetInt("Time"), static_cast<int>(left));
  run.Seconds(0.9);
  EXPECT_TRUE(run.InGameplay());
  run.Seconds(0.1);
  ASSERT_TRUE(SceneExists("Game Over"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game Over");
}

// The line-up in content/vehicles.toml; the cases are made before any content is read.
constexpr int kLineUp = 7;

TEST(LevelRunTest, AcceptanceRunsCoverTheWholeLineUp) {
  EXPECT_EQ(VehicleCatalog::Get().count(), kLineUp) << "change kLineUp so every vehicle is driven";
}

std::vector<RunCase> AcceptanceRuns() {
  std::vector<RunCase> runs;
  for (int level = 1; level <= kLevelCount; ++level) runs.push_back({level, 0});
  // Every vehicle on the first and the last level.
  for (int vehicle = 1; vehicle < kLineUp; ++vehicle) {
    runs.push_back({1, vehicle});
    runs.push_back({kLevelCount, vehicle});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Acceptance, AutopilotLevelTest, ::testing::ValuesIn(AcceptanceRuns()), Name);

// The first "Fail" volume of the level that is being played.
Collider* FailVolume(GameManager& gm) {
  for (auto* box : gm.CurrentLevel()->LevelParent->GetComponentsInChildren<BoxCollider>(true))
    if (box->CompareTag("Fail") && box->isTrigger) return box;
  return nullptr;
}

TEST(LevelRunTest, FallingIntoAFailVolumeStoresCrashAndLoadsTheResultFourSecondsLater) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  Collider* fail = FailVolume(*gm);
  ASSERT_NE(fail, nullptr) << "level 1 has no Fail volume";
  // Drop the vehicle from a little above into deep water inside the volume, away from the island
  // in its middle (where the finish is); physics does the rest.
  const Bounds b = fail->bounds();
  GameObject* car = gm->ActiveVehicle.get();
  glm::vec3 drop(0.0f);
  bool found = false;
  for (float r = 17.0f; r < 0.5f * (b.max.x - b.min.x) && !found; r += 1.0f) {
    for (int k = 0; k < 8 && !found; ++k) {
      const float a = glm::radians(45.0f * k);
      const glm::vec3 p(b.center().x + r * std::cos(a), 60.0f, b.center().z + r * std::sin(a));
      RaycastHit ground;
      if (Physics::Raycast(p, {0, -1, 0}, ground, 200.0f) && ground.point.y < b.max.y - 1.0f) {
        drop = {p.x, b.max.y + 1.5f, p.z};
        found = true;
      }
    }
  }
  ASSERT_TRUE(found) << "no deep water inside the Fail volume";
  car->transform().SetPosition(drop);
  car->GetComponent<Rigidbody>()->MovePosition(drop);
  SuvController* suv = gm->ActiveSuv();
  int frames = 0;
  while (!suv->isFailed() && frames < 200) {
    run.Frame();
    ++frames;
  }
  ASSERT_TRUE(suv->isFailed()) << "the vehicle never reached the Fail volume";
  EXPECT_FALSE(gm->AllControls->activeSelf());

  run.Seconds(1.96);
  EXPECT_EQ(Prefs().GetString("GameOver"), "");
  run.Seconds(0.06);
  EXPECT_EQ(Prefs().GetString("GameOver"), "Crash");
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 0);
  run.Seconds(1.9);
  EXPECT_TRUE(run.InGameplay());
  run.Seconds(0.2);
  ASSERT_TRUE(SceneExists("Game Over"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game Over");
}

// A player who misses a bend and keeps the throttle down reaches the edge of the map: the
// vehicle must stay over the ground there, not drop into the void where no respawn can help, and
// once up on the rim of hills it is brought back to the track.
TEST(LevelRunTest, VehicleDrivenAtTheMapEdgeStaysOnTheMap) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  GameObject* car = gm->ActiveVehicle.get();
  auto* body = car->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  constexpr float kMapSize = 600.0f;  // level 1's terrain covers 0..600 on x and z
  auto* guard = gm->CurrentLevel()->LevelParent->GetComponent<PlayAreaGuard>();
  ASSERT_NE(guard, nullptr);
  for (const glm::vec3 dir : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
    SCOPED_TRACE("heading (" + std::to_string(dir.x) + ", " + std::to_string(dir.z) + ")");
    // 20 m short of the edge, on the ground, rushing at it at 25 m/s.
    glm::vec3 at = glm::vec3(300.0f) + dir * 280.0f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({at.x, 200.0f, at.z}, {0, -1, 0}, hit, 400.0f));
    at.y = hit.point.y + 1.0f;
    car->transform().SetPosition(at);
    car->transform().SetEulerAngles({0.0f, glm::degrees(std::atan2(dir.x, dir.z)), 0.0f});
    body->MovePosition(at);
    body->MoveRotation(car->transform().rotation());
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetVelocity(dir * 25.0f);
    const int returnsBefore = guard->returns;
    run.Seconds(4.0);
    const glm::vec3 p = car->transform().position();
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, kMapSize);
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LE(p.z, kMapSize);
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, ground, 200.0f)) << "off the map";
    EXPECT_GT(p.y, ground.point.y - 3.0f) << "fell through the ground";
    // Up on the rim of hills it is out of play: it was brought back to the track.
    EXPECT_EQ(guard->returns, returnsBefore + 1);
    EXPECT_FALSE(guard->Outside(p));
  }
  // A respawn moves the vehicle 3 m back and up from where it stands, which must leave it on the map.
  gm->Respawn();
  run.Seconds(3.0);
  const glm::vec3 p = car->transform().position();
  EXPECT_GE(p.z, 0.0f);
  RaycastHit below;
  EXPECT_TRUE(Physics::Raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, below, 200.0f));
  EXPECT_GT(p.y, below.point.y - 3.0f) << "respawned into the void";
}

// The life icons empty the row from its right end: after each respawn every icon still shown
// stands left of every hidden one, so no gap opens in the middle of the row.
TEST(LevelRunTest, LifeIconsDisappearFromTheRightOfTheRow) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  ASSERT_EQ(gm->LifeImages.size(), 3u);
  for (int respawn = 1; respawn <= 2; ++respawn) {
    gm->Respawn();
    run.Frame();
    float rightmostShown = -1e9f, leftmostHidden = 1e9f;
    int shown = 0;
    for (const auto& icon : gm->LifeImages) {
      const float x = icon->GetComponent<RectTransform>()->anchoredPosition.x;
      if (icon->activeSelf()) {
        rightmostShown = std::max(rightmostShown, x);
        ++shown;
      } else {
        leftmostHidden = std::min(leftmostHidden, x);
      }
    }
    EXPECT_EQ(shown, 3 - respawn);
    EXPECT_LT(rightmostShown, leftmostHidden) << "after respawn " << respawn;
  }
}

// Every entry of the level table is whole (label, objective, time, root, start, finish and
// below-water objects), but only the level that "Level" chose has content: ground, route and
// triggers. The others are outlines that cost the renderer and physics nothing.
TEST(LevelRunTest, EveryLevelOfTheTableIsThereAndOnlyTheChosenOneIsBuilt) {
  for (const int chosen : {1, kLevelCount}) {
    SCOPED_TRACE("chosen level " + std::to_string(chosen));
    LevelRun run(chosen, 0);
    GameManager* gm = run.gm();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(static_cast<int>(gm->Levels.size()), kLevelCount);
    for (int i = 0; i < kLevelCount; ++i) {
      SCOPED_TRACE("level " + std::to_string(i + 1));
      const LevelInfo& level = gm->Levels[i];
      ASSERT_TRUE(level.LevelParent);
      EXPECT_TRUE(level.startPointLevel);
      EXPECT_TRUE(level.FinishPoint);
      EXPECT_TRUE(level.BelowWater);
      EXPECT_FALSE(level.LevelNo.empty());
      EXPECT_FALSE(level.LevelObjective.empty());
      EXPECT_GT(level.LevelTime, 0.0f);
      EXPECT_LT(level.LevelTime, 599.5f);
      const bool isChosen = i == chosen - 1;
      GameObject& root = *level.LevelParent;
      EXPECT_EQ(root.activeSelf(), isChosen);
      EXPECT_EQ(!root.GetComponentsInChildren<Terrain>(true).empty(), isChosen);
      EXPECT_EQ(root.GetComponent<LevelRoute>() != nullptr, isChosen);
      EXPECT_EQ(!root.GetComponentsInChildren<BoxCollider>(true).empty(), isChosen);
    }
    EXPECT_EQ(gm->LevelNo, chosen - 1);
    EXPECT_EQ(static_cast<int>(gm->Cars.size()), VehicleCatalog::Get().count());
  }
}

// "Level" changed after the scene built its level (while the loading panel held the switch-over):
// the scene must not start on an outline, which has no ground under the vehicle.
TEST(LevelRunTest, LevelChangedDuringTheLoadIsRefusedAndLeadsBackToTheSelection) {
  LevelRun run(1, 0);
  ASSERT_TRUE(run.InGameplay());
  const std::size_t logStart = CapturedLogCount();
  auto op = SceneManager::LoadSceneAsync("GamePlay");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  for (int i = 0; i < 100 && op->progress() < 0.9f; ++i) run.Frame();
  ASSERT_GE(op->progress(), 0.9f);
  Prefs().SetInt("Level", 4);
  op->allowSceneActivation = true;
  run.Frame();
  ASSERT_TRUE(run.InGameplay());
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_FALSE(GameManager::instance->ActiveVehicle) << "a vehicle was placed on an outline";
  EXPECT_FALSE(GameManager::instance->Levels[3].LevelParent->activeSelf());
  bool logged = false;
  const auto lines = CapturedLogLines();
  for (std::size_t i = logStart; i < lines.size(); ++i)
    logged = logged || lines[i].text.find("level 4 was not built in this scene") != std::string::npos;
  EXPECT_TRUE(logged);
  run.Frame();
  ASSERT_TRUE(SceneExists("Level Selection"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Level Selection");
}

}  // namespace
}  // namespace ml
