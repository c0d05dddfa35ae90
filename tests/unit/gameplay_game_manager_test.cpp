// The level controller: set-up from the stored keys, briefing, countdown and warning, lives,
// pause, the camera cycle, the end of a level and bad stored values.
#include <cmath>
#include <functional>

#include "gameplay_fixture.h"

namespace ml::gptest {
namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

using GameManagerTest = GameplayTest;

TEST_F(GameManagerTest, SetUpShowsTheChosenLevelAndVehicleOnItsStartPoint) {
  Start(/*level=*/2, /*vehicle=*/1);
  EXPECT_EQ(gm->LevelNo, 1);
  EXPECT_TRUE(m->levels[1].parent->activeSelf());
  EXPECT_FALSE(m->levels[0].parent->activeSelf());
  EXPECT_EQ(gm->ActiveVehicle.get(), m->cars[1]);
  EXPECT_TRUE(m->cars[1]->activeSelf());
  EXPECT_FALSE(m->cars[0]->activeSelf());
  const glm::vec3 start = m->levels[1].start->transform().position();
  EXPECT_NEAR(glm::distance(m->cars[1]->transform().position(), start), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(gm->SpawnPos->transform().position(), start), 0.0f, 1e-4f);
  EXPECT_EQ(gm->Objectivetext->text, "Objective of level 2");
  EXPECT_EQ(gm->LifesText->text, "3 /3");
  // Cameras wired to the vehicle: the look-at point and children 1..3 of its camera points.
  SuvController* suv = Suv();
  EXPECT_EQ(m->controller->Target.get(), suv->TargetPoint.get());
  EXPECT_EQ(m->controller->Vehicle.get(), m->cars[1]);  // its finish freezes the orbit
  EXPECT_EQ(m->controller->Point1.get(), &suv->Cameras->transform().GetChild(1)->gameObject());
  EXPECT_EQ(m->controller->Point3.get(), &suv->Cameras->transform().GetChild(3)->gameObject());
  EXPECT_EQ(m->follow->target.get(), m->cars[1]);
  EXPECT_EQ(GameManager::instance, gm);
  EXPECT_FALSE(gm->AllControls->activeSelf());
}

struct ControlsCase {
  int controls;
  bool buttonsShown;
  bool wheelShown;
};

class SteeringWidgetTest : public GameplayTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(SteeringWidgetTest, FollowsTheStoredScheme) {
  Start(1, 0, 1, GetParam().controls);
  EXPECT_EQ(gm->LeftAndRightButton->activeSelf(), GetParam().buttonsShown);
  EXPECT_EQ(gm->Steering->activeSelf(), GetParam().wheelShown);
}

// A scheme without a widget of its own leaves both as the scene has them (both shown here).
INSTANTIATE_TEST_SUITE_P(Schemes, SteeringWidgetTest,
                         ::testing::Values(ControlsCase{0, true, false}, ControlsCase{1, false, true},
                                           ControlsCase{2, true, true}));

TEST_F(GameManagerTest, TutorialComesFirstOnceThenStraightToTheObjective) {
  Start(1, 0, /*tutorial=*/0);
  EXPECT_TRUE(gm->Tutorial->activeSelf());
  EXPECT_FALSE(gm->ObjectiveDialoge->activeSelf());
  gm->Tutorial->GetComponent<Tutorial>()->TutorialOff();
  EXPECT_EQ(Prefs().GetInt("Tutorial"), 1);
  EXPECT_FALSE(gm->Tutorial->activeSelf());
  EXPECT_TRUE(gm->ObjectiveDialoge->activeSelf());

  // The next level starts at the objective.
  ASSERT_TRUE(rt.LoadSceneNow(kMiniScene));
  gm = Current().gm;
  rt.Frame(kFrame);
  EXPECT_FALSE(gm->Tutorial->activeSelf());
  EXPECT_TRUE(gm->ObjectiveDialoge->activeSelf());
}

TEST_F(GameManagerTest, CountdownWaitsForTheObjectiveThenRunsOnGameTime) {
  Start();
  EXPECT_FALSE(gm->isTime);
  const float before = gm->mytime;
  Seconds(1.0);
  EXPECT_FLOAT_EQ(gm->mytime, before);  // briefing: stopped
  EXPECT_FALSE(gm->AllControls->activeSelf());

  Drive();
  EXPECT_TRUE(gm->isTime);
  EXPECT_TRUE(gm->AllControls->activeSelf());
  EXPECT_FALSE(gm->ObjectiveDialoge->activeSelf());
  Seconds(2.0);
  EXPECT_NEAR(gm->mytime, before - 2.0f, 1e-3f);
  Time::SetTimeScale(0.5f);
  Seconds(2.0);
  EXPECT_NEAR(gm->mytime, before - 3.0f, 1e-3f);
}

struct WarningCase {
  float secondsLeft;
  bool warned;
};

class TimeWarningTest : public GameplayTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(TimeWarningTest, RedPulsingAndWarningFromElevenSeconds) {
  Start();
  Drive();
  Time::SetTimeScale(0.0f);  // hold the time exactly where the test puts it
  gm->mytime = GetParam().secondsLeft;
  rt.Frame(kFrame);
  const bool warned = GetParam().warned;
  EXPECT_EQ(gm->timeText->color, warned ? kRed : kWhite);
  EXPECT_EQ(m->pulse->enabled(), warned);
  EXPECT_EQ(gm->timeWarning->activeSelf(), warned);
  if (!warned) {
    EXPECT_EQ(gm->timeText->transform().localScale, glm::vec3(1.0f));
  }
}

INSTANTIATE_TEST_SUITE_P(Threshold, TimeWarningTest,
                         ::testing::Values(WarningCase{11.01f, false}, WarningCase{11.0f, true},
                                           WarningCase{5.0f, true}, WarningCase{60.0f, false}));

TEST_F(GameManagerTest, PulseBreathesOnRealTimeAndStopsAtScaleOneWhenTimeIsAddedBack) {
  Start();
  Drive();
  gm->mytime = 10.0f;
  Time::SetTimeScale(0.0001f);  // the pulse runs on real time even when the game crawls
  gm->isTime = true;
  Seconds(0.6);
  EXPECT_NEAR(gm->timeText->transform().localScale.x, 0.9f, 0.02f);
  Seconds(0.6);
  EXPECT_NEAR(gm->timeText->transform().localScale.x, 1.0f, 0.02f);
  Seconds(0.3);
  gm->mytime = 30.0f;
  rt.Frame(kFrame);
  EXPECT_FALSE(m->pulse->enabled());
  EXPECT_EQ(gm->timeText->transform().localScale, glm::vec3(1.0f));
}

TEST_F(GameManagerTest, PauseHidesTheWarningAndResumeBringsItBack) {
  Start();
  Drive();
  gm->mytime = 8.0f;
  rt.Frame(kFrame);
  ASSERT_TRUE(gm->timeWarning->activeSelf());

  gm->pauseFunction();
  EXPECT_TRUE(gm->isPaused());
  EXPECT_FALSE(gm->timeWarning->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
  EXPECT_TRUE(gm->PauseDialoge->activeSelf());
  EXPECT_FALSE(gm->AllControls->activeSelf());
  const float paused = gm->mytime;
  Seconds(3.0);
  EXPECT_FLOAT_EQ(gm->mytime, paused);  // the countdown does not move at all while paused

  gm->ResumeFun();
  EXPECT_FALSE(gm->isPaused());
  EXPECT_TRUE(gm->timeWarning->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(gm->PauseDialoge->activeSelf());
  EXPECT_TRUE(gm->AllControls->activeSelf());
}

// The app going to the background (a call, another window taking the focus) pauses a level being
// driven, as the pause button does; coming back leaves the pause dialog up until resumed.
TEST_F(GameManagerTest, GoingToTheBackgroundWhileDrivingPausesTheLevel) {
  struct Case {
    const char* when;
    std::function<void(GameManager&)> before;
    bool pauses;
  };
  const Case cases[] = {
      {"driving", [](GameManager& g) { g.ObjectiveOk(); }, true},
      {"in the briefing", [](GameManager&) {}, false},
      {"after the finish",
       [](GameManager& g) {
         g.ObjectiveOk();
         g.IsComplete = true;
         g.AllControls->SetActive(false);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    UseInMemoryPreferenceStore();
    Start();
    c.before(*gm);
    rt.SetApplicationPaused(true);
    EXPECT_EQ(gm->isPaused(), c.pauses);
    EXPECT_EQ(gm->PauseDialoge->activeSelf(), c.pauses);
    rt.SetApplicationPaused(false);
    Seconds(1.0);
    EXPECT_EQ(gm->isPaused(), c.pauses) << "coming back does not resume by itself";
    if (c.pauses) {
      EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    }
  }
}

TEST_F(GameManagerTest, TwoRespawnsThenTheButtonIsOff) {
  Start();
  Drive();
  GameObject* car = gm->ActiveVehicle.get();
  auto* body = car->GetComponent<Rigidbody>();
  car->transform().SetPositionAndRotation({5, 2, 40}, glm::quat(glm::radians(glm::vec3(30, 90, 50))));
  body->SetVelocity({3, 1, 8});
  body->SetAngularVelocity({1, 2, 3});

  gm->Respawn();
  EXPECT_EQ(gm->lifes, 2);
  EXPECT_EQ(gm->LifesText->text, "2 /3");
  EXPECT_FALSE(gm->LifeImages[1]->activeSelf());
  EXPECT_TRUE(gm->LifeImages[0]->activeSelf());
  EXPECT_TRUE(m->respawnButton->interactable);
  // Without a route: upright with its heading kept, a little above and behind in world axes,
  // standing still.
  const glm::vec3 p = car->transform().position();
  EXPECT_NEAR(glm::distance(p, glm::vec3(5, 5, 37)), 0.0f, 1e-3f);
  const glm::vec3 up = car->transform().up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(car->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));

  Seconds(GameManager::kRespawnSeconds + 0.1);  // set down: the button works again
  gm->Respawn();
  EXPECT_EQ(gm->LifesText->text, "1 /3");
  EXPECT_FALSE(gm->LifeImages[0]->activeSelf());
  EXPECT_FALSE(m->respawnButton->interactable);

  // A stray third call (the button is off) spends nothing and hides nothing more.
  Seconds(GameManager::kRespawnSeconds + 0.1);
  gm->Respawn();
  EXPECT_EQ(gm->lifes, 1);
  EXPECT_EQ(gm->LifesText->text, "1 /3");
  EXPECT_TRUE(gm->LifeImages[2]->activeSelf());
}

TEST_F(GameManagerTest, CameraButtonCyclesSixViewsAfterTheStart) {
  Start();
  // The start step shows the follow camera.
  EXPECT_TRUE(m->follow->enabled());
  EXPECT_FALSE(m->controller->enabled());
  EXPECT_EQ(gm->camindex, 1);

  const CamType expected[] = {CamType::Free, CamType::Rotating, CamType::Point1, CamType::Point2, CamType::Point3};
  for (CamType mode : expected) {
    gm->SwitchCam();
    EXPECT_TRUE(m->controller->enabled());
    EXPECT_FALSE(m->follow->enabled());
    EXPECT_EQ(m->controller->camType, mode);
  }
  EXPECT_EQ(gm->camindex, 0);
  gm->SwitchCam();
  EXPECT_TRUE(m->follow->enabled());
  EXPECT_FALSE(m->controller->enabled());
  EXPECT_EQ(gm->camindex, 1);

  gm->camindex = 7;  // not a view: nothing changes
  gm->SwitchCam();
  EXPECT_TRUE(m->follow->enabled());
  EXPECT_EQ(gm->camindex, 7);
}

TEST_F(GameManagerTest, FinishStoresTheTruncatedTimeLeftAndLoadsTheResultOneSecondLater) {
  Start();
  Drive();
  gm->IsComplete = true;  // the finish stops the countdown
  gm->mytime = 37.9f;
  Time::SetTimeScale(0.5f);
  gm->LevelCompleteFunc();
  EXPECT_EQ(Prefs().GetInt("Time"), 37);
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 150);
  EXPECT_EQ(Prefs().GetString("GameOver"), "LevelComplete");
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(gm->AllControls->activeSelf());
  Seconds(0.96);
  EXPECT_TRUE(gm->IsInvoking("LoadGameOver"));
  Seconds(0.06);
  ExpectResultScreenRequested();
}

TEST_F(GameManagerTest, CrashStoresCrashAndWaitsTwoSeconds) {
  Start();
  Drive();
  gm->mytime = 64.5f;
  gm->LevelFailedFunc();
  EXPECT_EQ(Prefs().GetInt("Time"), 64);
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 0);
  EXPECT_EQ(Prefs().GetString("GameOver"), "Crash");
  Seconds(1.96);
  EXPECT_TRUE(gm->IsInvoking("LoadGameOver"));
  Seconds(0.06);
  ExpectResultScreenRequested();
}

TEST_F(GameManagerTest, TimeRunningOutStoresTimeUpAtOnceWithoutTheLoadingPanel) {
  Start();
  Drive();
  gm->mytime = 1.5f;
  Seconds(0.4);
  EXPECT_FALSE(gm->isGameOver());
  // The step that crosses 1 s ends the level there and then.
  gm->mytime = 1.01f;
  gm->gameCalculation();
  EXPECT_TRUE(gm->isGameOver());
  EXPECT_EQ(Prefs().GetString("GameOver"), "TimeUp");
  EXPECT_EQ(Prefs().GetInt("Time"), 0);
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 0);
  EXPECT_FALSE(gm->loading->activeSelf());
  const float left = gm->mytime;
  gm->gameCalculation();
  EXPECT_FLOAT_EQ(gm->mytime, left);  // stopped for good
  rt.Frame(kFrame);
  ExpectResultScreenRequested();
}

TEST_F(GameManagerTest, LeavingThroughTheLoaderStopsTheLevel) {
  Start();
  Drive();
  gm->pauseFunction();
  gm->MenuFun();
  EXPECT_TRUE(gm->loading->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  ASSERT_NE(LoadingManager::instance, nullptr);
  // While the panel waits for the player, the level cannot end by itself.
  gm->mytime = 1.2f;
  Seconds(1.0);
  EXPECT_FALSE(gm->isGameOver());
  EXPECT_NE(Prefs().GetString("GameOver"), "TimeUp");
}

// Yes in the exit dialog while a crash or a finish is still on its way to the result screen: the
// loader takes the player to the main menu, and none of the level's pending end steps (the 2 s
// before the result is stored, the delay before "Game Over" loads) may load anything under it.
TEST_F(GameManagerTest, LeavingAfterACrashOrAFinishCancelsTheWayToTheResult) {
  struct Case {
    const char* end;
    double secondsBeforeYes;  // after the trigger
  };
  const Case cases[] = {{"Fail", 0.5}, {"Fail", 2.5}, {"Finish", 0.5}, {"Finish", 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.end) + " then Yes after " + std::to_string(c.secondsBeforeYes) + " s");
    UseInMemoryPreferenceStore();
    Start();
    Drive();
    GameObject* volume = CurrentScene().CreateObject("EndVolume");
    volume->tag = c.end;
    auto* box = volume->AddComponent<BoxCollider>();
    box->isTrigger = true;
    Suv()->OnTriggerEnter(*box);
    Seconds(c.secondsBeforeYes);
    ASSERT_EQ(SceneManager::ActiveSceneName(), kMiniScene);
    gm->ExitYes();
    EXPECT_TRUE(gm->loading->activeSelf());
    EXPECT_FALSE(gm->IsInvoking("LoadGameOver"));
    Seconds(6.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kMiniScene) << "something loaded under the loading panel";
    EXPECT_EQ(LogCount("Game Over", logStart), 0);
    // The result is stored only when the level had already got that far; nothing is added after.
    EXPECT_EQ(Prefs().GetString("GameOver").empty(), c.secondsBeforeYes < 2.0);
  }
}

struct BadIndexCase {
  int level;
  int vehicle;
  int expectLevelNo;
  int expectCar;
  int warnings;
};

class BadStoredIndexTest : public GameplayTest, public ::testing::WithParamInterface<BadIndexCase> {};

TEST_P(BadStoredIndexTest, ClampsIntoRangeWithAWarning) {
  const BadIndexCase c = GetParam();
  Start(c.level, c.vehicle);
  EXPECT_EQ(gm->LevelNo, c.expectLevelNo);
  EXPECT_EQ(gm->ActiveVehicle.get(), m->cars[c.expectCar]);
  EXPECT_EQ(LogCount("is out of range", logStart), c.warnings);
  EXPECT_TRUE(m->levels[c.expectLevelNo].parent->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, BadStoredIndexTest,
                         ::testing::Values(BadIndexCase{0, 0, 0, 0, 1}, BadIndexCase{16, 0, 1, 0, 1},
                                           BadIndexCase{-5, 99, 0, 1, 2}, BadIndexCase{2, -1, 1, 0, 1},
                                           BadIndexCase{2, 1, 1, 1, 0}));

}  // namespace
}  // namespace ml::gptest
