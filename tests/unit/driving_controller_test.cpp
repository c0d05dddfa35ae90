// The drive controller on a vehicle: set-up errors, which wheels steer, the centre-of-mass marker,
// the hand brake and finish, and where the controls come from on each platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "driving/car_audio.h"
#include "driving/vehicle_catalog.h"
#include "engine/device/device_engine.h"
#include "engine/log/log_capture.h"
#include "engine/prefs/prefs_setup.h"
#include "platform/prefs.h"
#include "unit/driving_test_world.h"

namespace ml {
namespace {

using testing::DrivingWorld;

// Runs the drive controller in small physics worlds and reads what it did to the wheel colliders,
// the rigid body and the log. The usual order is to build a DrivingWorld, add ground and a
// vehicle, set externalInput, and call Run, because a changed control shows on the wheels only
// after a frame has run. ErrorsSince takes the log count from before a run and returns the error
// texts logged after it. The runtime platform is shared by the process, so the test that changes
// it does so through a scope object.
std::vector<std::string> ErrorsSince(std::size_t first) {
  std::vector<std::string> out;
  auto lines = CapturedLogLines();
  for (std::size_t i = first; i < lines.size(); ++i)
    if (lines[i].level == LogLevel::Error) out.push_back(lines[i].text);
  return out;
}

// Sets the platform for one block. On leaving it sets Android, the platform the other tests here
// count on, and not whatever was set before, so scopes do not nest.
struct PlatformScope {
  explicit PlatformScope(RuntimePlatform p) { SetRuntimePlatform(p); }
  ~PlatformScope() { SetRuntimePlatform(RuntimePlatform::Android); }
};

TEST(DriveController, IncompleteSetUpLogsOneErrorAndStops) {
  struct Case {
    const char* what;
    bool rigidbody;
    bool emptyWheel;
    const char* message;
  };
  const Case cases[] = {
      {"a wheel without its collider", true, true, "Some of wheels miss wheel collider"},
      {"no rigid body", false, false, "Assign rigidbody to the car"},
      {"both: the wheels are checked first", false, true, "Some of wheels miss wheel collider"},
  };
  for (const Case& c : cases) {
    DrivingWorld w;
    GameObject* car = CreateGameObject("Car");
    if (c.rigidbody) car->AddComponent<Rigidbody>();
    GameObject* wheel = CreateGameObject("Wheel", car);
    auto* controller = car->AddComponent<OffroadCarController>();
    controller->Wheels.push_back(Offroad_Wheel{wheel->AddComponent<WheelCollider>(), true, 0.0f});
    // A default wheel has no collider. It comes after a complete one, so a check of the first
    // wheel alone would miss it.
    if (c.emptyWheel) controller->Wheels.push_back(Offroad_Wheel{});
    // Full throttle and a real motor power make the zero torque below mean something: a single
    // driven frame would leave torque on the first wheel.
    controller->useExternalInput = true;
    controller->externalInput.throttle = 1.0f;
    controller->MotorPower = 500.0f;
    controller->MaxSpeed = 10.0f;
    std::size_t before = CapturedLogCount();
    w.Run(0.1f);
    auto errors = ErrorsSince(before);
    // Exactly one error, however many frames ran: the controller must switch itself off and not
    // complain again in each frame. Stopping here also keeps errors[0] from being read out of an
    // empty list.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_EQ(errors[0], c.message) << c.what;
    EXPECT_FALSE(controller->enabled()) << c.what;
    EXPECT_EQ(controller->Wheels[0].wheelCollider->motorTorque, 0.0f) << c.what << ": no frame was driven";
  }
}

TEST(DriveController, OnlySteeringWheelsTurnAndAVehicleWithoutThemGoesStraight) {
  const VehicleSpec& setup = VehicleCatalog::Get().at(0);
  for (bool anySteering : {true, false}) {
    DrivingWorld w;
    w.FlatGround();
    auto* car = w.Vehicle(setup);
    if (!anySteering)
      for (Offroad_Wheel& wheel : car->Wheels) wheel.Steering = false;
    w.Run(0.5f);
    car->externalInput.throttle = 0.6f;
    car->externalInput.steer = 1.0f;
    w.Run(2.0f);  // short of half a circle, so the heading reads how far it turned
    for (std::size_t i = 0; i < car->Wheels.size(); ++i) {
      // Steer is 1, so a steering wheel stands at the full SteeringAngle; a wheel whose Steering
      // is false stays at 0 even on a vehicle that does steer.
      float expected = (anySteering && car->Wheels[i].Steering) ? setup.SteeringAngle : 0.0f;
      EXPECT_FLOAT_EQ(car->Wheels[i].wheelCollider->steerAngle, expected) << "wheel " << i;
    }
    // With x first and z second, atan2 gives 0 for a vehicle facing along +z and grows as it turns
    // towards +x, its right.
    float heading = glm::degrees(std::atan2(car->transform().forward().x, car->transform().forward().z));
    if (anySteering)
      EXPECT_GT(heading, 20.0f) << "full right lock turns right";
    else
      EXPECT_NEAR(heading, 0.0f, 1.0f) << "no steering wheel, no turn";
  }
}

TEST(DriveController, CentreOfMassFollowsItsMarker) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  w.Run(0.1f);
  EXPECT_NEAR(glm::length(car->rigidbody()->centerOfMass() - VehicleCatalog::Get().at(0).centerOfMass), 0.0f, 1e-4f);
  // The marker's local position is compared directly with the body's centre of mass, so both have
  // to be in the vehicle's own space.
  car->CenterOfMass->transform().localPosition = {0.0f, -0.6f, 0.3f};
  w.Run(0.02f);
  EXPECT_NEAR(glm::length(car->rigidbody()->centerOfMass() - glm::vec3(0.0f, -0.6f, 0.3f)), 0.0f, 1e-4f);
}

// Far out on the map the marker's world position is rounded differently in every frame; the centre
// of mass must still be set once, not each frame (every set rebuilds the body).
TEST(DriveController, AnUnmovedMarkerSetsTheCentreOfMassOnce) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0), {1700.0f, 0.0f, -1300.0f}, 0.05f,
                        glm::angleAxis(glm::radians(37.0f), glm::vec3(0, 1, 0)));
  car->externalInput.throttle = 1.0f;
  car->externalInput.steer = 0.4f;
  w.Run(0.1f);
  // Taken after a short run, so that creating the body and the first setting of the centre of mass
  // are already counted.
  const std::int64_t built = w.physics.bodyBuilds();
  w.Run(3.0f);
  // Shows that the vehicle really drove; a parked one would keep the count unchanged and prove
  // nothing.
  EXPECT_GT(DrivingWorld::Speed(car), 3.0f);
  EXPECT_EQ(w.physics.bodyBuilds(), built);
  car->CenterOfMass->transform().localPosition += glm::vec3(0.0f, -0.1f, 0.0f);
  w.Run(0.04f);  // set in this frame's Update, built at the next step
  EXPECT_EQ(w.physics.bodyBuilds(), built + 1) << "a marker that moves still moves the centre of mass";
}

TEST(DriveController, HandBrakeAndFinishBrakeEveryWheel) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  car->externalInput.throttle = 1.0f;
  w.Run(3.0f);
  car->Brake_Down();
  w.Run(0.02f);
  for (const Offroad_Wheel& wheel : car->Wheels) {
    EXPECT_EQ(wheel.wheelCollider->brakeTorque, car->BrakingTorque);
    EXPECT_EQ(wheel.brakeTorq, 0.0f) << "the pedal rule itself did not brake";
    EXPECT_GT(wheel.wheelCollider->motorTorque, 0.0f) << "the motor stays on while braking";
  }
  car->Brake_Up();
  // The hand brake has just been released and the throttle goes to 0, so the brake torque read
  // below can come only from the finish.
  car->IsFinish = true;
  car->externalInput.throttle = 0.0f;
  w.Run(6.0f);
  for (const Offroad_Wheel& wheel : car->Wheels) EXPECT_EQ(wheel.wheelCollider->brakeTorque, car->BrakingTorque);
  EXPECT_LT(DrivingWorld::Speed(car), 0.2f) << "the finish brakes the vehicle to a stop";
}

TEST(DriveController, ThrottleReachesTheEngineSound) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  // The sign must survive on the way to the sound, which treats a throttle below 0 differently
  // from one above it.
  car->externalInput.throttle = -0.4f;
  w.Run(0.1f);
  ASSERT_TRUE(CarAudio::instance);
  EXPECT_EQ(CarAudio::instance->accelarationssound, -0.4f);
}

TEST(DriveController, OtherPlatformsGiveThePlayerNoControls) {
  // Declared before the world, so it is destroyed after it and the world is still taken down as
  // Desktop.
  PlatformScope desktop(RuntimePlatform::Desktop);
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  car->useExternalInput = false;
  w.Run(0.1f);
  WheelCollider* wc = car->Wheels[0].wheelCollider.get();
  // Marker values written by hand once the vehicle has started. If the controller drove even one
  // frame it would overwrite them.
  wc->motorTorque = 123.0f;
  wc->brakeTorque = 45.0f;
  w.Run(0.1f);
  EXPECT_EQ(wc->motorTorque, 123.0f) << "the controller left the wheels alone";
  EXPECT_EQ(wc->brakeTorque, 45.0f);
  // A program still drives there (the level autopilot).
  car->useExternalInput = true;
  car->externalInput.throttle = 1.0f;
  w.Run(0.1f);
  EXPECT_NE(wc->motorTorque, 123.0f);
}

}  // namespace
}  // namespace ml
