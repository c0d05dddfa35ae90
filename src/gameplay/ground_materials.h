// What the ground of a level is made of: grass, dirt, mud, gravel, rock and sand, blended by slope,
// height above the water, moisture and distance to the level's route (the track is dirt or gravel
// with a worn verge; shores are sand; wet hollows are mud; steep ground is scree, then rock).
//
// `PaintGround` works the blend out for every heightfield sample once, when the level is built,
// and gives both what the renderer draws (a `GroundPaint`: colours and detail weights, see
// platform/terrain.h) and a `GroundMaterials` component for the terrain object, which the wheels
// ask what they roll on (mud and dust thrown, tyre marks on soft ground).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/scene.h"
#include "platform/terrain.h"

namespace ml {

enum class GroundMaterial { Grass, Dirt, Mud, Gravel, Rock, Sand };
inline constexpr int kGroundMaterialCount = 6;
inline constexpr const char* kGroundMaterialNames[] = {"Grass", "Dirt", "Mud", "Gravel", "Rock", "Sand"};
using MaterialWeights = std::array<float, kGroundMaterialCount>;  // by GroundMaterial, sum 1

// The look of a level's ground: the colour of each material and what its track is.
struct GroundPalette {
  std::array<glm::vec4, kGroundMaterialCount> colours;
  glm::vec4 dryGrass;    // grass on high, dry ground
  GroundMaterial track;  // Dirt or Gravel
  float wetness;         // 0..1: how much of the low ground is mud
};
// Meadows for the first levels, forest for the middle ones, highland for the last.
GroundPalette PaletteForLevel(int levelNumber);

// The materials of every sample of a level's heightfield (row-major by z, like its heights).
class GroundMaterials final : public Component {
  ML_COMPONENT(GroundMaterials)
 public:
  int resolution = 0;
  float size = 0.0f;  // metres per side; the grid's corner is at x = z = 0
  std::vector<std::array<std::uint8_t, kGroundMaterialCount>> weights;  // 0..255 each

  // The blend at world (x, z), from the nearest sample; all grass outside the grid.
  MaterialWeights At(float x, float z) const;
  // The material with the largest share at (x, z).
  GroundMaterial Dominant(float x, float z) const;
  // 0..1: how much the ground gives under a wheel (mud and sand most, rock not at all).
  float Softness(float x, float z) const;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

struct PaintedGround {
  std::shared_ptr<GroundPaint> paint;
  std::vector<std::array<std::uint8_t, kGroundMaterialCount>> weights;
};

// Metres from (x, z) to the nearest point of the route's line.
float DistanceToRoute(const std::vector<RoutePoint>& route, float x, float z);
// The same for every sample of an `n` x `n` grid of `cell` metres (row-major by z), worked out
// only within `reach` metres of the line: farther samples read `reach`. One pass over the
// neighbourhood of each stretch instead of every stretch for every sample.
std::vector<float> RouteDistanceField(const std::vector<RoutePoint>& route, int n, float cell, float reach);

// The blend of one spot, from its slope (degrees), its height above the water (metres), its
// moisture (0 dry .. 1 wet) and its distance to the route's centre line (metres).
MaterialWeights BlendMaterials(const GroundPalette& palette, float slopeDegrees, float aboveWater, float moisture,
                               float routeDistance, float roadWidth, float variation);

PaintedGround PaintGround(const LevelDefinition& level, const GeneratedTerrain& ground);

}  // namespace ml
