// Ray and line casts: layer masks, triggers, heightfield ground.
#include <cmath>

#include "physics_test_world.h"

namespace ml::physics_test {
namespace {

class PhysicsQueries : public PhysicsFixture {};

TEST_F(PhysicsQueries, LinecastHonoursLayerMasks) {
  // Three walls across the line at x = 2, 4, 6 on layers 0, 2 (Ignore Raycast) and 8.
  Box("Default", {2, 0, 0}, {0.2f, 4, 4})->layer = 0;
  Box("Ignored", {4, 0, 0}, {0.2f, 4, 4})->layer = Layers::IgnoreRaycast;
  Box("Eight", {6, 0, 0}, {0.2f, 4, 4})->layer = 8;
  struct Case {
    int mask;
    const char* first;  // nullptr: nothing hit
  } cases[] = {
      {Layers::DefaultRaycastLayers, "Default"},
      {Layers::AllLayers, "Default"},
      {Layers::MaskOf(2), "Ignored"},
      {Layers::MaskOf(8), "Eight"},
      {Layers::MaskOf(2) | Layers::MaskOf(8), "Ignored"},
      {Layers::MaskOf(5), nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = Physics::Linecast({0, 0, 0}, {10, 0, 0}, hit, c.mask);
    ASSERT_EQ(any, c.first != nullptr) << "mask " << c.mask;
    if (!any) continue;
    EXPECT_EQ(hit.gameObject()->name, c.first) << "mask " << c.mask;
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  }
  // Ignored walls are not hit by the default mask even when the line only reaches them.
  EXPECT_FALSE(Physics::Linecast({3, 0, 0}, {5, 0, 0}));
  // The line stops where it ends.
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {1.8f, 0, 0}));
}

TEST_F(PhysicsQueries, CastsSkipTriggersUnlessAsked) {
  Trigger("Volume", {2, 0, 0}, {1, 1, 1});
  Box("Wall", {5, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, Layers::AllLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.gameObject()->name, "Volume");
  const auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, Layers::AllLayers, QueryTriggers::Collide);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsQueries, RaysHitTheBodyPartThatWasHit) {
  GameObject* car = Box("Car", {0, 10, 0}, {2, 1, 4}, 100.0f);
  car->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* roof = CreateGameObject("Roof", car);
  roof->transform().localPosition = {0, 1, 0};
  roof->AddComponent<BoxCollider>()->size = {1, 1, 1};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Roof");
  EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 11.5f, 1e-3f);
}

TEST_F(PhysicsQueries, RaycastLandsOnTheHeightfield) {
  // A 64 m square tilted along x: height = x / 4, plus a bump at the centre.
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(65, 64, 64, 20));
  for (int r = 0; r < 65; ++r)
    for (int c = 0; c < 65; ++c) data->heights[r * 65 + c] = (c * 1.0f / 4.0f) / 20.0f;
  data->heights[32 * 65 + 32] += 0.1f;  // 2 m spike at (32, 32)
  GameObject* ground = CreateGameObject("Terrain");
  ground->transform().SetPosition({-10, -3, 5});
  ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
  for (glm::vec2 xz : {glm::vec2{3.0f, 7.5f}, glm::vec2{20.25f, 40.0f}, glm::vec2{60.0f, 1.0f}}) {
    RaycastHit hit;
    const glm::vec3 from{xz.x - 10, 100, xz.y + 5};
    ASSERT_TRUE(Physics::Raycast(from, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, data->SampleHeight(xz.x, xz.y) - 3, 0.02f) << xz.x << "," << xz.y;
    EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
    const glm::vec3 n = data->SampleNormal(xz.x, xz.y);
    EXPECT_NEAR(glm::dot(hit.normal, n), 1.0f, 1e-3f);
  }
  RaycastHit top;
  ASSERT_TRUE(Physics::Raycast({22, 100, 37}, {0, -1, 0}, top));
  EXPECT_NEAR(top.point.y, 32 / 4.0f + 2 - 3, 0.02f);
}

TEST(HeightfieldSampling, BilinearBetweenSamplesAndClampedOutside) {
  HeightfieldData d = HeightfieldData::Flat(3, 2, 2, 10);
  d.heights = {0, 0.1f, 0.2f, 0, 0.1f, 0.2f, 0.5f, 0.5f, 0.5f};
  EXPECT_FLOAT_EQ(d.SampleHeight(0.5f, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(d.SampleHeight(1.0f, 1.5f), 3.0f);
  EXPECT_FLOAT_EQ(d.SampleHeight(-5.0f, -5.0f), 0.0f);
  EXPECT_FLOAT_EQ(d.SampleHeight(9.0f, 0.0f), 2.0f);
  EXPECT_GT(d.SampleNormal(0.5f, 0.0f).y, 0.0f);
  EXPECT_LT(d.SampleNormal(0.5f, 0.0f).x, 0.0f);  // rising along +x tilts the normal back
  HeightfieldData bad;
  EXPECT_FALSE(bad.valid());
  EXPECT_EQ(bad.SampleHeight(1, 1), 0.0f);
}

}  // namespace
}  // namespace ml::physics_test

namespace ml::physics_test {
namespace {

TEST_F(PhysicsQueries, BodiesComeToRestOnTheHeightfield) {
  // Boxes dropped on gentle hills rest on the ground under them, not above or inside it
  // (the quick height test in front of the triangle tests must never hide a real contact).
  auto data = std::make_shared<HeightfieldData>(HeightfieldData::Flat(129, 256, 256, 20));
  for (int r = 0; r < 129; ++r)
    for (int c = 0; c < 129; ++c) data->heights[r * 129 + c] = 0.3f + 0.05f * std::sin(c * 0.2f) * std::cos(r * 0.15f);
  GameObject* ground = CreateGameObject("Terrain");
  ground->transform().SetPosition({-128, -6, -128});
  ground->AddComponent<TerrainCollider>()->SetTerrainData(data);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 4; ++i) boxes.push_back(Box("Crate", {-60.0f + 37.0f * i, 10, 20.0f - 11.0f * i}, {1, 1, 1}, 20));
  Steps(250);
  for (GameObject* b : boxes) {
    const glm::vec3 p = b->transform().position();
    const float ground = data->SampleHeight(p.x + 128, p.z + 128) - 6;
    EXPECT_NEAR(p.y, ground + 0.5f, 0.15f) << p.x << "," << p.z;
    EXPECT_LT(Speed(*b->GetComponent<Rigidbody>()), 0.05f);
  }
}

}  // namespace
}  // namespace ml::physics_test
