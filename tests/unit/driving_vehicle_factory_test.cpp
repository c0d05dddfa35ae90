// What BuildVehicle hands the rest of the game: the parts other components look up by name, the
// drive controller and engine sound wired to them, and drawn wheels that follow the physics.
#include <gtest/gtest.h>

#include "driving/car_audio.h"
#include "driving/vehicle_catalog.h"
#include "driving/wheel_model.h"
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
      {"Windows", true},
      {"BodyCollider", true},
      {"WheelFL", true},
      {"WheelFR", true},
      {"WheelRL", true},
      {"WheelRR", true},
      {"WheelModelFL", true},
      {"CenterOfMass", true},
      {"TargetPoint", true},
      {"Cameras", true},
      {"Arrow", true},
      {"GlassBrake", true},
      {"HandBackLight", false},
      {"CarBackLightSystem", false},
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

    auto* controller = car->GetComponent<OffroadCarController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Wheels.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(controller->Wheels[k].wheelCollider) << k;
      EXPECT_EQ(controller->Wheels[k].Steering, k < 2) << "the front wheels steer";
    }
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
  DrivingWorld w;
  w.FlatGround();
  auto* car = w.Vehicle(VehicleCatalog::Get().at(0));
  car->externalInput.throttle = 1.0f;
  car->externalInput.steer = -1.0f;
  w.Run(1.5f);
  for (const char* name : {"WheelModelFL", "WheelModelRR"}) {
    GameObject* model = Part(car->gameObject(), name);
    WheelCollider* wc = model->GetComponent<WheelModel>()->wheelCollider.get();
    glm::vec3 p;
    glm::quat r;
    wc->GetWorldPose(p, r);
    EXPECT_LT(glm::length(model->transform().position() - p), 1e-4f) << name;
    EXPECT_GT(std::fabs(glm::dot(model->transform().rotation(), r)), 0.9999f) << name;
  }
  // The front wheel is steered left, so its drawn axle is turned from the body's.
  GameObject* front = Part(car->gameObject(), "WheelModelFL");
  EXPECT_LT(glm::dot(front->transform().right(), car->transform().right()), 0.95f);
}

}  // namespace
}  // namespace ml
