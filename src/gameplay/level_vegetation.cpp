/*
 * Scatters a level's plants and boulders in two stages that share one VegetationPlan.
 * PlanVegetation walks a jittered grid per group of kinds, rolls a repeatable chance for each cell
 * and asks MayGrow whether the spot is free, adding the survivors to the list of their kind.
 * BuildVegetation then turns each non-empty list into an instanced object, gathers trunks and
 * boulders into one collider and darkens the ground paint under crowns. Randomness comes from
 * hashing cell numbers with the level's seed, so the same inputs give the same plan.
 */
#include "gameplay/level_vegetation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

#include "art/plant_models.h"
#include "platform/noise.h"
#include "platform/physics.h"

namespace ml {
namespace {

// Eased 0..1 step from a to b. The ends may be given in falling order: Smooth(110, 40, 75) has t =
// -35 / -70 = 0.5 and gives 0.5, while any x of 40 or less gives 1. Equal ends would divide by
// zero.
float Smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Repeatable 0..1 for a grid cell and a purpose.
float Roll(int x, int z, int salt) {
  // Unsigned arithmetic wraps on overflow, so large or negative inputs stay well defined.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(z) * 0xD8163841u ^
                    static_cast<std::uint32_t>(salt) * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Keeps 24 bits, which a float holds exactly. Both 0 and 1 can come out.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Steepness in degrees from height differences across 3 m in x and in z, so bumps narrower than
// that hardly count. A rise of 3 m over those 3 m along one axis gives 45.
float Slope(const GeneratedTerrain& g, float x, float z) {
  const float e = 1.5f;
  const float dx = (g.HeightAt(x + e, z) - g.HeightAt(x - e, z)) / (2 * e);
  const float dz = (g.HeightAt(x, z + e) - g.HeightAt(x, z - e)) / (2 * e);
  return glm::degrees(std::atan(std::sqrt(dx * dx + dz * dz)));
}

bool IsTree(PlantKind k) { return k == PlantKind::Conifer || k == PlantKind::Broadleaf || k == PlantKind::DeadTree; }

// The share of conifers, broad-leaved and dead trees for the level's look.
std::array<float, 3> TreeMix(int levelNumber) {
  if (levelNumber >= 11) return {0.5f, 0.25f, 0.25f};
  if (levelNumber >= 6) return {0.7f, 0.25f, 0.05f};
  return {0.4f, 0.5f, 0.1f};
}

// One scattering pass. The Conifer pass stands for all three tree kinds, and the kind is picked
// per spot; a different salt per pass keeps their rolls apart.
struct Grid {
  PlantKind kind;
  float spacing;  // metres between candidate spots
  int salt;
};

}  // namespace

float TrackClearance(PlantKind kind, float roadWidth) {
  // Extra metres in PlantKind order, so a new or moved kind must change this table too. With a
  // road 8 m wide a tree keeps 4 + 6 = 10 m and a grass tuft 5.2 m.
  static constexpr float kExtra[kPlantKinds] = {6.0f, 6.0f, 6.0f, 3.0f, 1.2f, 4.0f};
  return roadWidth * 0.5f + kExtra[static_cast<int>(kind)];
}

bool MayGrow(PlantKind kind, const LevelDefinition& level, const GeneratedTerrain& ground, float x, float z,
             const std::vector<float>* routeDistance) {
  // Rejects spots within a metre of the map's edge before any height is read.
  if (x < 1.0f || z < 1.0f || x > ground.size - 1.0f || z > ground.size - 1.0f) return false;
  if (ground.HeightAt(x, z) < level.terrain.waterLevel + (kind == PlantKind::Boulder ? 0.1f : 0.5f)) return false;
  const float clearance = TrackClearance(kind, level.terrain.roadWidth);
  // The nearest sample of the field lies within half a cell's diagonal of the spot, and a distance
  // changes no faster than the spot moves: only a spot that near the clearance is measured exactly.
  const int n = ground.resolution;
  const float cell = n > 1 ? ground.size / static_cast<float>(n - 1) : 0.0f;
  bool known = false;
  // A field of any other size than the ground's grid is ignored, and the exact distance decides
  // instead.
  if (routeDistance && cell > 0.0f && routeDistance->size() == static_cast<std::size_t>(n) * n) {
    const int c = std::clamp(static_cast<int>(std::lround(x / cell)), 0, n - 1);
    const int r = std::clamp(static_cast<int>(std::lround(z / cell)), 0, n - 1);
    // With 2 m cells the slack is 1.42. For a clearance of 10 m, a sample of 8 rejects the spot
    // (9.42), a sample of 12 accepts it (10.58), and a sample of 10 leaves it to the exact
    // measure.
    const float d = (*routeDistance)[static_cast<std::size_t>(r) * n + c], slack = 0.71f * cell;
    if (d + slack < clearance) return false;
    known = d - slack >= clearance;
  }
  if (!known && DistanceToRoute(level.route, x, z) < clearance) return false;
  if (IsTree(kind) && Slope(ground, x, z) > 38.0f) return false;
  const glm::vec2 p(x, z);
  // The finish island and the things of the level keep their room.
  if (glm::length(p - level.finish) < 28.0f) return false;
  const float reach = IsTree(kind) ? 3.0f : 1.0f;
  // Each trigger or prop blocks a circle of half its longer side plus the reach, with height
  // ignored. A trigger of 10 by 4 m keeps trees 8 m from its centre and other kinds 6 m.
  for (const TriggerDefinition& t : level.triggers)
    if (glm::length(p - glm::vec2(t.place.at.x, t.place.at.z)) <
        0.5f * std::max(t.place.size.x, t.place.size.z) + reach)
      return false;
  for (const PropDefinition& prop : level.props)
    if (glm::length(p - glm::vec2(prop.place.at.x, prop.place.at.z)) <
        0.5f * std::max(prop.place.size.x, prop.place.size.z) + reach)
      return false;
  return true;
}

VegetationPlan PlanVegetation(const LevelDefinition& level, const GeneratedTerrain& ground,
                              const GroundMaterials& materials) {
  VegetationPlan plan;
  const std::array<float, 3> mix = TreeMix(level.number);
  const int seed = level.terrain.seed;
  const int n = ground.resolution;
  // Computed once for the whole plan, with the resolution and cell size MayGrow assumes when it
  // indexes the field.
  const std::vector<float> routeDistance =
      RouteDistanceField(level.route, n, ground.size / static_cast<float>(std::max(n - 1, 1)), 40.0f);
  const Grid grids[] = {{PlantKind::Conifer, 8.0f, 1},
                        {PlantKind::Bush, 10.0f, 2},
                        {PlantKind::GrassTuft, 3.2f, 3},
                        {PlantKind::Boulder, 15.0f, 4}};
  for (const Grid& grid : grids) {
    const int cells = static_cast<int>(ground.size / grid.spacing);
    for (int cz = 0; cz < cells; ++cz)
      for (int cx = 0; cx < cells; ++cx) {
        // The spot lies between 0.15 and 0.85 of its cell, so neighbours in one pass stay at least
        // 0.3 of the spacing apart: 2.4 m for trees. The z roll swaps the cell numbers and uses
        // another salt, so the two offsets differ.
        const float x = (static_cast<float>(cx) + 0.15f + 0.7f * Roll(cx, cz, grid.salt * 7 + seed)) * grid.spacing;
        const float z = (static_cast<float>(cz) + 0.15f + 0.7f * Roll(cz, cx, grid.salt * 11 + seed)) * grid.spacing;
        const float edge = std::min({x, z, ground.size - x, ground.size - z});
        const float forest = Smooth(110.0f, 40.0f, edge);  // thickens towards the rim
        // Clumps of trees and bushes (the grass and the stones follow the ground instead).
        const bool clumped = grid.kind == PlantKind::Conifer || grid.kind == PlantKind::Bush;
        const float clumps =
            clumped ? Smooth(0.15f, 0.55f, noise::Fractal(x / 70.0f, z / 70.0f, 3.5f, 2, 0.5f, 0, seed + 9)) : 0.0f;
        const MaterialWeights w = materials.At(x, z);
        const float grass = w[static_cast<int>(GroundMaterial::Grass)];
        const float stone = w[static_cast<int>(GroundMaterial::Rock)] + w[static_cast<int>(GroundMaterial::Gravel)];
        float chance = 0.0f;
        PlantKind kind = grid.kind;
        switch (grid.kind) {
          case PlantKind::Conifer: {
            // The rim gives 0.65 and the heart of a clump far inside gives 0.2. Clumps fade out as
            // forest rises, so the sum stays within 0.65.
            chance = 0.65f * forest + 0.2f * clumps * (1.0f - forest);
            const float pick = Roll(cx, cz, seed + 101);
            // The shares are stacked along 0..1. With a mix of 0.4, 0.5 and 0.1, a pick of 0.6 is
            // broad-leaved and 0.95 is dead.
            kind = pick < mix[0]            ? PlantKind::Conifer
                   : pick < mix[0] + mix[1] ? PlantKind::Broadleaf
                                            : PlantKind::DeadTree;
            break;
          }
          case PlantKind::Bush: chance = 0.1f + 0.25f * forest + 0.15f * clumps; break;
          // Grass weight below 0.4 grows nothing; 0.6 gives half the full chance, 0.275.
          case PlantKind::GrassTuft: chance = 0.55f * Smooth(0.4f, 0.8f, grass); break;
          case PlantKind::Boulder: chance = 0.05f + 0.6f * stone; break;
          default: break;
        }
        // The cheap roll comes first, so MayGrow runs only for spots that won it. It is given the
        // picked kind, not the kind of the pass.
        if (Roll(cx, cz, grid.salt * 13 + seed) >= chance || !MayGrow(kind, level, ground, x, z, &routeDistance))
          continue;
        ScatteredMeshes::Instance copy;
        // Set a little into the ground, so a slope never shows a gap under a trunk or a stone.
        copy.position = {x, ground.HeightAt(x, z) - (kind == PlantKind::GrassTuft ? 0.02f : 0.25f), z};
        copy.yawDegrees = 360.0f * Roll(cx, cz, seed + 202);
        copy.scale = 0.7f + 0.6f * Roll(cx, cz, seed + 303);
        copy.shade = 0.85f + 0.3f * Roll(cx, cz, seed + 404);
        plan[static_cast<int>(kind)].push_back(copy);
      }
  }
  return plan;
}

void BuildVegetation(Scene& scene, GameObject& root, const VegetationPlan& plan, const GeneratedTerrain& ground,
                     GroundPaint& paint) {
  GameObject* holder = scene.CreateObject("Vegetation", &root);
  // Rows follow PlantKind, because the loop below uses one index for this table, the names and the
  // plan.
  static const struct {
    Mesh (*make)(PlantForm);
    float fade;  // times the quality's plant distance
    bool twoSided;
    float sway;
  } kKinds[kPlantKinds] = {{ConiferMesh, 1.0f, false, 0.004f},  {BroadleafMesh, 1.0f, false, 0.005f},
                           {DeadTreeMesh, 1.0f, false, 0.0f},   {BushMesh, 0.6f, false, 0.02f},
                           {GrassTuftMesh, 0.28f, true, 0.25f}, {BoulderMesh, 0.8f, false, 0.0f}};
  for (int k = 0; k < kPlantKinds; ++k) {
    if (plan[k].empty()) continue;
    GameObject* g = scene.CreateObject(kPlantKindNames[k], holder);
    auto* s = g->AddComponent<ScatteredMeshes>();
    s->mesh = MeshBuilder::Share(kKinds[k].make(PlantForm::Near));
    s->farMesh = MeshBuilder::Share(kKinds[k].make(PlantForm::Far));
    s->instances = plan[k];
    s->fadeDistance = kKinds[k].fade;
    s->doubleSided = kKinds[k].twoSided;
    s->sway = kKinds[k].sway;
  }

  // One static collider for every trunk and boulder a vehicle can reach (not those up on the rim,
  // beyond the play area): a box each, standing on the ground, eight corners and twelve triangles.
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  // Corner numbers are bits: 1 is +x, 2 is +z and 4 is the top, so corner 5 is +x, -z, top. Twelve
  // triangles cover bottom, top, then the -z, +z, -x and +x sides. The loop in addBox must keep
  // this numbering.
  static constexpr std::uint32_t kBoxTriangles[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                                      2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  auto addBox = [&](const glm::vec3& centre, const glm::vec3& size) {
    // Taken before the corners are added, so the second box's indices start at 8.
    const auto first = static_cast<std::uint32_t>(positions.size());
    for (int corner = 0; corner < 8; ++corner)
      positions.push_back(
          centre + size * glm::vec3(corner & 1 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f));
    for (std::uint32_t i : kBoxTriangles) indices.push_back(first + i);
  };
  auto reachable = [&](const glm::vec3& p) {
    return std::min({p.x, p.z, ground.size - p.x, ground.size - p.z}) > kPlayAreaMargin - 4.0f;
  };
  for (int k : {0, 1, 2})
    for (const auto& t : plan[k])
      if (reachable(t.position)) addBox(t.position + glm::vec3(0, 2.0f, 0), glm::vec3(0.55f, 4.0f, 0.55f) * t.scale);
  // The centre is raised by half the box's height, which keeps its bottom at the boulder's
  // position at every scale.
  for (const auto& b : plan[static_cast<int>(PlantKind::Boulder)])
    if (reachable(b.position))
      addBox(b.position + glm::vec3(0, 0.45f * b.scale, 0), glm::vec3(1.3f, 0.9f, 1.3f) * b.scale);
  if (!positions.empty()) {
    GameObject* trunks = scene.CreateObject("TrunksAndBoulders", holder);
    trunks->AddComponent<MeshCollider>()->SetMesh(std::move(positions), std::move(indices));
  }

  // The ground under a crown is in its shade: darker towards the trunk.
  const int n = ground.resolution;
  const float cell = ground.size / static_cast<float>(n - 1);
  // Only the shading depends on the paint; the meshes and collider are already built when this
  // returns.
  if (!paint.valid(*ground.data)) return;
  // Conifers, broad-leaved trees and bushes; dead trees cast no crown shade.
  for (int k : {0, 1, 3})
    for (const auto& t : plan[k]) {
      const float radius = (k == 3 ? 1.4f : 3.2f) * t.scale;
      // The ground samples around the crown, clamped to the grid. The extra one at the upper end
      // makes up for the truncation, and the distance test below drops the corners.
      const int c0 = std::max(0, static_cast<int>((t.position.x - radius) / cell));
      const int c1 = std::min(n - 1, static_cast<int>((t.position.x + radius) / cell) + 1);
      const int r0 = std::max(0, static_cast<int>((t.position.z - radius) / cell));
      const int r1 = std::min(n - 1, static_cast<int>((t.position.z + radius) / cell) + 1);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
          const float d = glm::length(glm::vec2(c * cell - t.position.x, r * cell - t.position.z)) / radius;
          if (d >= 1.0f) continue;
          glm::u8vec4& colour = paint.colours[static_cast<std::size_t>(r) * n + c];
          // Keeps 0.65 of the colour at the trunk, about 0.74 halfway out and all of it at the
          // rim. The factor multiplies what is there, so overlapping crowns darken further, as
          // would a second call on the same paint.
          const float keep = 1.0f - 0.35f * (1.0f - d * d);
          colour = glm::u8vec4(glm::vec3(colour) * keep, 255.0f);
        }
    }
}

}  // namespace ml
