// The drive rules of one wheel: motor torque fading with speed, the pedal rule, hand brake, finish.
#include <gtest/gtest.h>

#include "driving/offroad_car_controller.h"
#include "engine/scene/runtime.h"

namespace ml {
namespace {

// Feeds one wheel's speed, spin and input to DriveWheel and compares the motor torque, the total
// brake torque and the pedal rule's share with a table. The expected motor torque is throttle *
// MotorPower * (1 - speed / MaxSpeed), with the fade stopping at 0. The spin decides whether the
// throttle pushes against the rolling and so brakes as well. One controller serves all rows, so
// each row sets the finish flag and the hand brake anew.
constexpr float kPower = 1000.0f, kBrake = 3000.0f, kMax = 20.0f;

// Speed carries no direction: the reversing rows pair a positive speed with a negative rpm, so the
// rolling direction comes from rpm.
struct Case {
  const char* what;
  float speed;  // m/s
  float rpm;    // the wheel's spin, + forward
  float throttle;
  bool space = false;
  bool handBrake = false;
  bool finish = false;
  float motor;  // expected motor torque
  float brake;  // expected brake torque
  float pedal;  // expected pedal-rule brake (brakeTorq)
};

TEST(DriveWheelRules, Table) {
  // At 5 m/s of 20 the fade is 1 - 0.25 = 0.75, so full reverse gives -750. Pushing back at 120
  // rpm and 4 m/s gives -800 and the full 3000 of brake together. Exactly 20 rpm does not brake
  // yet, 20.5 does. The hand brake and the finish raise only the total brake torque; pedalBrake
  // stays 0 unless the pedal rule itself brakes.
  const Case cases[] = {
      {"full throttle from standstill", 0, 0, 1, false, false, false, kPower, 0, 0},
      {"half of MaxSpeed gives half the power", 10, 300, 1, false, false, false, kPower * 0.5f, 0, 0},
      {"at MaxSpeed the torque is gone", 20, 500, 1, false, false, false, 0, 0, 0},
      {"above MaxSpeed it never turns negative", 30, 700, 1, false, false, false, 0, 0, 0},
      {"full reverse from standstill", 0, 0, -1, false, false, false, -kPower, 0, 0},
      {"reverse fades the same way", 5, -100, -1, false, false, false, -kPower * 0.75f, 0, 0},
      {"reverse above MaxSpeed is capped too", 25, -600, -1, false, false, false, 0, 0, 0},
      {"pushing back while rolling forward brakes and drives back", 4, 120, -1, false, false, false, -kPower * 0.8f,
       kBrake, kBrake},
      {"at 20 rpm the push only drives", 0.5f, 20, -1, false, false, false, -kPower * 0.975f, 0, 0},
      {"just over 20 rpm it brakes", 0.5f, 20.5f, -1, false, false, false, -kPower * 0.975f, kBrake, kBrake},
      {"pushing forward while rolling back brakes", 4, -120, 0.5f, false, false, false, kPower * 0.4f, kBrake, kBrake},
      {"no throttle while rolling back coasts", 4, -120, 0, false, false, false, 0, 0, 0},
      {"zero rpm counts as forward", 0, 0, 0.3f, false, false, false, kPower * 0.3f, 0, 0},
      {"space is a brake pedal", 6, 200, 1, true, false, false, kPower * 0.7f, kBrake, kBrake},
      {"hand brake brakes whatever the pedal rule says", 6, 200, 1, false, true, false, kPower * 0.7f, kBrake, 0},
      {"hand brake keeps the pedal rule's value on record", 6, 200, -1, false, true, false, -kPower * 0.7f, kBrake,
       kBrake},
      {"after the finish every frame brakes", 6, 200, 0, false, false, true, 0, kBrake, 0},
  };
  Runtime rt;
  auto* car = CreateGameObject("Car")->AddComponent<OffroadCarController>();
  car->MotorPower = kPower;
  car->BrakingTorque = kBrake;
  car->MaxSpeed = kMax;
  for (const Case& c : cases) {
    car->IsFinish = c.finish;
    // Brake_Up is needed as well: the hand brake would otherwise stay on from the row before.
    if (c.handBrake)
      car->Brake_Down();
    else
      car->Brake_Up();
    DriveInput in;
    in.throttle = c.throttle;
    in.brake = c.space;
    WheelDrive d = car->DriveWheel(c.speed, c.rpm, in);
    // The motor torque is a rounded product and gets a tolerance; the brake values are either 0 or
    // kBrake.
    EXPECT_NEAR(d.motorTorque, c.motor, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(d.brakeTorque, c.brake) << c.what;
    EXPECT_FLOAT_EQ(d.pedalBrake, c.pedal) << c.what;
  }
}

// At standstill speed / MaxSpeed would be 0 / 0 here. A NaN torque would fail the equality, so the
// result has to be a real 0.
TEST(DriveWheelRules, NoTopSpeedMeansNoDrive) {
  Runtime rt;
  auto* car = CreateGameObject("Car")->AddComponent<OffroadCarController>();
  car->MotorPower = kPower;
  car->MaxSpeed = 0.0f;  // a stretch that stops the vehicle
  DriveInput in;
  in.throttle = 1.0f;
  EXPECT_EQ(car->DriveWheel(0.0f, 0.0f, in).motorTorque, 0.0f);
}

}  // namespace
}  // namespace ml
