// Scene loading: direct loads, background loads with a held switch-over, surviving objects.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace ml {
namespace {

class Marker : public Component {
  ML_COMPONENT(Marker)
 public:
  static inline int awakes = 0;
  static inline int destroys = 0;
  void Awake() override { ++awakes; }
  void OnDestroy() override { ++destroys; }
};

void Step(Scene& s) { s.CreateObject("obj")->AddComponent<Marker>(); }

// A first scene that makes an object to outlive it, as the player services are made.
void KeepOne(Scene& s) {
  GameObject* keeper = s.CreateObject("Keeper");
  keeper->AddComponent<Marker>();
  DontDestroyOnLoad(keeper);
}

ML_REGISTER_SCENE(LoadTestA, "LoadTestA", {Step})
ML_REGISTER_SCENE(LoadTestKeeps, "LoadTestKeeps", {Step, KeepOne})
ML_REGISTER_SCENE(LoadTestB, "LoadTestB", {Step, Step, Step, Step})

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    Marker::awakes = 0;
    Marker::destroys = 0;
  }
  Runtime rt;
};

TEST_F(Loading, DirectLoadSwitchesAtEndOfFrame) {
  ASSERT_TRUE(rt.LoadSceneNow("LoadTestA"));
  EXPECT_EQ(Marker::awakes, 1);
  SceneManager::LoadScene("LoadTestB");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadTestA");
  rt.Frame(0.02);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadTestB");
  EXPECT_EQ(Marker::destroys, 1);
  EXPECT_EQ(Marker::awakes, 5);
}

TEST_F(Loading, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  rt.LoadSceneNow("LoadTestA");
  auto op = SceneManager::LoadSceneAsync("LoadTestB");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 8; ++i) {
    rt.Frame(0.02);
    progress.push_back(op->progress());
  }
  EXPECT_EQ(progress.front(), 0.9f * 1 / 4);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadTestA");  // the old scene keeps running
  EXPECT_EQ(Marker::awakes, 1);                             // nothing of the new scene woke yet
  op->allowSceneActivation = true;
  rt.Frame(0.02);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadTestB");
  EXPECT_EQ(Marker::awakes, 5);
}

TEST_F(Loading, UnknownSceneLeavesCurrentRunning) {
  rt.LoadSceneNow("LoadTestA");
  EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
  SceneManager::LoadScene("NoSuchScene");
  rt.Frame(0.02);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadTestA");
}

TEST_F(Loading, SurvivingObjectsKeepAcrossSwitches) {
  rt.LoadSceneNow("LoadTestA");
  GameObject* keeper = CreateGameObject("Keeper");
  keeper->AddComponent<Marker>();
  DontDestroyOnLoad(keeper);
  Ref<GameObject> ref = keeper;
  SceneManager::LoadScene("LoadTestB");
  rt.Frame(0.02);
  EXPECT_TRUE(ref);
  EXPECT_EQ(Marker::destroys, 1);  // only the scene's own object
  EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
}

TEST_F(Loading, AnObjectKeptWhileItsSceneIsBuiltStartsWithTheScene) {
  auto op = SceneManager::LoadSceneAsync("LoadTestKeeps");
  ASSERT_TRUE(op);
  rt.Frame(0.02);
  EXPECT_EQ(Marker::awakes, 0);  // built, not switched in yet
  rt.Frame(0.02);
  rt.Frame(0.02);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(Marker::awakes, 2);  // the scene's object and the kept one
  SceneManager::LoadScene("LoadTestA");
  rt.Frame(0.02);
  EXPECT_EQ(Marker::awakes, 3);  // the kept one woke once only
  EXPECT_NE(rt.persistentScene().Find("Keeper"), nullptr);
}

}  // namespace
}  // namespace ml
