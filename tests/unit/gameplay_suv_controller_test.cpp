// The mission triggers: what each tagged volume does to the vehicle, the cameras and the level,
// and the timing of the two ends of a level.
#include "engine/input/input_system.h"
#include "gameplay/props_animal.h"
#include "gameplay/props_rock_fall.h"
#include "gameplay_fixture.h"
#include "platform/animator.h"

namespace ml::gptest {
namespace {

// Feeds tagged volumes straight to the vehicle's trigger handlers, so no physics contact is
// needed, and checks what follows on the car, the cameras, the interface and the saved results.
// The fixture starts a level, gets it driving and keeps the controller and the active car. Tests
// then build a volume, call the enter, stay or exit handler, and run time forward where an effect
// is delayed. Time scale, countdown and preferences are shared state, so the order of calls within
// a test matters.
class SuvControllerTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Start();
    Drive();
    suv = Suv();
    car = gm->ActiveCar();
  }
  // A trigger volume with `tag`, optionally with a child (the shot camera of "BeforeFinal").
  Collider& Volume(const std::string& tag, bool withChild = false) {
    // The object is named after its tag, for example "FailVolume", so it does not match the
    // prefixes that tests search for, such as "waterSplash" or "RockFall".
    GameObject* g = CurrentScene().CreateObject(tag + "Volume");
    g->tag = tag;
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    if (withChild) {
      // The camera becomes the volume's first child, which is where the tests look for it. It
      // starts inactive, so finding it active later proves that the handler switched it on.
      GameObject* shot = CurrentScene().CreateObject("ShotCamera", g);
      shot->AddComponent<Camera>();
      shot->SetActive(false);
    }
    return *box;
  }
  // Active objects whose name starts with `name` (spawned copies may carry a suffix).
  int CountNamed(const std::string& name) {
    int n = 0;
    // rfind with position 0 matches only at the start of the name, which makes it a prefix test.
    for (GameObject* g : rt.activeScene().AllObjects())
      if (g->name.rfind(name, 0) == 0 && g->activeSelf()) ++n;
    return n;
  }
  SuvController* suv = nullptr;
  OffroadCarController* car = nullptr;
};

TEST_F(SuvControllerTest, StartPaintsTheWindows) { EXPECT_EQ(GlassColourOf(*suv), suv->GlassColor); }

TEST_F(SuvControllerTest, RampWarningSlowsTheVehicleAndHandsTheViewToTheFollowCamera) {
  gm->SwitchCam();  // free orbit before the ramp
  ASSERT_TRUE(m->controller->enabled());
  Collider& ramp = Volume("CamChange");
  suv->OnTriggerEnter(ramp);
  EXPECT_TRUE(m->levels[0].belowWater->activeSelf());
  EXPECT_TRUE(gm->InfoBar->activeSelf());
  EXPECT_EQ(FindLabel(gm->InfoBar->transform().GetChild(0)->gameObject())->text, SuvController::kRampMessage);
  // The whole volume is deactivated, so the same ramp cannot give its warning again.
  EXPECT_FALSE(ramp.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(car->MaxSpeed, 5.0f);
  EXPECT_FLOAT_EQ(car->MotorPower, 1000.0f);
  EXPECT_FLOAT_EQ(car->BrakingTorque, 1000.0f);
  EXPECT_FALSE(m->camButton->interactable);
  EXPECT_TRUE(m->follow->enabled());
  EXPECT_FALSE(m->controller->enabled());
  EXPECT_FLOAT_EQ(m->view->farClipPlane, 1000.0f);
}

TEST_F(SuvControllerTest, FinalJumpShotRunsFiveRealSecondsAtHalfSpeed) {
  Collider& shot = Volume("BeforeFinal", true);
  GameObject* shotCamera = &shot.transform().GetChild(0)->gameObject();
  // Read before the trigger, so the later difference covers the whole slowed stretch: 4.9 real
  // seconds at half speed take about 2.45 s off the countdown.
  const float before = gm->mytime;
  suv->OnTriggerEnter(shot);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_TRUE(suv->isOnIsland());
  EXPECT_TRUE(suv->Arrow->activeSelf());
  EXPECT_FALSE(m->view->enabled());
  EXPECT_TRUE(shotCamera->activeSelf());
  EXPECT_EQ(suv->shotCamera(), shotCamera);
  EXPECT_FLOAT_EQ(car->MaxSpeed, 15.0f);
  EXPECT_FLOAT_EQ(car->MotorPower, 1500.0f);
  EXPECT_FLOAT_EQ(car->BrakingTorque, 1500.0f);
  EXPECT_TRUE(m->camButton->interactable);

  Seconds(4.9);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  // The countdown ran at half speed meanwhile.
  EXPECT_NEAR(before - gm->mytime, 4.9f * 0.5f, 0.05f);
  // Brings the total to 5.1 real seconds, just past the end of the shot.
  Seconds(0.2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(m->view->enabled());
  EXPECT_FALSE(shotCamera->activeSelf());
}

// Paused (or at the exit dialog) during the shot: its end puts the view back but leaves the game
// stopped, and only resuming (or closing the dialog) sets the game going again.
TEST_F(SuvControllerTest, TheShotsEndLeavesAPausedGamePaused) {
  // Both passes run in the same level. The second can start cleanly because the first ends by
  // checking that the time scale is back at 1.
  for (const bool exitDialog : {false, true}) {
    SCOPED_TRACE(exitDialog ? "exit dialog" : "pause");
    Collider& shot = Volume("BeforeFinal", true);
    suv->OnTriggerEnter(shot);
    Seconds(1.0);
    if (exitDialog) {
      GetInputSystem().PressKey(KeyCode::Escape);
      // A pressed key only takes effect when an input frame begins, so the callback starts one
      // inside each game frame. The first frame sees Escape go down and the second sees it
      // released.
      for (int i = 0; i < 2; ++i) rt.Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
      ASSERT_TRUE(gm->isExitOpen());
    } else {
      gm->pauseFunction();
    }
    // The stopped scale is read rather than assumed to be zero. The end of the shot must leave
    // exactly this value in place.
    const float stopped = Time::timeScale();
    ASSERT_LT(stopped, 0.01f);
    const float left = gm->mytime;
    // With the second already run this makes six real seconds, past the five of the shot, although
    // game time has almost stood still.
    Seconds(5.0);
    EXPECT_TRUE(m->view->enabled()) << "the shot is over";
    EXPECT_FLOAT_EQ(Time::timeScale(), stopped);
    EXPECT_NEAR(gm->mytime, left, 0.01f) << "the countdown ran on behind the dialog";
    if (exitDialog)
      gm->ExitNo();
    else
      gm->ResumeFun();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  }
}

// One row of the view table. An index of 0 is expected to become 1, while 1, 2 and 4 stay as they
// are. In rows where the follow camera has the view, mode is not checked.
struct ShotViewCase {
  int camindexBefore;
  int camindexAfter;
  bool followCamera;
  CamType mode;  // when the controller has the view
};

class ShotViewTest : public SuvControllerTest, public ::testing::WithParamInterface<ShotViewCase> {};

TEST_P(ShotViewTest, ReappliesTheViewThePlayerHadChosen) {
  // The index is written directly, without SwitchCam, so the cameras can only match it if the
  // trigger applies the view itself.
  gm->camindex = GetParam().camindexBefore;
  suv->OnTriggerEnter(Volume("BeforeFinal", true));
  EXPECT_EQ(gm->camindex, GetParam().camindexAfter);
  EXPECT_EQ(m->follow->enabled(), GetParam().followCamera);
  EXPECT_EQ(m->controller->enabled(), !GetParam().followCamera);
  if (!GetParam().followCamera) {
    EXPECT_EQ(m->controller->camType, GetParam().mode);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ShotViewTest,
                         ::testing::Values(ShotViewCase{4, 4, false, CamType::Point1},
                                           ShotViewCase{0, 1, true, CamType::Free},
                                           ShotViewCase{2, 2, false, CamType::Free},
                                           ShotViewCase{1, 1, true, CamType::Free}));

TEST_F(SuvControllerTest, CrashRunsOnceAndEndsTheLevelTwoRealSecondsLater) {
  Collider& water = Volume("Fail");
  suv->OnTriggerEnter(water);
  EXPECT_TRUE(suv->isFailed());
  EXPECT_FALSE(gm->AllControls->activeSelf());
  EXPECT_FALSE(m->follow->enabled());
  EXPECT_FALSE(m->controller->enabled());
  EXPECT_EQ(CountNamed("waterSplash"), 1);  // the copy; the template stays hidden
  EXPECT_EQ(LogCount("Game Fail", logStart), 1);

  // This is a new volume, so it is the controller's failed state that must stop the repeat, not a
  // spent trigger.
  suv->OnTriggerEnter(Volume("Fail"));  // a second one changes nothing
  EXPECT_EQ(CountNamed("waterSplash"), 1);
  EXPECT_EQ(LogCount("Game Fail", logStart), 1);

  // The banner slides in on real time, even with the game slowed down.
  Time::SetTimeScale(0.001f);
  // At this time scale 1.2 real seconds are only 0.0012 s of game time, so a banner moved by game
  // time would hardly have started.
  Seconds(1.2);
  EXPECT_NEAR(gm->LevelFailedEnd->anchoredPosition.y, 0.0f, 1.0f);
  // The camera stays put and turns to the vehicle.
  const glm::vec3 camPos = m->camera->transform().position();
  // Placing the vehicle 10 units along +z from the camera makes the expected view direction
  // exactly (0, 0, 1).
  gm->ActiveVehicle->transform().SetPosition(camPos + glm::vec3(0, 0, 10));
  rt.Frame(kFrame);
  EXPECT_EQ(m->camera->transform().position(), camPos);
  EXPECT_NEAR(glm::dot(m->camera->transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-3f);

  // About 1.9 s have now passed since the crash, so nothing is saved yet. The next 0.2 s cross the
  // two-second mark.
  Seconds(0.7);
  EXPECT_EQ(Prefs().GetString("GameOver"), "");
  Seconds(0.2);
  EXPECT_EQ(Prefs().GetString("GameOver"), "Crash");
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 0);
}

TEST_F(SuvControllerTest, FinishCompletesOnceAndBrakesTheVehicle) {
  Collider& finish = Volume("Finish");
  suv->OnTriggerEnter(finish);
  EXPECT_TRUE(gm->IsComplete);
  // The collider is switched off, so driving on through the finish brings no further contact with
  // it.
  EXPECT_FALSE(finish.enabled());
  EXPECT_FALSE(gm->MainCam->GetComponent<AudioSource>()->enabled());
  EXPECT_EQ(LogCount("Game Finish", logStart), 1);
  EXPECT_TRUE(suv->EndPointParticles->activeSelf());
  EXPECT_FALSE(gm->AllControls->activeSelf());
  EXPECT_TRUE(car->IsFinish);

  const float left = gm->mytime;
  Seconds(1.9);
  EXPECT_FLOAT_EQ(gm->mytime, left);  // the countdown stopped at the finish
  EXPECT_EQ(Prefs().GetString("GameOver"), "");
  EXPECT_NEAR(gm->LevelCompleteEnd->anchoredPosition.y, 0.0f, 1.0f);
  Seconds(0.2);
  EXPECT_EQ(Prefs().GetString("GameOver"), "LevelComplete");
  // The time left is stored in whole seconds with the fraction cut off: 87.6 would be saved as 87.
  EXPECT_EQ(Prefs().GetInt("Time"), static_cast<int>(left));
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 150);
}

// Each end keeps its own two-second delay. The crash at 0 s is saved at 2.0 s and seen at 2.1 s;
// the finish at 0.5 s is saved at 2.5 s, replaces it, and is seen at 2.6 s.
TEST_F(SuvControllerTest, FinishAfterACrashStillCompletes) {
  suv->OnTriggerEnter(Volume("Fail"));
  Seconds(0.5);
  suv->OnTriggerEnter(Volume("Finish"));
  Seconds(1.6);
  EXPECT_EQ(Prefs().GetString("GameOver"), "Crash");
  Seconds(0.5);
  EXPECT_EQ(Prefs().GetString("GameOver"), "LevelComplete");
}

// One trigger event and the three drive limits expected after it. Rows expecting 1, 2, 3 say that
// the event must leave the limits alone, as those are the marker values the test writes first.
struct StretchCase {
  const char* tag;
  bool onIsland;  // passed "BeforeFinal" first
  bool stay;      // stay (true) or leave (false)
  float maxSpeed, motorPower, brakingTorque;
};

class StretchLimitsTest : public SuvControllerTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(StretchLimitsTest, SetTheDriveLimits) {
  const StretchCase c = GetParam();
  if (c.onIsland) suv->OnTriggerEnter(Volume("BeforeFinal", true));
  // The markers go in after the "BeforeFinal" entry, because that entry sets 15, 1500 and 1500
  // itself. Written earlier, they would be overwritten, and the leaving row would pass even if the
  // exit did nothing.
  car->MaxSpeed = 1.0f;
  car->MotorPower = 2.0f;
  car->BrakingTorque = 3.0f;
  Collider& v = Volume(c.tag);
  if (c.stay)
    suv->OnTriggerStay(v);
  else
    suv->OnTriggerExit(v);
  EXPECT_FLOAT_EQ(car->MaxSpeed, c.maxSpeed);
  EXPECT_FLOAT_EQ(car->MotorPower, c.motorPower);
  EXPECT_FLOAT_EQ(car->BrakingTorque, c.brakingTorque);
}

INSTANTIATE_TEST_SUITE_P(Table, StretchLimitsTest,
                         ::testing::Values(StretchCase{"FinalDestination", false, true, 7, 1000, 1000},
                                           StretchCase{"FinalDestination", true, false, 15, 1500, 1500},
                                           // Leaving before the final jump keeps what it had.
                                           StretchCase{"FinalDestination", false, false, 1, 2, 3},
                                           StretchCase{"Untagged", false, true, 1, 2, 3}));

TEST_F(SuvControllerTest, WaterSprayNeedsWaterAndTheHeldButton) {
  GameObject* spray = suv->WaterParticles.get();
  // The button stays held until WaterSplashesUp below, so up to there only entering and leaving
  // the water can change the spray.
  gm->WaterSplashesDown();  // held outside water
  rt.Frame(kFrame);
  EXPECT_FALSE(spray->activeSelf());

  Collider& water = Volume("Water");
  suv->OnTriggerStay(water);
  EXPECT_TRUE(suv->iswater);
  rt.Frame(kFrame);
  EXPECT_TRUE(spray->activeSelf());

  suv->OnTriggerExit(water);
  rt.Frame(kFrame);
  EXPECT_FALSE(spray->activeSelf());

  // In water without the button: no spray; pressing it shows the spray at once.
  gm->WaterSplashesUp();
  suv->OnTriggerStay(water);
  rt.Frame(kFrame);
  EXPECT_FALSE(spray->activeSelf());
  // No frame runs between these calls and their checks, so the button handlers must update the
  // spray themselves.
  gm->WaterSplashesDown();
  EXPECT_TRUE(spray->activeSelf());
  gm->WaterSplashesUp();
  EXPECT_FALSE(spray->activeSelf());
}

TEST_F(SuvControllerTest, HandBrakeAndReverseButtonsReachTheVehicle) {
  gm->HandBrakeDown();
  EXPECT_TRUE(car->handBrakeHeld());
  EXPECT_TRUE(suv->HandBackLight->activeSelf());
  gm->HandBrakeUp();
  EXPECT_FALSE(car->handBrakeHeld());
  EXPECT_FALSE(suv->HandBackLight->activeSelf());
  gm->CarBackDown();
  EXPECT_TRUE(suv->CarBackLightSystem->activeSelf());
  gm->CarBackUp();
  EXPECT_FALSE(suv->CarBackLightSystem->activeSelf());
}

TEST_F(SuvControllerTest, GuideArrowPointsAtTheFinish) {
  // Entering this volume shows the arrow, and the frame after it lets the arrow turn towards the
  // finish.
  suv->OnTriggerEnter(Volume("BeforeFinal", true));
  rt.Frame(kFrame);
  const glm::vec3 toFinish =
      glm::normalize(m->levels[0].finish->transform().position() - suv->Arrow->transform().position());
  EXPECT_NEAR(glm::dot(suv->Arrow->transform().forward(), toFinish), 1.0f, 1e-3f);
}

TEST_F(SuvControllerTest, MessageBarHidesAgainAfterAWhile) {
  suv->OnTriggerEnter(Volume("CamChange"));
  EXPECT_TRUE(gm->InfoBar->activeSelf());
  Seconds(SuvController::kMessageSeconds + 0.1);
  EXPECT_FALSE(gm->InfoBar->activeSelf());
}

TEST_F(SuvControllerTest, RockVolumeDropsItsRocksWithItsMessage) {
  GameObject* rocks = CurrentScene().CreateObject("RockFall");
  // A turn of 40 degrees makes it visible if the copy loses its template's rotation.
  rocks->transform().SetRotation(glm::quat(glm::radians(glm::vec3(0, 40, 0))));
  // The template is hidden, so the copy has to be activated separately, which is checked below.
  rocks->SetActive(false);
  Collider& volume = Volume("RocksTrigger");
  auto* record = volume.gameObject().AddComponent<InstantiatedPos>();
  record->Pos = {12, 30, -4};
  record->Objects = rocks;
  record->Message = "Rocks are falling";
  suv->OnTriggerEnter(volume);
  EXPECT_EQ(FindLabel(gm->InfoBar->transform().GetChild(0)->gameObject())->text, "Rocks are falling");
  EXPECT_FALSE(volume.gameObject().activeSelf());
  // The copy is found by its name prefix, leaving out the template, which shares that prefix.
  GameObject* spawned = nullptr;
  for (GameObject* g : rt.activeScene().AllObjects())
    if (g->name.rfind("RockFall", 0) == 0 && g != rocks) spawned = g;
  ASSERT_NE(spawned, nullptr);
  EXPECT_TRUE(spawned->activeSelf());
  EXPECT_EQ(spawned->transform().position(), glm::vec3(12, 30, -4));
  EXPECT_LT(glm::angle(glm::inverse(spawned->transform().rotation()) * rocks->transform().rotation()), 1e-3f);
}

TEST_F(SuvControllerTest, AnimalVolumeStartsTheAnimalRunning) {
  Collider& volume = Volume("Animal");
  // The tag stays "Animal" and still selects the handler, while the new name lets the log check
  // show that the object's own name is written.
  volume.gameObject().name = "Cow";
  auto* animator = volume.gameObject().AddComponent<Animator>();
  auto* walk = volume.gameObject().AddComponent<AnimalMove>();
  walk->SetEnabled(false);
  suv->OnTriggerEnter(volume);
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_TRUE(walk->enabled());
  EXPECT_EQ(LogCount("Cow", logStart), 1);
  EXPECT_EQ(FindLabel(gm->InfoBar->transform().GetChild(0)->gameObject())->text, SuvController::kAnimalMessage);
}

}  // namespace
}  // namespace ml::gptest
