// The best run's ghost in the real "GamePlay" scene, headless: a completed run is kept, the next
// start replays it pose for pose as a see-through copy that collides with nothing, the checkpoint
// label tells the time lost, and a slower run leaves the stored ghost alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_run.h"
#include "platform/files.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_loading.h"

namespace ml {
namespace {

constexpr double kFrame = 0.02;  // one fixed step a frame

class GhostLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.headless = true;
    options_.dataDir =
        (std::filesystem::temp_directory_path() / ("mudlark-ghost-run-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = 1;
    options_.vehicle = 0;
    host_ = std::make_unique<app::EngineHost>(options_);
    Prefs().SetInt("Tutorial", 1);
  }
  void TearDown() override {
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  void Frame() {
    host_->runtime().Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  void StartLevel() {
    host_->LoadFirstScene(options_);
    Frame();
    ASSERT_EQ(SceneManager::ActiveSceneName(), "GamePlay");
    ASSERT_NE(GhostRun::instance, nullptr);
  }
  // Acknowledges the objective and lets the autopilot drive after `delayFrames`; `each` runs after
  // every frame until the finish.
  template <class Each>
  void DriveToTheFinish(int delayFrames, Each each) {
    GameManager* gm = GameManager::instance;
    gm->ObjectiveOk();
    auto* pilot = FindObjectOfType<Autopilot>(true);
    for (int i = 0; i < 6000 && !gm->IsComplete; ++i) {
      if (i == delayFrames) pilot->SetEnabled(true);
      Frame();
      each();
    }
    ASSERT_TRUE(gm->IsComplete);
    Frame();  // the step that sees the finish ends the recording
  }
  std::string GhostFile() const { return GhostRun::FilePath(1, 0); }

  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
};

TEST_F(GhostLevel, TheBestRunIsKeptAndReplayedPoseForPose) {
  StartLevel();
  EXPECT_EQ(GhostRun::instance->replay(), nullptr);
  EXPECT_FALSE(GhostRun::instance->ghostDriving());
  DriveToTheFinish(0, [] {});
  const std::vector<ghost::Sample> recorded = GhostRun::instance->recording();
  ASSERT_GT(recorded.size(), 1000u);
  ASSERT_TRUE(Files::Exists(GhostFile()));
  const auto firstBytes = Files::ReadAllBytes(GhostFile());

  // The next start: the ghost is the first run, frame for frame.
  StartLevel();
  GhostRun& g = *GhostRun::instance;
  ASSERT_NE(g.replay(), nullptr);
  EXPECT_EQ(g.replay()->frames, recorded);
  EXPECT_TRUE(g.ghostDriving());
  GameObject* car = g.GhostCar.get();
  EXPECT_TRUE(car->GetComponentsInChildren<Collider>(true).empty()) << "a ghost collides with nothing";
  EXPECT_TRUE(car->GetComponentsInChildren<Rigidbody>(true).empty());
  for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_LT(r->color().a, 1.0f);

  // A second late: the ghost replays the stored poses exactly, and the first checkpoint says so.
  int checked = 0;
  DriveToTheFinish(50, [&] {
    const int frame = g.replayFrame - 1;
    if (frame < 0 || frame >= static_cast<int>(recorded.size())) return;
    const ghost::Pose want = ghost::Dequantise(recorded[frame]);
    ASSERT_EQ(car->transform().position(), want.position) << "frame " << frame;
    ASSERT_EQ(car->transform().rotation(), want.rotation) << "frame " << frame;
    ++checked;
  });
  EXPECT_GT(checked, 1000);
  EXPECT_NEAR(g.lastSplit, 1.0f, 0.4f) << "a run started a second late is about a second behind";
  ASSERT_NE(g.SplitLabel, nullptr);
  EXPECT_EQ(g.SplitLabel->text.substr(0, 1), "+");
  EXPECT_GT(g.recordedFrames, static_cast<int>(recorded.size()));
  EXPECT_EQ(Files::ReadAllBytes(GhostFile()), firstBytes) << "the slower run leaves the best one alone";
}

TEST_F(GhostLevel, TheToggleHidesTheGhostAndIsRemembered) {
  StartLevel();
  DriveToTheFinish(0, [] {});
  StartLevel();
  ASSERT_TRUE(GhostRun::instance->ghostDriving());
  GhostRun::instance->ToggleGhost();
  EXPECT_FALSE(GhostRun::instance->ghostDriving());
  EXPECT_EQ(Prefs().GetInt("GhostHidden"), 1);
  EXPECT_EQ(GhostRun::instance->ToggleCaption->text, "GHOST: OFF");
  StartLevel();
  EXPECT_FALSE(GhostRun::instance->ghostDriving());
  EXPECT_NE(GhostRun::instance->replay(), nullptr) << "hidden, not forgotten";
  GhostRun::instance->ToggleGhost();
  EXPECT_TRUE(GhostRun::instance->ghostDriving());
  EXPECT_EQ(GhostRun::instance->ToggleCaption->text, "GHOST: ON");
}

}  // namespace
}  // namespace ml
