// What BuildVehicle hands the rest of the game: the parts other components look up by name, the
// drive controller and engine sound wired to them, the running gear on every wheel, and drawn
// wheels that follow the physics.
#include <gtest/gtest.h>

#include "driving/car_audio.h"
#include "driving/suspension_offroad_car.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_geometry.h"
#include "engine/log/log_capture.h"
#include "unit/driving_test_world.h"

namespace ml {
namespace {

using testing::DrivingWorld;

GameObject* Part(GameObject& root, const char* path) {
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

TEST(VehicleFactory, EveryVehicleHasThePartsOthersLookUp) {
  struct Expect {
    const char* name;
    bool active;
  };
  const Expect parts[] = {
      {"Body", true},
      {"Body/Windows", true},
      {"Body/Headlights", true},
      {"Chassis", true},
      {"BodyCollider", true},
      {"WheelFL", true},
      {"WheelFR", true},
      {"WheelRL", true},
      {"WheelRR", true},
      {"CenterOfMass", true},
      {"TargetPoint", true},
      {"Cameras", true},
      {"Arrow", true},
      {"GlassBrake", true},
      {"Body/HandBackLight", false},
      {"Body/BrakeLights", false},
      {"Body/CarBackLightSystem", false},
      {"WaterParticles", false},
      {"EndPointParticles", false},
      {"Glass", false},
  };
  for (int i = 0; i < VehicleCatalog::Get().count(); ++i) {
    DrivingWorld w;
    std::size_t logBefore = CapturedLogCount();
    GameObject* car = BuildVehicle(CurrentScene(), i);
    EXPECT_EQ(CapturedLogCount(), logBefore) << "building vehicle " << i << " logged something";
    EXPECT_EQ(car->tag, "Player");
    for (const Expect& p : parts) {
      GameObject* g = Part(*car, p.name);
      ASSERT_NE(g, nullptr) << car->name << " lacks " << p.name;
      EXPECT_EQ(g->activeSelf(), p.active) << car->name << "/" << p.name;
      EXPECT_EQ(g->layer, kVehicleLayer) << car->name << "/" << p.name;
    }
    EXPECT_GE(Part(*car, "Cameras")->transform().childCount(), 4);
    EXPECT_NE(Part(*car, "GlassBrake")->GetComponent<AudioSource>(), nullptr);

    const VehicleSpec& setup = VehicleCatalog::Get().at(i);
    const std::size_t wheels = static_cast<std::size_t>(WheelCount(setup));
    auto* controller = car->GetComponent<OffroadCarController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Wheels.size(), wheels);
    auto* rig = car->GetComponent<SuspensionOffroadCar>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->MissingPart(), "") << car->name;
    ASSERT_EQ(rig->Wheels.size(), wheels);
    EXPECT_EQ(rig->CarBody.get(), Part(*car, "Body"));
    for (std::size_t k = 0; k < wheels; ++k) {
      EXPECT_TRUE(controller->Wheels[k].wheelCollider) << k;
      EXPECT_EQ(controller->Wheels[k].Steering, k < 2) << "the front wheels steer";
      EXPECT_EQ(rig->Wheels[k].wheelCollider.get(), controller->Wheels[k].wheelCollider.get()) << k;
      EXPECT_EQ(rig->Wheels[k].Wheel->layer, kVehicleLayer);
    }
    // A six-wheeler has the second rear axle and its propeller shaft.
    const bool six = wheels == 6;
    EXPECT_EQ(static_cast<bool>(rig->otherElements.RearRearLeftAxle), six) << car->name;
    EXPECT_EQ(static_cast<bool>(rig->otherElements.RearRearCardan2), six) << car->name;
    EXPECT_EQ(controller->CenterOfMass.get(), Part(*car, "CenterOfMass"));
    EXPECT_EQ(controller->MaxSpeed, VehicleCatalog::Get().at(i).MaxSpeed);
    auto* sound = car->GetComponent<CarAudio>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->lowAccelClip && sound->lowDecelClip && sound->highAccelClip && sound->highDecelClip);
    EXPECT_EQ(sound->pitchMultiplier, VehicleCatalog::Get().at(i).enginePitch);
  }
}

TEST(VehicleFactory, IndexOutsideTheLineUpBuildsTheFirstVehicleAndSaysSo) {
  DrivingWorld w;
  std::size_t before = CapturedLogCount();
  GameObject* car = BuildVehicle(CurrentScene(), 999);
  EXPECT_EQ(car->name, VehicleCatalog::Get().at(0).name);
  auto lines = CapturedLogLines();
  ASSERT_GT(lines.size(), before);
  EXPECT_EQ(lines[before].level, LogLevel::Error);
}

TEST(VehicleFactory, DrawnWheelsFollowTheirPhysicsWheels) {
  for (const VehicleSpec& setup : VehicleCatalog::Get().all()) {
    DrivingWorld w;
    w.FlatGround();
    auto* car = w.Vehicle(setup);
    car->externalInput.throttle = 1.0f;
    car->externalInput.steer = -1.0f;
    w.Run(1.5f);
    auto* rig = car->GetComponent<SuspensionOffroadCar>();
    for (const OffroadWheel& wheel : rig->Wheels) {
      glm::vec3 p;
      glm::quat r;
      wheel.wheelCollider->GetWorldPose(p, r);
      EXPECT_LT(glm::length(wheel.Wheel->transform().position() - p), 0.03f) << setup.name << " " << wheel.Wheel->name;
    }
    // The front wheels are steered left, so their axles are turned from the body's; the rear
    // ones only tilt a little with their axle.
    for (int k : {0, 1}) {
      const glm::vec3 axle = rig->Wheels[k].Wheel->transform().TransformDirection({0, 0, 1});
      EXPECT_LT(std::fabs(glm::dot(glm::normalize(axle), car->transform().right())), 0.95f) << setup.name << " " << k;
    }
    const glm::vec3 rearAxle = rig->Wheels[2].Wheel->transform().TransformDirection({0, 0, 1});
    EXPECT_GT(std::fabs(glm::dot(glm::normalize(rearAxle), car->transform().right())), 0.99f) << setup.name;
  }
}

// The brake lights glow while any wheel is braked: the pedal (pushing against the rolling), the hand
// brake, or the finish; they go out when the vehicle rolls free again.
TEST(VehicleFactory, BrakeLightsShowWhileAWheelIsBraked) {
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  GameObject* lamps = Part(car->gameObject(), "Body/BrakeLights");
  ASSERT_NE(lamps, nullptr);
  car->externalInput.throttle = 1.0f;
  w.Run(2.0f);
  EXPECT_FALSE(lamps->activeSelf()) << "driving on";
  car->externalInput.throttle = -1.0f;  // against the rolling: the pedal rule brakes
  w.Run(0.1f);
  EXPECT_TRUE(lamps->activeSelf());
  car->externalInput.throttle = 0.0f;
  w.Run(0.1f);
  EXPECT_FALSE(lamps->activeSelf()) << "coasting";
  car->Brake_Down();
  w.Run(0.1f);
  EXPECT_TRUE(lamps->activeSelf()) << "the hand brake";
  car->Brake_Up();
  w.Run(0.1f);
  EXPECT_FALSE(lamps->activeSelf());
}

}  // namespace
}  // namespace ml
