// The scene loader's panel (progress, percentage, images, the held switch-over) and the splash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "gameplay/loading_manager.h"
#include "gameplay/splash.h"
#include "platform/scene_loading.h"
#include "platform/ui.h"
#include "scenes/loading_panel.h"

namespace ml {
namespace {

// Builds a loading panel on a bare canvas and steps it through fixed 0.02 s frames, comparing its
// text, bar, button and images with the state of the load. The fixture registers a small target
// scene and keeps pointers to the loader and its panel. The LoadingTest cases activate the panel
// first, then ask for a level and run frames. The splash case works without the fixture and needs
// only a runtime and one component.
constexpr double kFrame = 0.02;
constexpr const char* kTarget = "LoadingUnitTestTarget";
constexpr int kTargetSteps = 12;

// The static initialiser runs once per process, so the scene is registered a single time although
// SetUp calls this before each test.
void RegisterTarget() {
  static bool done = [] {
    std::vector<SceneBuildStep> steps;
    // Each step captures i by value because it runs later, when the loop variable is gone.
    for (int i = 0; i < kTargetSteps; ++i)
      steps.push_back([i](Scene& s) { s.CreateObject("Part" + std::to_string(i)); });
    RegisterScene(SceneDefinition{kTarget, steps});
    return true;
  }();
  (void)done;
}

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseInMemoryPreferenceStore();
    RegisterTarget();
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    loader = BuildLoadingPanel(canvas, "loading");
    panel = &loader->gameObject();
  }
  // As a member it exists before SetUp creates the canvas.
  Runtime rt;
  LoadingManager* loader = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(LoadingTest, ShowingThePanelMakesItTheLoader) {
  EXPECT_NE(LoadingManager::instance, loader);
  panel->SetActive(true);
  EXPECT_EQ(LoadingManager::instance, loader);
}

TEST_F(LoadingTest, PercentageClimbsToOneHundredAndTheSceneWaitsForContinue) {
  panel->SetActive(true);
  loader->LoadLevel(kTarget);
  // Starts below zero so that a first reading of "0 %" passes the comparison.
  int last = -1;
  bool readySeen = false;
  bool readyBefore = false;  // the loader reads the progress once a frame, before loads advance
  for (int frame = 0; frame < 60; ++frame) {
    rt.Frame(kFrame);
    const std::string text = loader->loadingText->text;
    // One digit plus " %" is the shortest valid text. Checking the size first keeps size() - 2
    // from wrapping round.
    ASSERT_GE(text.size(), 3u);
    ASSERT_EQ(text.substr(text.size() - 2), " %");
    const int percent = std::stoi(text);
    EXPECT_GE(percent, last);  // never goes back
    last = percent;
    const bool ready = loader->pendingLoad() && LoadingManager::IsReady(loader->pendingLoad()->progress());
    // Usable from the first look at a ready scene, not before.
    EXPECT_EQ(loader->LoadButton->interactable, readyBefore) << "frame " << frame;
    readyBefore = ready;
    // Rounding to a whole percent can differ from the bar by 0.005, and the rest of the tolerance
    // covers float error.
    EXPECT_NEAR(loader->loadingBar->value(), percent / 100.0f, 0.006f);
    if (loader->LoadButton->interactable) {
      EXPECT_EQ(text, "100 %");
    }
    readySeen = readySeen || ready;
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");  // the old screen stays
  }
  EXPECT_TRUE(readySeen);
  EXPECT_EQ(loader->loadingText->text, "100 %");

  loader->SwitchScene();
  rt.Frame(kFrame);
  rt.Frame(kFrame);
  EXPECT_EQ(SceneManager::ActiveSceneName(), kTarget);
}

TEST_F(LoadingTest, ImagesLightUpEveryHalfSecondAndGoDarkAtTheNextRound) {
  panel->SetActive(true);
  auto shown = [&] {
    int n = 0;
    for (auto& image : loader->loadingImages) n += image->gameObject().activeSelf() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(loader->loadingImages.size(), 3u);
  // Frame 1 starts the loader; its first round begins 0.02 s later, then every 2 s.
  auto runTo = [&](double t) {
    while (Time::time() < t - 1e-6) rt.Frame(kFrame);
  };
  const double round0 = 0.04;
  // The probes sit 0.02 s either side of a change: 0.48 s into the round shows no image, 0.52 s
  // shows one. Times must ascend, since runTo can only move forward. The last entry is 1.52 s into
  // the third round (4 + 1.52), so all three are lit again.
  const std::pair<double, int> timeline[] = {
      {round0 + 0.48, 0}, {round0 + 0.52, 1}, {round0 + 0.98, 1}, {round0 + 1.02, 2}, {round0 + 1.52, 3},
      {round0 + 1.98, 3}, {round0 + 2.02, 0}, {round0 + 2.52, 1}, {round0 + 4.02, 0}, {round0 + 5.52, 3}};
  for (auto [t, count] : timeline) {
    runTo(t);
    EXPECT_EQ(shown(), count) << "at " << t << " s";
  }
}

TEST_F(LoadingTest, UnknownSceneIsLoggedAndNothingHappens) {
  panel->SetActive(true);
  const std::size_t before = CapturedLogCount();
  loader->LoadLevel("No Such Scene");
  for (int i = 0; i < 5; ++i) rt.Frame(kFrame);
  EXPECT_EQ(loader->pendingLoad(), nullptr);
  EXPECT_GT(CapturedLogCount(), before);
  EXPECT_FALSE(loader->LoadButton->interactable);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "");
}

TEST_F(LoadingTest, SecondLoadWhileOneRunsIsIgnored) {
  panel->SetActive(true);
  loader->LoadLevel(kTarget);
  rt.Frame(kFrame);
  // Keeping the handle shows below that the running load was not replaced.
  auto first = loader->pendingLoad();
  loader->LoadLevel("MainMenu");
  rt.Frame(kFrame);
  EXPECT_EQ(loader->pendingLoad(), first);
}

TEST(SplashTest, MovesOnToTheMainMenuThreeSecondsAfterItStarts) {
  UseInMemoryPreferenceStore();
  Runtime rt;
  CreateGameObject("Splash")->AddComponent<Splash>();
  const std::size_t before = CapturedLogCount();
  for (int i = 0; i < 148; ++i) rt.Frame(kFrame);  // 2.96 s
  EXPECT_EQ(SceneManager::ActiveSceneName(), "");
  EXPECT_EQ(CapturedLogCount(), before);
  // Four more frames make 152, or 3.04 s, just past the three seconds.
  for (int i = 0; i < 4; ++i) rt.Frame(kFrame);
  if (SceneExists("MainMenu")) {
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
  } else {
    EXPECT_GT(CapturedLogCount(), before);  // the request was made (and refused: no such scene)
  }
}

}  // namespace
}  // namespace ml
