// Camera maths in the game's left-handed world, Camera::main's choice, and the quality levels.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "platform/camera.h"
#include "platform/render.h"

namespace ml {
namespace {

// Builds cameras on plain game objects and checks them against figures that follow from a 1280 by
// 720 screen and the highest quality level. The Runtime member is constructed before SetUp and
// outlives TearDown, so the objects from Make have it for the whole test. The quality level is
// static and outlasts a test, so it goes back to 0 afterwards; the last test has no fixture and
// resets it itself.
class RenderCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    Camera::SetScreenSize(1280, 720);
    QualitySettings::SetQualityLevel(2);
  }
  void TearDown() override { QualitySettings::SetQualityLevel(0); }
  Camera* Make(const std::string& name, const std::string& tag = "Untagged", float depth = 0) {
    GameObject* g = CreateGameObject(name);
    g->tag = tag;
    auto* c = g->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  Runtime rt;
};

TEST_F(RenderCamera, RightIsRightAndUpIsUpOnScreen) {
  Camera* cam = Make("Cam");
  rt.Frame(0.02);
  glm::vec3 ahead = cam->WorldToScreenPoint({0, 0, 10});
  // A point on the view axis lands mid-screen, 1280 / 2 = 640 and 720 / 2 = 360, and z carries its
  // distance ahead.
  EXPECT_NEAR(ahead.x, 640, 0.5f);
  EXPECT_NEAR(ahead.y, 360, 0.5f);
  EXPECT_NEAR(ahead.z, 10, 1e-3f);
  EXPECT_GT(cam->WorldToScreenPoint({2, 0, 10}).x, 700);  // +X (the vehicle's right) on the right
  EXPECT_GT(cam->WorldToScreenPoint({0, 2, 10}).y, 400);  // screen y from the bottom
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);    // behind the camera

  cam->transform().SetEulerAngles({0, 90, 0});  // now looking along +X
  EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 640, 0.5f);
  // The round trip needs no field-of-view figure. The z of 25 is the depth that picks one world
  // point out of all those under the pixel.
  glm::vec3 back = cam->ScreenToWorldPoint({900, 200, 25});
  glm::vec3 again = cam->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 900, 0.05f);
  EXPECT_NEAR(again.y, 200, 0.05f);
  EXPECT_NEAR(again.z, 25, 1e-3f);
}

TEST_F(RenderCamera, MainPrefersTheTaggedEnabledCamera) {
  // First is older and has the lower depth, so neither of these can outrank the tag.
  Camera* first = Make("First", "Untagged", -1);
  Camera* tagged = Make("Tagged", "MainCamera", 5);
  rt.Frame(0.02);
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged->SetEnabled(true);
  ASSERT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(RenderCamera, DrawDistanceOfTheQualityLevelCapsTheFarPlane) {
  Camera* cam = Make("Cam");
  cam->farClipPlane = 1500;
  QualitySettings::SetQualityLevel(0);
  EXPECT_FLOAT_EQ(cam->effectiveFarClip(), QualitySettings::preset(0).drawDistance);
  QualitySettings::SetQualityLevel(2);
  // The nearer of the two distances counts: level 2 reaches at least 1500, so the camera's own
  // value stands.
  EXPECT_FLOAT_EQ(cam->effectiveFarClip(), 1500);
  cam->farClipPlane = 1000;  // the level's own setting wins when nearer
  EXPECT_FLOAT_EQ(cam->effectiveFarClip(), 1000);
}

TEST(QualitySettings, LevelsByIndexAndWhatTheyChange) {
  auto names = QualitySettings::names();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0], "Low");
  EXPECT_STREQ(names[1], "Medium");
  EXPECT_STREQ(names[2], "High");
  // Asked and resulting level: -3 is raised to 0 and 7 lowered to 2.
  const std::pair<int, int> clamps[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
  for (auto [asked, got] : clamps) {
    QualitySettings::SetQualityLevel(asked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), got) << asked;
  }
  const QualityPreset &low = QualitySettings::preset(0), &mid = QualitySettings::preset(1),
                      &high = QualitySettings::preset(2);
  EXPECT_FALSE(low.shadows);
  EXPECT_TRUE(high.shadows);
  EXPECT_LT(low.drawDistance, mid.drawDistance);
  EXPECT_LT(mid.drawDistance, high.drawDistance);
  EXPECT_LT(low.particleShare, high.particleShare);
  EXPECT_FALSE(low.postAntiAliasing || low.msaaSamples > 1);
  EXPECT_TRUE(high.postAntiAliasing || high.msaaSamples > 1);
  QualitySettings::SetQualityLevel(0);
}

}  // namespace
}  // namespace ml
