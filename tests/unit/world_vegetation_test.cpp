// Where a level's plants and boulders may stand, and how they are spread over it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/ground_materials.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "gameplay/level_vegetation.h"
#include "platform/content.h"

namespace ml {
namespace {

// Gathers what MayGrow and PlanVegetation take, so a test can load a level once and ask about
// spots, the ground and the whole plan.
struct Level {
  LevelDefinition definition;
  GeneratedTerrain ground;
  GroundMaterials materials;
};

// The order matters: the definition shapes the terrain, both go into the paint, and the painted
// weights are moved out at the end.
Level Load(int n) {
  Level l;
  std::string error;
  auto file = LoadContent(LevelFileName(n), error);
  l.definition.number = n;
  EXPECT_TRUE(file && ReadLevelFile(*file, l.definition, error)) << error;
  l.ground = GenerateTerrain(l.definition.terrain, l.definition.route);
  PaintedGround painted = PaintGround(l.definition, l.ground);
  // Resolution and size come from the terrain because the weights were painted for that same
  // ground.
  l.materials.resolution = l.ground.resolution;
  l.materials.size = l.ground.size;
  l.materials.weights = std::move(painted.weights);
  return l;
}

TEST(Vegetation, KeepsOffTheTrackTheWaterAndTheFinish) {
  const Level l = Load(1);
  const LevelDefinition& d = l.definition;
  const glm::vec2 onRoad = (d.route[3].at + d.route[4].at) * 0.5f;
  EXPECT_FALSE(MayGrow(PlantKind::GrassTuft, d, l.ground, onRoad.x, onRoad.y));
  // At most one road width from the route's midpoint, yet a conifer must still be refused there.
  EXPECT_FALSE(MayGrow(PlantKind::Conifer, d, l.ground, onRoad.x, onRoad.y + d.terrain.roadWidth));
  EXPECT_FALSE(MayGrow(PlantKind::Bush, d, l.ground, d.finish.x + 5.0f, d.finish.y));  // the island
  // Open meadow well away from everything.
  EXPECT_TRUE(MayGrow(PlantKind::Broadleaf, d, l.ground, 200.0f, 300.0f));

  const VegetationPlan plan = PlanVegetation(d, l.ground, l.materials);
  for (int k = 0; k < kPlantKinds; ++k) {
    EXPECT_FALSE(plan[k].empty()) << kPlantKindNames[k];
    for (const ScatteredMeshes::Instance& copy : plan[k]) {
      // The clearance depends on the kind, so each copy is held to its own kind's distance. The
      // ASSERTs end the test at the first misplaced copy.
      const float clearance = TrackClearance(static_cast<PlantKind>(k), d.terrain.roadWidth);
      ASSERT_GE(DistanceToRoute(d.route, copy.position.x, copy.position.z), clearance) << kPlantKindNames[k];
      ASSERT_GT(l.ground.HeightAt(copy.position.x, copy.position.z), d.terrain.waterLevel) << kPlantKindNames[k];
    }
  }
}

TEST(Vegetation, ThickensIntoForestTowardsTheRim) {
  const Level l = Load(8);
  const VegetationPlan plan = PlanVegetation(l.definition, l.ground, l.materials);
  const float size = l.ground.size;
  int rim = 0, inside = 0;
  for (int k : {0, 1, 2})
    for (const auto& t : plan[k]) {
      // Distance to the nearest of the four map sides: at (30, 200) on a 1000 m map it is min(30,
      // 200, 970, 800) = 30, so the tree counts as rim. Trees from 60 to 150 m in count for
      // neither side.
      const float edge = std::min({t.position.x, t.position.z, size - t.position.x, size - t.position.z});
      if (edge < 60.0f) ++rim;
      if (edge > 150.0f) ++inside;
    }
  // Trees per square metre along the rim against the middle of the map.
  const float rimArea = size * size - (size - 120.0f) * (size - 120.0f);
  // Each band is cut from both sides, hence 300 for 150 m. For a size of 1000 the rim covers
  // 1,000,000 - 880 * 880 = 225,600 and the inside 700 * 700 = 490,000.
  const float insideArea = (size - 300.0f) * (size - 300.0f);
  EXPECT_GT(rim / rimArea, 3.0f * inside / insideArea);
}

}  // namespace
}  // namespace ml
