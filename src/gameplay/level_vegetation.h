// The plants and boulders of a level, scattered by rules: trees of three kinds (conifers,
// broad-leaved, dead), bushes, grass tufts and boulders. Nothing grows on the track or in the
// water; trees and bushes thicken into forest towards the rim of hills at the map's edge and
// stand in clumps inside it; grass tufts grow where the ground is grass; boulders gather on rock
// and scree. The mix of kinds follows the level's look (meadow, forest, highland).
//
// Each kind becomes one `ScatteredMeshes` (drawn instanced, thinned and faded by the quality
// level); the trunks and boulders get one static collider between them, and the ground under
// each tree is darkened a little where its crown shades it.
#pragma once

#include <array>
#include <vector>

#include "gameplay/ground_materials.h"
#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ml {

enum class PlantKind { Conifer, Broadleaf, DeadTree, Bush, GrassTuft, Boulder };
inline constexpr int kPlantKinds = 6;
inline constexpr const char* kPlantKindNames[] = {"Conifers", "Broadleaves", "DeadTrees",
                                                  "Bushes",   "GrassTufts",  "Boulders"};

// Where each kind stands, by PlantKind.
using VegetationPlan = std::array<std::vector<ScatteredMeshes::Instance>, kPlantKinds>;

// Metres a kind keeps from the middle of the route (the road's half width included).
float TrackClearance(PlantKind kind, float roadWidth);

// Whether a plant of `kind` may stand at (x, z): not on the track or too near the level's things
// (triggers, props, the finish), not in or at the edge of the water, not too steep for a tree.
// `routeDistance`, when given, is the ground's RouteDistanceField, which spares most spots the
// exact distance to the route.
bool MayGrow(PlantKind kind, const LevelDefinition& level, const GeneratedTerrain& ground, float x, float z,
             const std::vector<float>* routeDistance = nullptr);

VegetationPlan PlanVegetation(const LevelDefinition& level, const GeneratedTerrain& ground,
                              const GroundMaterials& materials);

// Builds the scattered kinds and the trunks' collider under `root`, and shades `paint` under the
// trees.
void BuildVegetation(Scene& scene, GameObject& root, const VegetationPlan& plan, const GeneratedTerrain& ground,
                     GroundPaint& paint);

}  // namespace ml
