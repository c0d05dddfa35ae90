// What a camera's view lets through to be drawn: spheres and meshes against its frustum, whose
// planes are in metres (so a sphere counts by its true radius), for a straight and a turned camera.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera_view.h"
#include "engine/scene/runtime.h"
#include "platform/camera.h"
#include "platform/render.h"

namespace ml::render {
namespace {

class CameraViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Camera::SetScreenSize(1280, 720);
    QualitySettings::SetQualityLevel(2);
    camera_ = CreateGameObject("Cam")->AddComponent<Camera>();
    camera_->farClipPlane = 100.0f;
  }
  void TearDown() override { QualitySettings::SetQualityLevel(0); }
  CameraView View() {
    rt_.Frame(0.02);
    return MakeCameraView(*camera_);
  }
  // Metres from the view's centre line to its left edge at `ahead` metres, and from there to a
  // point `outside` metres further left, measured square to the left plane.
  static float LeftEdge(float ahead) { return ahead * std::tan(HalfWidthAngle()); }
  static float DistanceOutsideLeft(float ahead, float x) { return (-x - LeftEdge(ahead)) * std::cos(HalfWidthAngle()); }
  static float HalfWidthAngle() { return std::atan(std::tan(glm::radians(30.0f)) * 1280.0f / 720.0f); }
  Runtime rt_;
  Camera* camera_ = nullptr;
};

TEST_F(CameraViewTest, SpheresOutsideAnyPlaneAreLeftOutAndOnesReachingInAreKept) {
  const CameraView view = View();
  const float left = DistanceOutsideLeft(10.0f, -12.0f);  // about 1.2 m
  const float above = (7.0f - 10.0f * std::tan(glm::radians(30.0f))) * std::cos(glm::radians(30.0f));
  struct Case {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool kept;
  } cases[] = {
      {"ahead", {0, 0, 10}, 0.5f, true},
      {"behind the camera", {0, 0, -5}, 1.0f, false},
      {"across the near plane", {0, 0, -0.5f}, 1.0f, true},
      {"beyond the far plane", {0, 0, 103}, 2.9f, false},
      {"reaching back over the far plane", {0, 0, 103}, 3.1f, true},
      {"just outside the left edge", {-12, 0, 10}, left - 0.05f, false},
      {"just reaching over the left edge", {-12, 0, 10}, left + 0.05f, true},
      {"outside the right edge", {12, 0, 10}, left - 0.05f, false},
      {"just outside the top edge", {0, 7, 10}, above - 0.05f, false},
      {"just reaching over the top edge", {0, 7, 10}, above + 0.05f, true},
      {"outside the bottom edge", {0, -7, 10}, above - 0.05f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SphereInPlanes(view.planes, c.centre, c.radius), c.kept) << c.what;
}

TEST_F(CameraViewTest, ATurnedCameraSeesAlongItsOwnForward) {
  camera_->transform().SetPosition({5, 1, 5});
  camera_->transform().SetEulerAngles({0, 90, 0});  // looking along +X
  const CameraView view = View();
  EXPECT_NEAR(view.forward.x, 1.0f, 1e-5f);
  EXPECT_TRUE(SphereInPlanes(view.planes, {20, 1, 5}, 0.5f));
  EXPECT_FALSE(SphereInPlanes(view.planes, {-10, 1, 5}, 0.5f)) << "behind";
  EXPECT_FALSE(SphereInPlanes(view.planes, {5, 1, 20}, 0.5f)) << "straight ahead of the unturned camera";
  EXPECT_NEAR(view.farClip, 100.0f, 1e-4f);
}

TEST_F(CameraViewTest, AMeshCountsWithItsPlacedAndScaledBounds) {
  const CameraView view = View();
  Mesh box = MeshBuilder::Box({1, 1, 1});  // a sphere of 0.87 m around it
  const glm::mat4 outside = glm::translate(glm::mat4(1.0f), {-12, 0, 10});
  EXPECT_FALSE(MeshInPlanes(view.planes, box, outside));
  EXPECT_TRUE(MeshInPlanes(view.planes, box, outside * glm::scale(glm::mat4(1.0f), {1, 4, 1})))
      << "4 m tall, its sphere reaches into the view";
  EXPECT_TRUE(MeshInPlanes(view.planes, box, glm::translate(glm::mat4(1.0f), {0, 0, 10})));
  EXPECT_FLOAT_EQ(MaxScale(glm::scale(glm::mat4(1.0f), {2, 3, 0.5f})), 3.0f);
}

}  // namespace
}  // namespace ml::render
