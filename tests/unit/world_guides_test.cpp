// What keeps the player on course and tells them what happens: the play area and the way back to
// the track, the pointer to the next stretch, the cabin that shows cracked glass, and the tyre
// tracks the wheels leave.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/runtime.h"
#include "gameplay/cabin_glass_view.h"
#include "gameplay/hud_guides.h"
#include "gameplay/play_area_guard.h"
#include "gameplay/wheel_effects.h"
#include "platform/render.h"

namespace ml {
namespace {

const std::vector<glm::vec3> kRoute = {{0, 1, 0}, {0, 2, 100}, {100, 2, 100}};

TEST(PlayArea, BringsBackToTheNearestPointOfTheTrackFacingAlongIt) {
  struct Case {
    glm::vec3 from;
    glm::vec3 expected;
    float heading;
  } cases[] = {
      {{-30, 0, 50}, {0, 1.5f, 50}, 0.0f},    // beside the first stretch: its middle, facing +z
      {{40, 0, 130}, {40, 2, 100}, 90.0f},    // beside the second: facing +x
      {{-10, 0, -40}, {0, 1, 0}, 0.0f},       // behind the start: the start
      {{180, 0, 120}, {100, 2, 100}, 90.0f},  // past the end: the end
  };
  for (const Case& c : cases) {
    const RoutePlace place = NearestRoutePlace(kRoute, c.from);
    EXPECT_NEAR(glm::length(place.position - c.expected), 0.0f, 1e-3f) << c.from.x << ", " << c.from.z;
    EXPECT_NEAR(place.heading, c.heading, 1e-3f) << c.from.x << ", " << c.from.z;
  }
  PlayAreaGuard guard;
  guard.size = 600.0f;
  guard.margin = 24.0f;
  guard.lowest = -20.0f;
  EXPECT_FALSE(guard.Outside({300, 5, 300}));
  EXPECT_FALSE(guard.Outside({25, 5, 575}));
  EXPECT_TRUE(guard.Outside({23, 5, 300}));  // up on the rim
  EXPECT_TRUE(guard.Outside({300, 5, 590}));
  EXPECT_TRUE(guard.Outside({300, -21, 300}));  // fell through
}

TEST(RoutePointer, AimsAheadAlongTheTrackAsTheCameraSeesIt) {
  // From the first stretch, 30 m ahead is still on it; near its end the aim turns the corner.
  // (Metres along the road as it climbs: a few millimetres short of those across the map.)
  EXPECT_NEAR(glm::length(PointAhead(kRoute, {3, 0, 20}, 30.0f) - glm::vec3(0, 1.5f, 50)), 0.0f, 0.01f);
  EXPECT_NEAR(glm::length(PointAhead(kRoute, {0, 0, 90}, 30.0f) - glm::vec3(20, 2, 100)), 0.0f, 0.01f);
  EXPECT_NEAR(glm::length(PointAhead(kRoute, {90, 0, 100}, 30.0f) - glm::vec3(100, 2, 100)), 0.0f, 0.01f);
  struct Case {
    glm::vec3 forward, target;
    float degrees;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 10}, 0.0f},     // straight ahead: up
      {{0, 0, 1}, {10, 0, 0}, 90.0f},    // to the right
      {{0, 0, 1}, {-10, 0, 0}, -90.0f},  // to the left
      {{1, 0, 0}, {0, 0, 10}, -90.0f},   // facing +x, the target lies to the left
      {{0, 0, 1}, {0, 0, -10}, 180.0f},  // behind
  };
  for (const Case& c : cases)
    EXPECT_NEAR(std::abs(PointerDegrees(c.forward, {0, 0, 0}, c.target)), std::abs(c.degrees), 1e-3f);
  EXPECT_GT(PointerDegrees({0, 0, 1}, {0, 0, 0}, {10, 0, 1}), 0.0f);
  EXPECT_LT(PointerDegrees({1, 0, 0}, {0, 0, 0}, {0, 0, 10}), 0.0f);
}

TEST(CabinGlass, OnlyTheDriversSeatIsInTheCabin) {
  EXPECT_TRUE(InCabin({-0.35f, 1.2f, 0.3f}));  // the driver's eyes
  EXPECT_FALSE(InCabin({0.0f, 3.5f, -8.0f}));  // the follow camera, above and behind
  EXPECT_FALSE(InCabin({-3.5f, 2.5f, 5.0f}));  // a front corner view
  EXPECT_FALSE(InCabin({5.0f, 1.0f, 0.0f}));   // beside it
}

TEST(TyreTracks, SoftGroundTakesTracksThatFadeAndGoWithin) {
  Runtime rt;
  QualitySettings::SetQualityLevel(0);
  GameObject* holder = CreateGameObject("WheelEffects");
  auto* fx = holder->AddComponent<WheelEffects>();
  const glm::vec3 side(1, 0, 0);
  // Rock takes nothing; mud takes a track once the wheel has rolled on from where it touched.
  fx->AddTrack(0, {0, 0, 0}, side, 0.1f, 0.0f);
  fx->AddTrack(0, {0, 0, 2}, side, 0.1f, 0.0f);
  EXPECT_TRUE(fx->pieces().empty());
  fx->AddTrack(0, {0, 0, 2}, side, 0.9f, 0.0f);
  fx->AddTrack(0, {0, 0, 2.1f}, side, 0.9f, 0.0f);  // not far enough yet
  EXPECT_TRUE(fx->pieces().empty());
  fx->AddTrack(0, {0, 0, 3}, side, 0.9f, 0.0f);
  ASSERT_EQ(fx->pieces().size(), 1u);
  // Never more than the quality level keeps: the oldest go first.
  const int limit = QualitySettings::current().groundMarks;
  for (int i = 0; i < limit + 10; ++i) fx->AddTrack(1, {5, 0, float(i)}, side, 0.9f, 1.0f);
  EXPECT_EQ(static_cast<int>(fx->pieces().size()), limit);
  EXPECT_EQ(fx->pieces().back().born, 1.0f);
  // Fading: drawn fainter with age, and gone after their lifetime.
  fx->RebuildTracks(fx->trackLifetime * 0.5f);
  const Mesh& drawn = *holder->transform().Find("TyreTracks")->gameObject().GetComponent<MeshRenderer>()->mesh;
  ASSERT_FALSE(drawn.colours.empty());
  EXPECT_NEAR(drawn.colours[0].a, 0.55f * 0.9f * 0.5f, 0.05f);
  fx->RebuildTracks(fx->trackLifetime + 2.0f);
  EXPECT_TRUE(fx->pieces().empty());
  EXPECT_EQ(fx->trackPieces, 0);
}

}  // namespace
}  // namespace ml
