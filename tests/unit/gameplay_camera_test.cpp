// Camera behaviours: the gameplay orbit and its finish view, the fixed points, the display
// cameras of the menus (CamLerp, CameraRotate) and the wall-avoiding RealCamera.
#include <gtest/gtest.h>

#include "driving/camera_lerp.h"
#include "driving/camera_math.h"
#include "driving/camera_offroad_controller.h"
#include "driving/camera_real.h"
#include "driving/camera_rotate.h"
#include "driving/follow_camera.h"
#include "driving/offroad_car_controller.h"
#include "engine/device/device_engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/scene/runtime.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace ml {
namespace {

// Steps the camera behaviours through a headless Runtime at a fixed 0.02 s per frame, 50 frames to
// the second, and checks where they come to rest. Smoothed cameras get enough frames to settle and
// a small tolerance; values that are clamped or set directly are compared exactly or nearly so.
// The base fixture supplies the runtime and object helpers. The derived one adds touch input,
// which needs InputFrames, because plain Frames does not begin an input frame.
constexpr double kFrame = 0.02;

class CameraBehaviourTest : public ::testing::Test {
 protected:
  // Preferences stay in memory, so settings saved on the machine cannot change a result.
  void SetUp() override { UseInMemoryPreferenceStore(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kFrame);
  }
  GameObject* Object(const std::string& name, glm::vec3 position = {0, 0, 0}) {
    GameObject* g = CreateGameObject(name);
    g->transform().SetPosition(position);
    return g;
  }
  Runtime rt;
};

// inverse(a) * b is the turn that leads from a to b, and its angle is the difference in degrees.
// It is normalized because glm::angle expects a unit quaternion.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST_F(CameraBehaviourTest, OrbitStartsAtTheTargetAndBacksAwayToFiveMetres) {
  GameObject* target = Object("Target", {3, 1, 4});
  auto* orbit = Object("Camera")->AddComponent<OffroadCameraController>();
  orbit->Target = target;
  rt.Frame(kFrame);
  // After one frame the orbit is still close to the target, so the 5 m checked later is reached by
  // easing out.
  EXPECT_LT(orbit->distance(), 1.0f);
  Frames(200);
  EXPECT_NEAR(orbit->distance(), 5.0f, 0.01f);
  // distance() is the orbit's own figure; this measures the real gap between the two objects and
  // must agree with it.
  EXPECT_NEAR(glm::distance(orbit->transform().position(), target->transform().position()), 5.0f, 0.01f);
  // Settled on pitch 23, yaw 180: behind and above the target, looking at it.
  EXPECT_LT(AngleBetween(orbit->transform().rotation(), cam::Euler(23, 180, 0)), 0.5f);
}

TEST_F(CameraBehaviourTest, RotatingOrbitTurnsTenDegreesPerSecond) {
  GameObject* target = Object("Target");
  auto* orbit = Object("Camera")->AddComponent<OffroadCameraController>();
  orbit->Target = target;
  orbit->SetRotatingCamera();
  rt.Frame(kFrame);
  // Read after the first frame, so that only the next 100 frames count: 100 * 0.02 s * 10 degrees
  // = 20.
  const float yaw = orbit->yaw();
  Frames(100);  // 2 s
  EXPECT_NEAR(orbit->yaw() - yaw, 20.0f, 0.01f);
  EXPECT_FLOAT_EQ(orbit->pitch(), 23.0f);
}

// The orbit on a phone: the drag area feeds "Mouse X" / "Mouse Y" of the button layer.
class OrbitInputTest : public CameraBehaviourTest {
 protected:
  void SetUp() override {
    CameraBehaviourTest::SetUp();
    SetRuntimePlatform(RuntimePlatform::Android);
    target = Object("Target");
    orbit = Object("Camera")->AddComponent<OffroadCameraController>();
    orbit->Target = target;
  }
  // The input system is global and outlives the fixture, so a drag left on would turn the camera
  // in later tests.
  void TearDown() override { Drag(0, 0); }
  void Drag(float x, float y) {
    GetInputSystem().SetVirtualAxis(TouchControls::kButtonLayer, "Mouse X", x);
    GetInputSystem().SetVirtualAxis(TouchControls::kButtonLayer, "Mouse Y", y);
  }
  void InputFrames(int n, float scrollNotches = 0) {
    for (int i = 0; i < n; ++i) {
      // The notches go in ahead of rt.Frame, because the callback given to it is what begins the
      // input frame.
      if (scrollNotches != 0) GetInputSystem().AddMouseScroll(scrollNotches);
      rt.Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
    }
  }
  GameObject* target = nullptr;
  OffroadCameraController* orbit = nullptr;
};

TEST_F(OrbitInputTest, DraggingNeverTakesThePitchOutOfFifteenToSeventy) {
  // The vertical axis works inverted: a positive value lowers the pitch until it meets kMinPitch,
  // a negative one raises it to kMaxPitch.
  Drag(0, 1);  // far upwards
  InputFrames(200);
  EXPECT_FLOAT_EQ(orbit->pitch(), OffroadCameraController::kMinPitch);
  Drag(0, -1);  // far downwards
  InputFrames(200);
  EXPECT_FLOAT_EQ(orbit->pitch(), OffroadCameraController::kMaxPitch);
  Drag(1, 0);
  const float yaw = orbit->yaw();
  InputFrames(10);
  // With the axis at 1, each frame adds MouseSpeed to the yaw. The step is not scaled by the frame
  // time, so ten frames give exactly ten steps.
  EXPECT_NEAR(orbit->yaw() - yaw, 10 * orbit->MouseSpeed, 1e-3f);
}

TEST_F(OrbitInputTest, ScrollingKeepsTheDistanceBetweenThreeAndFive) {
  // Positive notches bring the camera nearer. The wanted distance stops exactly at its limit,
  // while the real distance eases towards it and is checked with a tolerance.
  InputFrames(300, +20.0f);  // towards the target
  EXPECT_FLOAT_EQ(orbit->wantedDistance(), 3.0f);
  EXPECT_NEAR(orbit->distance(), 3.0f, 0.01f);
  InputFrames(300, -20.0f);
  EXPECT_FLOAT_EQ(orbit->wantedDistance(), 5.0f);
  EXPECT_NEAR(orbit->distance(), 5.0f, 0.01f);
}

TEST_F(OrbitInputTest, AtTheFinishTheOrbitSwingsToTheFinishViewWhateverThePlayerDoes) {
  // The orbit has to be at rest before its distance is recorded, since the finish view must keep
  // that distance.
  InputFrames(300);
  const float distance = orbit->distance();
  // The vehicle the level controller handed down has finished.
  GameObject* car = Object("Car");
  car->AddComponent<Rigidbody>();
  car->AddComponent<OffroadCarController>()->IsFinish = true;
  orbit->Vehicle = car;
  // The drag is held through the whole swing to show that it has no effect.
  Drag(1, 1);
  InputFrames(600);
  EXPECT_LT(AngleBetween(orbit->transform().rotation(), cam::Euler(15, 0, 0)), 0.5f);
  EXPECT_FLOAT_EQ(orbit->distance(), distance);
  // pitch() is the angle the player steers, not the one on screen: it stays at 23 while the camera
  // itself has turned to pitch 15.
  EXPECT_FLOAT_EQ(orbit->pitch(), 23.0f);  // input ignored
}

// The first frames run without a target, the later ones in a point mode whose point was not set.
// Neither may move the camera from where it was placed.
TEST_F(CameraBehaviourTest, OrbitWithoutTargetAndPointsWithoutPointsStayPut) {
  auto* orbit = Object("Camera", {1, 2, 3})->AddComponent<OffroadCameraController>();
  Frames(5);
  orbit->SetPoint2Camera();
  Frames(5);
  EXPECT_EQ(orbit->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(CameraBehaviourTest, FixedPointStandsOnThePointLookingAtTheTarget) {
  GameObject* target = Object("Target", {0, 1, 0});
  GameObject* point = Object("Point1", {4, 3, -4});
  auto* orbit = Object("Camera")->AddComponent<OffroadCameraController>();
  orbit->Target = target;
  orbit->Point1 = point;
  orbit->SetPoint1Camera();
  // One frame is enough: the camera is put on the point without easing, so the position can be
  // compared exactly.
  rt.Frame(kFrame);
  EXPECT_EQ(orbit->transform().position(), glm::vec3(4, 3, -4));
  const glm::vec3 look = glm::normalize(glm::vec3(0, 1, 0) - glm::vec3(4, 3, -4));
  // Both vectors have length 1, so a dot product of 1 means that they point the same way.
  EXPECT_NEAR(glm::dot(orbit->transform().forward(), look), 1.0f, 1e-4f);
}

// The first switch on a new controller selects Free, so the sixth call is the one that shows the
// wrap.
TEST_F(CameraBehaviourTest, SwitchCamCyclesTheFiveModes) {
  auto* orbit = Object("Camera")->AddComponent<OffroadCameraController>();
  const CamType order[] = {CamType::Free,   CamType::Rotating, CamType::Point1,
                           CamType::Point2, CamType::Point3,   CamType::Free};
  for (CamType mode : order) {
    orbit->SwitchCam();
    EXPECT_EQ(orbit->camType, mode);
  }
  // An index outside the five modes falls back to Free and is left as it is, neither advanced nor
  // reset.
  orbit->camindex = 9;
  orbit->SwitchCam();
  EXPECT_EQ(orbit->camType, CamType::Free);
  EXPECT_EQ(orbit->camindex, 9);
}

TEST_F(CameraBehaviourTest, CamLerpWrapsAroundFivePresetsAndComesToRestOnOne) {
  GameObject* presets = Object("Presets");
  // Preset i stands at x = 10 * (i + 1) with yaw 30 * i. The last one, 4, is therefore at (50, 2,
  // 5) with yaw 120, the pose expected at the end.
  for (int i = 0; i < 5; ++i) {
    GameObject* p = rt.activeScene().CreateObject("Preset" + std::to_string(i), presets);
    p->transform().SetPositionAndRotation({10.0f * (i + 1), 2, 5}, cam::Euler(0, 30.0f * i, 0));
  }
  auto* lerp = Object("Camera", {0, 2, -10})->AddComponent<CamLerp>();
  lerp->parent = presets;
  // Stepping back lands on 4 and stepping on from there on 0, so the choice wraps at both ends.
  lerp->OnPrevious();
  EXPECT_EQ(lerp->preset(), 4);
  lerp->OnNext();
  EXPECT_EQ(lerp->preset(), 0);
  for (int i = 1; i <= 4; ++i) {
    lerp->OnNext();
    EXPECT_EQ(lerp->preset(), i);
  }
  // 250 frames make 5.00 s; the extra one takes the move past its end even if the summed frame
  // times round low.
  Frames(251);  // a little over time2reach (5 s)
  EXPECT_NEAR(glm::distance(lerp->transform().position(), glm::vec3(50, 2, 5)), 0.0f, 1e-3f);
  EXPECT_LT(AngleBetween(lerp->transform().rotation(), cam::Euler(0, 120, 0)), 0.05f);
}

TEST_F(CameraBehaviourTest, SlerpVectorTurnsTheDirectionAndScalesTheLength) {
  // Halfway between +x and +z is 45 degrees, and halfway between lengths 2 and 4 is 3, so x and z
  // are both about 2.12. A straight blend would give (1, 0, 2), whose length is only about 2.24.
  const glm::vec3 half = cam::SlerpVector({2, 0, 0}, {0, 0, 4}, 0.5f);
  EXPECT_NEAR(glm::length(half), 3.0f, 1e-4f);
  EXPECT_NEAR(half.x, half.z, 1e-4f);
  // A fraction above 1 is held at 1 and gives the end vector exactly.
  EXPECT_EQ(cam::SlerpVector({2, 0, 0}, {0, 0, 4}, 1.7f), glm::vec3(0, 0, 4));
  // Opposite directions leave the turning axis open, and a straight blend would pass through zero.
  // The result must still have length 1 and stand at right angles to both.
  const glm::vec3 opposite = cam::SlerpVector({1, 0, 0}, {-1, 0, 0}, 0.5f);
  EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-4f);
  EXPECT_NEAR(opposite.x, 0.0f, 1e-4f);
}

TEST_F(CameraBehaviourTest, CameraRotateLeftAloneSettlesToATenthOfADegreePerFrameAndWidensTheView) {
  GameObject* vehicle = Object("Vehicle");
  GameObject* cameraObject = Object("Camera", {0, 2, -6});
  cameraObject->tag = "MainCamera";
  auto* view = cameraObject->AddComponent<Camera>();
  view->fieldOfView = 50.0f;
  auto* rotate = cameraObject->AddComponent<CameraRotate>();
  rotate->vehicleRoot = vehicle;
  // 30 s, long enough for both the turn rate and the field of view to settle.
  Frames(1500);
  // turnRate() is in degrees per frame, not per second.
  EXPECT_NEAR(rotate->turnRate(), 0.1f, 1e-4f);
  EXPECT_NEAR(view->fieldOfView, 60.0f, 0.01f);
  // It orbits: the distance to the vehicle stays.
  EXPECT_NEAR(glm::distance(cameraObject->transform().position(), glm::vec3(0, 2, 0)), 6.0f, 1e-3f);
}

TEST_F(CameraBehaviourTest, FollowCameraSitsBehindAndAboveItsTarget) {
  GameObject* vehicle = Object("Vehicle", {10, 0, 10});
  vehicle->transform().SetRotation(cam::Euler(0, 90, 0));  // facing +x
  auto* follow = Object("Camera")->AddComponent<FollowCamera>();
  follow->target = vehicle;
  // Places the camera at once, with no frame run in between. The target faces +x, so behind it
  // means a smaller x.
  follow->SnapToTarget();
  const glm::vec3 p = follow->transform().position();
  EXPECT_NEAR(p.x, 10.0f - follow->distance, 1e-3f);
  EXPECT_NEAR(p.y, follow->height, 1e-3f);
  EXPECT_NEAR(p.z, 10.0f, 1e-3f);
  // A turn of the target is followed smoothly, not at once.
  vehicle->transform().SetRotation(cam::Euler(0, 180, 0));
  rt.Frame(kFrame);
  const glm::vec3 q = follow->transform().position();
  // One frame after the turn the camera may have moved only a little from its old place, yet z
  // must already have grown.
  EXPECT_GT(q.x, p.x - 0.5f);
  EXPECT_GT(q.z, 10.0f);  // swinging round towards behind (-z of the new heading is +z side)
  Frames(300);
  EXPECT_NEAR(follow->transform().position().z, 10.0f + follow->distance, 0.01f);
}

TEST_F(CameraBehaviourTest, RealCameraStaysInFrontOfAWallBetweenItAndTheTarget) {
  PhysicsWorld physics;
  GameObject* target = Object("Target", {0, 0, 0});
  target->transform().SetRotation(cam::Euler(0, 45, 0));  // start yaw 0: the arm leans to -x, -y, -z
  GameObject* wall = Object("Wall", {0, 0, -1.5f});
  wall->layer = 9;
  // The box is 0.2 m thick around z = -1.5, so its faces lie at -1.4 and -1.6. At 20 m wide and
  // high it leaves the slanted arm no way round.
  wall->AddComponent<BoxCollider>()->size = {20, 20, 0.2f};
  auto* camera = Object("Camera", {0, 0, -8})->AddComponent<RealCamera>();
  camera->target = target;
  // Only layers in this mask block the camera, so it has to match the wall's layer 9.
  camera->CamOcclusion = Layers::MaskOf(9);
  camera->minDistance = 3.0f;  // arm (3, -0.74, 4.18) back from the look point: through the wall
  camera->maxDistance = 4.0f;
  Frames(250);
  // The wall's near face is at z = -1.4; the camera keeps 0.5 m in front of it.
  EXPECT_NEAR(camera->wantedPosition().z, -0.9f, 0.02f);
  EXPECT_NEAR(camera->transform().position().z, -0.9f, 0.05f);
  // Off the wall's layer, nothing blocks: the camera goes all the way back.
  camera->CamOcclusion = Layers::MaskOf(10);
  Frames(250);
  // Beyond -4 the camera is well behind the wall's far face at -1.6, so the wall no longer holds
  // it.
  EXPECT_LT(camera->transform().position().z, -4.0f);
}

}  // namespace
}  // namespace ml
