// How the vehicles of the line-up feel, measured headless on the real physics: top speed on the
// flat, climbing, turning at speed, the hand brake on a hill and landing a jump. The bounds are
// generous on purpose: these catch a vehicle that cannot reach its speed, rolls over, slides
// away or flips, not small changes of tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "driving/vehicle_catalog.h"
#include "driving/vehicle_geometry.h"
#include "unit/driving_test_world.h"

namespace ml {
namespace {

using testing::DrivingWorld;

const std::vector<VehicleSpec>& LineUp() { return VehicleCatalog::Get().all(); }

// Pull of the motor at standstill against the vehicle's weight, every wheel driven.
float PullToWeight(const VehicleSpec& s) {
  return static_cast<float>(WheelCount(s)) * s.MotorPower / s.wheelRadius / (s.mass * 9.81f);
}

DriveInput Throttle(float throttle, float steer = 0.0f) {
  DriveInput in;
  in.throttle = throttle;
  in.steer = steer;
  return in;
}

TEST(DrivingFeel, FullThrottleOnTheFlatReachesMaxSpeed) {
  for (const VehicleSpec& setup : LineUp()) {
    DrivingWorld w;
    w.FlatGround();
    auto* car = w.Vehicle(setup);
    w.Run(1.0f);  // settle on the springs
    car->externalInput = Throttle(1.0f);
    w.Run(60.0f);
    float v = DrivingWorld::Speed(car);
    std::printf("  %-10s top speed %5.1f of %5.1f m/s\n", setup.name.c_str(), v, setup.MaxSpeed);
    EXPECT_GE(v, 0.9f * setup.MaxSpeed) << setup.name;
    EXPECT_LE(v, 1.1f * setup.MaxSpeed) << setup.name;
    EXPECT_GT(DrivingWorld::Uprightness(car), 0.95f) << setup.name;
  }
}

TEST(DrivingFeel, StrongestVehiclesClimbThirtyDegrees) {
  std::vector<VehicleSpec> strong;
  for (const VehicleSpec& s : LineUp())
    if (PullToWeight(s) >= 0.6f) strong.push_back(s);
  ASSERT_GE(strong.size(), 2u) << "the line-up needs climbers";
  EXPECT_TRUE(std::any_of(strong.begin(), strong.end(), [](const VehicleSpec& s) { return s.wheels == 6; }))
      << "the six-wheeler is one of them";
  for (const VehicleSpec& setup : strong) {
    DrivingWorld w;
    w.FlatGround();
    const float foot = setup.wheelbase * 0.5f + setup.wheelRadius + 1.0f;  // front wheels just short of it
    w.Slope(30.0f, foot);
    auto* car = w.Vehicle(setup);
    w.Run(1.0f);
    car->externalInput = Throttle(1.0f);
    w.Run(20.0f);
    glm::vec3 p = car->transform().position();
    std::printf("  %-10s climbed to %5.1f m up the slope (pull %.2f g)\n", setup.name.c_str(), p.y,
                PullToWeight(setup));
    EXPECT_GT(p.y, 20.0f) << setup.name << " stalled on the slope";
    EXPECT_GT(car->rigidbody()->velocity().y, 0.5f) << setup.name << " is not still climbing";
    EXPECT_GT(DrivingWorld::Uprightness(car), 0.7f) << setup.name;
  }
}

TEST(DrivingFeel, FullSpeedTurnDoesNotRollOver) {
  for (const VehicleSpec& setup : LineUp()) {
    DrivingWorld w;
    w.FlatGround();
    auto* car = w.Vehicle(setup);
    w.Run(1.0f);
    car->externalInput = Throttle(1.0f);
    w.Run(40.0f);
    float lowest = 1.0f;
    car->externalInput = Throttle(1.0f, 1.0f);  // full lock at full speed
    for (int i = 0; i < 300; ++i) {
      w.Run(0.02f);
      lowest = std::min(lowest, DrivingWorld::Uprightness(car));
    }
    std::printf("  %-10s least upright %.2f while turning\n", setup.name.c_str(), lowest);
    EXPECT_GT(lowest, 0.5f) << setup.name << " rolled over";
  }
}

TEST(DrivingFeel, HandBrakeHoldsOnTwentyDegrees) {
  for (const VehicleSpec& setup : LineUp()) {
    for (float facing : {0.0f, 180.0f}) {  // nose uphill, then nose downhill
      DrivingWorld w;
      const float degrees = 20.0f;
      w.Slope(degrees, -200.0f);
      float z = 0.0f;
      glm::vec3 at{0.0f, DrivingWorld::SlopeHeight(degrees, -200.0f, z) + 0.25f, z};
      // Lying on the slope: turned by `facing` about the vehicle's up, then tilted with the hill.
      glm::quat rot = glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0)) *
                      glm::angleAxis(glm::radians(facing), glm::vec3(0, 1, 0));
      auto* car = w.Vehicle(setup, at, 0.05f, rot);
      car->Brake_Down();
      car->externalInput = Throttle(0.0f);
      w.Run(2.0f);  // land and settle with the brake held
      glm::vec3 start = car->transform().position();
      w.Run(5.0f);
      float slid = glm::length(car->transform().position() - start);
      std::printf("  %-10s facing %3.0f slid %.3f m in 5 s\n", setup.name.c_str(), facing, slid);
      EXPECT_LT(slid, 0.25f) << setup.name << " facing " << facing;
    }
  }
}

TEST(DrivingFeel, LandingAThreeMetreJumpStaysUpright) {
  for (const VehicleSpec& setup : LineUp()) {
    // Flat out over the edge, as players do, and rolling off slowly, which tips the nose down most.
    for (float topSpeed : {setup.MaxSpeed, 6.0f}) {
      DrivingWorld w;
      w.FlatGround();
      w.Deck(3.0f);
      auto* car = w.Vehicle(setup, {0.0f, 3.0f, -60.0f});
      w.Run(1.0f);
      car->MaxSpeed = topSpeed;
      car->externalInput = Throttle(1.0f);
      int guard = 0;
      while (car->transform().position().z < 0.0f && ++guard < 3000) w.Run(0.02f);
      const float takeOff = DrivingWorld::Speed(car);
      float lowest = 1.0f;
      for (int i = 0; i < 300; ++i) {
        w.Run(0.02f);
        lowest = std::min(lowest, DrivingWorld::Uprightness(car));
      }
      std::printf("  %-10s off the edge at %4.1f m/s, least upright %.2f\n", setup.name.c_str(), takeOff, lowest);
      EXPECT_GT(lowest, 0.5f) << setup.name << " tipped over on landing";
      EXPECT_GT(DrivingWorld::Uprightness(car), 0.95f) << setup.name << " did not come down on its wheels";
      EXPECT_LT(car->transform().position().y, setup.wheelRadius + 0.5f) << setup.name << " is not back on the ground";
    }
  }
}

}  // namespace
}  // namespace ml
