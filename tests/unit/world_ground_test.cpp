// What the ground is made of: the blend of materials by slope, water, moisture and the route; the
// paint and material map a level's terrain gets from it; the noise and the detail texture tiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "art/ground_textures.h"
#include "gameplay/ground_materials.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/content.h"
#include "platform/noise.h"

namespace ml {
namespace {

LevelDefinition ReadLevel(int n) {
  std::string error;
  auto file = LoadContent(LevelFileName(n), error);
  LevelDefinition level;
  level.number = n;
  EXPECT_TRUE(file && ReadLevelFile(*file, level, error)) << error;
  return level;
}

GroundMaterial Dominant(const MaterialWeights& w) {
  return static_cast<GroundMaterial>(std::max_element(w.begin(), w.end()) - w.begin());
}

TEST(GroundMaterials, EachSpotTakesTheMaterialItsPlaceCallsFor) {
  const GroundPalette meadow = PaletteForLevel(1), highland = PaletteForLevel(13);
  struct Case {
    const char* what;
    const GroundPalette& palette;
    float slope, aboveWater, moisture, routeDistance;
    GroundMaterial expected;
  } cases[] = {
      {"a dry flat meadow far from the road", meadow, 3, 6, 0.4f, 60, GroundMaterial::Grass},
      {"a cliff", meadow, 48, 6, 0.4f, 60, GroundMaterial::Rock},
      {"a scree slope", meadow, 27, 6, 0.4f, 60, GroundMaterial::Gravel},
      {"the middle of a meadow track", meadow, 2, 6, 0.4f, 0, GroundMaterial::Dirt},
      {"the middle of a highland track", highland, 2, 6, 0.4f, 0, GroundMaterial::Gravel},
      {"a shore", meadow, 4, 0.2f, 0.6f, 60, GroundMaterial::Sand},
      {"a lake bed", meadow, 4, -3.0f, 1.0f, 60, GroundMaterial::Mud},
      {"a wet hollow", meadow, 2, 3, 0.95f, 60, GroundMaterial::Mud},
  };
  for (const Case& c : cases) {
    const MaterialWeights w =
        BlendMaterials(c.palette, c.slope, c.aboveWater, c.moisture, c.routeDistance, 10.0f, 0.5f);
    EXPECT_EQ(Dominant(w), c.expected) << c.what;
    EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-4f) << c.what;
  }
}

TEST(GroundMaterials, ALevelsTrackIsSoilAndItsPaintFitsItsGround) {
  const LevelDefinition level = ReadLevel(1);
  const GeneratedTerrain ground = GenerateTerrain(level.terrain, level.route);
  const PaintedGround painted = PaintGround(level, ground);
  ASSERT_TRUE(painted.paint->valid(*ground.data));
  ASSERT_EQ(painted.weights.size(), ground.metres.size());
  GroundMaterials materials;
  materials.resolution = ground.resolution;
  materials.size = ground.size;
  materials.weights = painted.weights;
  for (std::size_t i = 0; i + 1 < level.route.size(); ++i) {
    if (!level.route[i].carve) continue;
    const glm::vec2 p = level.route[i].at;
    if (ground.HeightAt(p.x, p.y) < level.terrain.waterLevel + 2.0f) continue;  // fords are sand and silt
    EXPECT_EQ(materials.Dominant(p.x, p.y), GroundMaterial::Dirt) << "route point " << i;
  }
  // Each sample's detail weights make up the whole.
  for (std::size_t k = 0; k < painted.paint->detail.size(); k += 997) {
    const glm::u8vec4 d = painted.paint->detail[k];
    EXPECT_NEAR(int(d.x) + int(d.y) + int(d.z) + int(d.w), 255, 3) << k;
  }
  // Off the grid it is meadow; mud gives more than grass, grass more than rock.
  EXPECT_EQ(materials.Dominant(-5.0f, 10.0f), GroundMaterial::Grass);
  GroundMaterials single;
  single.resolution = 2;
  single.size = 10.0f;
  auto softnessOf = [&](GroundMaterial m) {
    std::array<std::uint8_t, kGroundMaterialCount> w{};
    w[static_cast<int>(m)] = 255;
    single.weights.assign(4, w);
    return single.Softness(5.0f, 5.0f);
  };
  EXPECT_GT(softnessOf(GroundMaterial::Mud), softnessOf(GroundMaterial::Grass));
  EXPECT_GT(softnessOf(GroundMaterial::Grass), softnessOf(GroundMaterial::Rock));
  EXPECT_EQ(softnessOf(GroundMaterial::Rock), 0.0f);
}

TEST(GroundMaterials, TheMapRisesIntoHillsAtItsEdges) {
  const LevelDefinition level = ReadLevel(1);
  const GeneratedTerrain ground = GenerateTerrain(level.terrain, level.route);
  const float s = ground.size;
  for (float along : {120.0f, 300.0f, 480.0f}) {
    // Each edge stands well above the land a hundred metres inside it.
    EXPECT_GT(ground.HeightAt(along, 1.0f), ground.HeightAt(along, 100.0f) + 8.0f) << along;
    EXPECT_GT(ground.HeightAt(along, s - 1.0f), ground.HeightAt(along, s - 100.0f) + 8.0f) << along;
    EXPECT_GT(ground.HeightAt(1.0f, along), ground.HeightAt(100.0f, along) + 8.0f) << along;
    EXPECT_GT(ground.HeightAt(s - 1.0f, along), ground.HeightAt(s - 100.0f, along) + 8.0f) << along;
  }
}

TEST(GroundMaterials, NoGroundShowsThroughABridgeDeck) {
  TerrainDefinition flat;
  flat.size = 200.0f;
  flat.resolution = 101;
  flat.base = 5.0f;
  flat.roughness = 0.0f;
  std::vector<RoutePoint> route(2);
  route[0].at = {20, 20};
  route[1].at = {30, 20};
  const DeckClearance deck{{100, 100}, 5.2f, {6, 20}, 0.5f, 30.0f};
  const GeneratedTerrain ground = GenerateTerrain(flat, route, {deck});
  const float underside = deck.top - deck.thickness;
  const float yaw = glm::radians(deck.yaw);
  const glm::vec2 along(std::sin(yaw), std::cos(yaw)), across(along.y, -along.x);
  // Along the deck but for a sample's width at each end, where the road meets it at its height.
  for (float a = -8.0f; a <= 8.0f; a += 1.0f)
    for (float c = -3.0f; c <= 3.0f; c += 1.0f) {
      const glm::vec2 p = deck.at + along * a + across * c;
      EXPECT_LE(ground.HeightAt(p.x, p.y), underside - kDeckClearance + 1e-3f) << a << ", " << c;
    }
  // Away from the deck the ground is as it was.
  EXPECT_NEAR(ground.HeightAt(100.0f, 130.0f), 5.0f, 0.01f);
}

TEST(GroundNoise, StaysInRangeAndTilesWhereItIsToldTo) {
  for (float x = 0.0f; x < 16.0f; x += 0.37f) {
    const float v = noise::Fractal(x, x * 0.7f, 0.5f, 4, 0.5f, 16, 3);
    EXPECT_GE(v, -1.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_NEAR(v, noise::Fractal(x + 16.0f, x * 0.7f, 0.5f, 4, 0.5f, 16, 3), 1e-4f) << x;
    EXPECT_NEAR(v, noise::Fractal(x, x * 0.7f + 16.0f, 0.5f, 4, 0.5f, 16, 3), 1e-4f) << x;
    const float r = noise::Ridged(x, 1.3f, 0.5f, 3, 0.5f, 8, 1);
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
  }
  // Not flat: the texture patterns would show nothing.
  float lo = 1.0f, hi = -1.0f;
  for (float x = 0.0f; x < 8.0f; x += 0.1f) {
    lo = std::min(lo, noise::Perlin(x, 0.3f, 0.7f));
    hi = std::max(hi, noise::Perlin(x, 0.3f, 0.7f));
  }
  EXPECT_GT(hi - lo, 0.5f);
}

TEST(GroundTextures, TheDetailPatternsTileAndDifferFromEachOther) {
  auto t = GroundDetailTexture(64);
  ASSERT_TRUE(t);
  EXPECT_EQ(GroundDetailTexture(64), t);  // made once and shared
  const auto& px = t->pixels();           // still held: nothing has uploaded it here
  ASSERT_EQ(px.size(), 64u * 64u * 4u);
  auto at = [&](int x, int y, int channel) {
    return static_cast<float>(px[(static_cast<std::size_t>(y) * 64 + x) * 4 + channel]);
  };
  for (int channel = 0; channel < 4; ++channel) {
    // Across the seam (the last column next to the first, as it repeats) the pattern steps no
    // more than it does between neighbours inside it.
    float seam = 0.0f, inside = 0.0f;
    for (int y = 0; y < 64; ++y) {
      seam += std::abs(at(63, y, channel) - at(0, y, channel)) + std::abs(at(y, 63, channel) - at(y, 0, channel));
      inside += std::abs(at(31, y, channel) - at(32, y, channel)) + std::abs(at(y, 31, channel) - at(y, 32, channel));
    }
    EXPECT_LT(seam, 2.0f * inside + 64.0f * 2.0f * 4.0f) << "channel " << channel;
    EXPECT_GT(inside, 64.0f * 2.0f * 1.0f) << "channel " << channel << " is flat";
  }
  // Four patterns, not one copied four times.
  float grassVsRock = 0.0f;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) grassVsRock += std::abs(at(x, y, 0) - at(x, y, 2));
  EXPECT_GT(grassVsRock / (64.0f * 64.0f), 10.0f);
}

}  // namespace
}  // namespace ml
