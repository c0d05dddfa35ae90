// The ghost's drawn copy of a vehicle: the body in one shell that covers what the vehicle's own
// body covers, wheels that steer and spin, and the fade that hides it between the camera and the
// player and inside the player's vehicle.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "driving/ghost_vehicle.h"
#include "driving/vehicle_body.h"
#include "driving/vehicle_catalog.h"
#include "unit/driving_test_world.h"

namespace ml {
namespace {

using testing::DrivingWorld;

// The box around every drawn part of a body, in vehicle space.
Bounds DrawnBounds(const VehicleBodyObjects& body) {
  Bounds out{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (GameObject* part : {body.body, body.windows, body.headlights, body.spareWheel}) {
    if (!part) continue;
    const auto* r = part->GetComponent<MeshRenderer>();
    const glm::mat4 m = part->transform().localToWorldMatrix();
    for (const glm::vec3& p : r->mesh->positions) {
      const glm::vec3 w(m * glm::vec4(p, 1.0f));
      out.min = glm::min(out.min, w);
      out.max = glm::max(out.max, w);
    }
  }
  return out;
}

TEST(GhostVehicle, EveryVehicleGetsOneShellOverItsBodyAndItsOwnWheels) {
  for (int i = 0; i < VehicleCatalog::Get().count(); ++i) {
    DrivingWorld w;
    const VehicleSpec& setup = VehicleCatalog::Get().at(i);
    GameObject* reference = CreateGameObject("Reference");
    const Bounds body = DrawnBounds(BuildVehicleBody(*reference, setup));

    const GhostVehicle ghost = BuildGhostVehicle(CurrentScene(), setup);
    ASSERT_NE(ghost.shell, nullptr);
    EXPECT_FALSE(ghost.root->activeSelf()) << "hidden until a ghost drives";
    ASSERT_EQ(ghost.wheelCount, WheelCount(setup));
    const std::vector<MeshRenderer*> drawn = ghost.root->GetComponentsInChildren<MeshRenderer>(true);
    EXPECT_EQ(drawn.size(), 1u + ghost.wheelCount) << "one draw for the body, one a wheel";
    for (MeshRenderer* r : drawn) {
      EXPECT_EQ(r->material, ghost.material) << "one material, so one fade";
      EXPECT_FALSE(r->castShadows);
    }
    EXPECT_FLOAT_EQ(ghost.material->color.a, kGhostAlpha);
    EXPECT_EQ(ghost.material->emissionStrength, 0.0f) << "a ghost's lamps throw no glow";

    // The shell is the vehicle's body where the vehicle has it (the spare wheel is the ghost's
    // own, a little slimmer than the drawn one).
    const Bounds shell = ghost.shell->GetComponent<MeshRenderer>()->mesh->bounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(shell.min[axis], body.min[axis], 0.05f) << setup.name << " axis " << axis;
      EXPECT_NEAR(shell.max[axis], body.max[axis], 0.05f) << setup.name << " axis " << axis;
    }
    for (int wheel = 0; wheel < ghost.wheelCount; ++wheel)
      EXPECT_EQ(ghost.wheels[wheel]->transform().localPosition, WheelCentre(setup, wheel));
  }
}

TEST(GhostVehicle, WheelsSteerAtTheFrontAndSpinAboutTheirAxles) {
  DrivingWorld w;
  const VehicleSpec& setup = VehicleCatalog::Get().at(0);
  const GhostVehicle ghost = BuildGhostVehicle(CurrentScene(), setup);
  PoseGhostWheels(ghost, 20.0f, {0.25f, 0.25f, 0.5f, 0.5f});
  auto forwardOf = [&](int wheel) { return ghost.wheels[wheel]->transform().localRotation * glm::vec3(0, 0, 1); };
  auto axleOf = [&](int wheel) { return ghost.wheels[wheel]->transform().localRotation * glm::vec3(1, 0, 0); };
  // A quarter turn of spin points a front wheel's forward up, steered 20 degrees to the right.
  const glm::vec3 steered = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 0);
  for (int wheel : {0, 1}) {
    EXPECT_NEAR(glm::dot(axleOf(wheel), steered), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(forwardOf(wheel), glm::vec3(0, -1, 0)), 1.0f, 1e-4f);
  }
  // Half a turn at the back, and no steer there.
  for (int wheel : {2, 3}) {
    EXPECT_NEAR(glm::dot(axleOf(wheel), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(forwardOf(wheel), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
  }
}

TEST(GhostVehicle, VisibilityFadesBetweenTheCameraAndThePlayerAndInsideThePlayer) {
  constexpr float kEye = 7.6f;   // metres from the follow camera to the player's vehicle
  constexpr float kFar = 50.0f;  // far from the other vehicle
  const float midNearer = (kGhostNearerFull + kGhostNearerNone) * 0.5f;
  const float midApart = (kGhostApartFull + kGhostApartNone) * 0.5f;
  struct Case {
    const char* where;
    float ghostToCamera, playerToCamera, ghostToPlayer, least, most;
  };
  const Case cases[] = {
      {"far ahead", 60.0f, kEye, kFar, 1.0f, 1.0f},
      {"beside the player", 8.3f, kEye, 3.2f, 1.0f, 1.0f},
      {"a little nearer the camera", kEye - kGhostNearerFull, kEye, 2.0f, 1.0f, 1.0f},
      {"halfway into the fade", kEye - midNearer, kEye, midNearer, 0.45f, 0.55f},
      {"between the camera and the player", kEye - kGhostNearerNone, kEye, kGhostNearerNone, 0.0f, 0.0f},
      {"at the camera", 1.0f, kEye, kEye - 1.0f, 0.0f, 0.0f},
      {"beside a close orbit camera", kGhostCameraFull, kGhostCameraFull, 2.5f, 1.0f, 1.0f},
      {"touching a close orbit camera", kGhostCameraNone, 4.0f, 3.0f, 0.0f, 0.0f},
      {"matching the player's run", kEye, kEye, 0.0f, 0.0f, 0.0f},
      {"inside the player", kEye, kEye, kGhostApartNone, 0.0f, 0.0f},
      {"a little ahead of the player", kEye + kGhostApartFull, kEye, kGhostApartFull, 1.0f, 1.0f},
      {"half out of the player", kEye + midApart, kEye, midApart, 0.45f, 0.55f},
  };
  for (const Case& c : cases) {
    const float v = GhostVisibility(c.ghostToCamera, c.playerToCamera, c.ghostToPlayer);
    EXPECT_GE(v, c.least) << c.where;
    EXPECT_LE(v, c.most) << c.where;
  }
  // Coming nearer the camera, or deeper into the player, never shows more of it.
  for (float d = 0.0f; d < 10.0f; d += 0.1f) {
    EXPECT_LE(GhostVisibility(d, kEye, kFar), GhostVisibility(d + 0.1f, kEye, kFar)) << d;
    EXPECT_LE(GhostVisibility(kFar, kEye, d * 0.2f), GhostVisibility(kFar, kEye, d * 0.2f + 0.02f)) << d;
  }
}

TEST(GhostVehicle, AFadedOutGhostIsNotDrawnAndComesBack) {
  DrivingWorld w;
  const GhostVehicle ghost = BuildGhostVehicle(CurrentScene(), VehicleCatalog::Get().at(0));
  ghost.root->SetActive(true);
  EXPECT_TRUE(ghost.material->writesDepth) << "in full it hides its inner panels";
  FadeGhost(ghost, 0.5f);
  EXPECT_FLOAT_EQ(ghost.material->color.a, kGhostAlpha * 0.5f);
  EXPECT_FALSE(ghost.material->writesDepth) << "a fading ghost hides no spray behind it";
  for (MeshRenderer* r : ghost.root->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->enabled());
  FadeGhost(ghost, 0.0f);
  for (MeshRenderer* r : ghost.root->GetComponentsInChildren<MeshRenderer>(true))
    EXPECT_FALSE(r->enabled()) << r->gameObject().name << " drawn while faded out";
  EXPECT_TRUE(ghost.root->activeSelf()) << "faded, not hidden: the ghost still drives";
  FadeGhost(ghost, 1.0f);
  EXPECT_FLOAT_EQ(ghost.material->color.a, kGhostAlpha);
  EXPECT_TRUE(ghost.material->writesDepth);
  for (MeshRenderer* r : ghost.root->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->enabled());
}

}  // namespace
}  // namespace ml
