// Raycast wheels on flat and sloped ground: rest, drive, brake, steer; and repeatable runs.
#include <cmath>

#include "physics_test_world.h"

namespace ml::physics_test {
namespace {

class PhysicsWheels : public PhysicsFixture {
 protected:
  static float Forward(const Car& c) { return glm::dot(c.body->velocity(), c.root->transform().forward()); }
  static void Drive(const Car& c, float motor, float brake, float steer = 0.0f) {
    for (WheelCollider* w : c.wheels) {
      w->motorTorque = motor;
      w->brakeTorque = brake;
    }
    c.wheels[0]->steerAngle = c.wheels[1]->steerAngle = steer;
  }
};

TEST_F(PhysicsWheels, RestsOnFlatGroundWithTheSagOfItsWeight) {
  Ground();
  Car car = MakeCar({0, 1.2f, 0});
  Steps(150);
  // Each wheel carries a quarter of the weight: sag = m g / 4 / spring.
  const float sag = 1500.0f * 9.81f / 4.0f / 35000.0f;
  for (WheelCollider* w : car.wheels) {
    ASSERT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->compression(), sag, 0.02f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    EXPECT_NEAR(hit.force, 1500.0f * 9.81f / 4.0f, 300.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    glm::vec3 p;
    glm::quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, w->radius, 0.01f);  // the wheel centre stands one radius above the ground
  }
  EXPECT_LT(Speed(*car.body), 0.02f);
  EXPECT_LT(std::fabs(car.body->velocity().y), 0.01f);
}

TEST_F(PhysicsWheels, AHeavyBodyStopsAtTheTargetPosition) {
  Ground();
  Car car = MakeCar({0, 1.2f, 0}, 6000.0f);  // a quarter of 6 t would sag 0.42 m: more than the travel
  Steps(150);
  for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->compression(), 0.15f, 0.02f);
  EXPECT_GT(car.root->transform().position().y, 0.7f);  // the body never sits on the ground
}

TEST_F(PhysicsWheels, MotorAcceleratesBrakeStopsSteeringTurns) {
  Ground();
  Car car = MakeCar({0, 1.0f, 0});
  Steps(50);
  Drive(car, 600.0f, 0.0f);
  Steps(150);  // 3 s
  const float v = Forward(car);
  // 4 × 600 N·m on 0.4 m wheels pushes 6000 N: about 4 m/s² on 1500 kg, less rolling losses.
  EXPECT_GT(v, 8.0f);
  EXPECT_LT(v, 13.0f);
  for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->rpm(), v / w->radius * 60.0f / (2 * 3.14159f), 15.0f);

  Drive(car, 0.0f, 3000.0f);
  Steps(150);
  EXPECT_LT(Speed(*car.body), 0.05f);
  for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->rpm(), 0.0f, 1.0f);

  // A right steer turns the nose to the right (+x) while driving.
  const float yawBefore = car.root->transform().eulerAngles().y;
  Drive(car, 400.0f, 0.0f, 20.0f);
  Steps(100);
  const glm::vec3 fwd = car.root->transform().forward();
  EXPECT_GT(fwd.x, 0.2f) << yawBefore;
  EXPECT_GT(car.root->transform().up().y, 0.95f);  // still upright
}

TEST_F(PhysicsWheels, BrakeHoldsOnASlopeAndReleasedItRollsDown) {
  // A 20° ramp rising along +z.
  GameObject* ramp = Box("Ramp", {0, 0, 0}, {40, 1, 200});
  ramp->transform().SetEulerAngles({-20, 0, 0});
  Car car = MakeCar({0, 2.0f, 0});
  car.root->transform().SetEulerAngles({-20, 0, 0});
  Drive(car, 0.0f, 5000.0f);
  Steps(100);
  const glm::vec3 held = car.root->transform().position();
  Steps(150);
  EXPECT_LT(glm::distance(held, car.root->transform().position()), 0.05f);
  EXPECT_LT(Speed(*car.body), 0.02f);
  Drive(car, 0.0f, 0.0f);
  Steps(100);
  EXPECT_LT(Forward(car), -2.0f);  // rolling back down
}

TEST_F(PhysicsWheels, WheelsInTheAirSpinAndStopUnderTheBrake) {
  Car car = MakeCar({0, 50.0f, 0});
  car.body->isKinematic = true;  // held up in the air
  Drive(car, 100.0f, 0.0f);
  Steps(10);
  for (WheelCollider* w : car.wheels) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(w->GetGroundHit(hit));
    EXPECT_GT(w->rpm(), 100.0f);
  }
  Drive(car, 0.0f, 1000.0f);
  Steps(10);
  for (WheelCollider* w : car.wheels) EXPECT_EQ(w->rpm(), 0.0f);
}

// Drives a car over a heightfield with a few bumps and returns the world's state hash.
std::uint64_t DriveOnce() {
  Runtime rt;
  PhysicsWorld physics;
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(65, 128, 128, 10));
  for (int r = 0; r < 65; ++r)
    for (int c = 0; c < 65; ++c) data->heights[r * 65 + c] = 0.05f * (1 + std::sin(c * 0.4f) * std::cos(r * 0.3f));
  GameObject* ground = CreateGameObject("Terrain");
  ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
  GameObject* car = CreateGameObject("Car");
  car->transform().SetPosition({64, 3, 20});
  car->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
  car->AddComponent<Rigidbody>()->mass = 1500;
  std::vector<WheelCollider*> wheels;
  for (glm::vec3 p : {glm::vec3{-0.8f, -0.4f, 1.4f}, glm::vec3{0.8f, -0.4f, 1.4f}, glm::vec3{-0.8f, -0.4f, -1.4f},
                      glm::vec3{0.8f, -0.4f, -1.4f}}) {
    GameObject* w = CreateGameObject("Wheel", car);
    w->transform().localPosition = p;
    wheels.push_back(w->AddComponent<WheelCollider>());
    wheels.back()->radius = 0.4f;
  }
  GameObject* crate = CreateGameObject("Crate");
  crate->transform().SetPosition({64, 4, 40});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->mass = 50;
  for (int i = 0; i < 400; ++i) {
    for (WheelCollider* w : wheels) w->motorTorque = i < 250 ? 500.0f : 0.0f;
    wheels[0]->steerAngle = wheels[1]->steerAngle = 15.0f * std::sin(i * 0.05f);
    rt.Frame(0.02);
  }
  return physics.StateHash();
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameState) {
  const std::uint64_t first = DriveOnce();
  EXPECT_EQ(first, DriveOnce());
}

// A wheel spun in the air moves nothing else, and still tells two states apart: the hash covers
// the wheels, not the bodies alone.
TEST(PhysicsDeterminism, TheHashSeesAWheelSpinInTheAir) {
  auto spinInTheAir = [](float torque) {
    Runtime rt;
    PhysicsWorld physics;
    GameObject* root = CreateGameObject("Car");
    root->transform().SetPosition({0, 50, 0});
    root->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
    root->AddComponent<Rigidbody>()->useGravity = false;
    auto* wheel = CreateGameObject("Wheel", root)->AddComponent<WheelCollider>();
    wheel->motorTorque = torque;
    for (int i = 0; i < 10; ++i) rt.Frame(0.02);
    EXPECT_FALSE(wheel->isGrounded());
    EXPECT_EQ(root->transform().position(), glm::vec3(0, 50, 0));
    return physics.StateHash();
  };
  EXPECT_EQ(spinInTheAir(0), spinInTheAir(0));
  EXPECT_NE(spinInTheAir(0), spinInTheAir(50));
}

TEST_F(PhysicsFixture, RenderPoseLiesBetweenTheLastTwoSteps) {
  GameObject* ball = Box("Ball", {0, 100, 0}, {1, 1, 1}, 1.0f);
  Steps(10);
  const float before = ball->transform().position().y;
  rt.Frame(0.02);
  const float after = ball->transform().position().y;
  rt.Frame(0.01);  // half a step of game time with no step
  glm::vec3 p;
  glm::quat q;
  ASSERT_TRUE(physics.RenderPose(ball->transform(), p, q));
  EXPECT_NEAR(p.y, (before + after) * 0.5f, 1e-3f);
  EXPECT_LT(after, before);
  // A static object draws where it is.
  GameObject* wall = Box("Wall", {5, 0, 0}, {1, 1, 1});
  EXPECT_FALSE(physics.RenderPose(wall->transform(), p, q));
}

}  // namespace
}  // namespace ml::physics_test
