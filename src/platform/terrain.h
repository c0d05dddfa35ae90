// Mudlark platform seam: terrain heightfields.
//
// `HeightfieldData` is a square grid of heights shared by the ground collider (physics.h,
// `TerrainCollider`) and the renderer (which draws the `Terrain` component's data with its
// shading hints). Levels make the data (from content or generated) and hand the same
// shared_ptr to both components, so what the player sees is what the wheels stand on.
//
// Coordinates: local to the terrain object, whose position is the grid's corner (x = 0, z = 0);
// the grid covers [0, sizeX] × [0, sizeZ]. Sample (col, row) sits at
// (col * sizeX / (resolution - 1), row * sizeZ / (resolution - 1)); heights are row-major
// (row = z index) and normalised 0..1, multiplied by `heightScale` to give metres.
#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene.h"

namespace ml {

struct HeightfieldData {
  int resolution = 0;          // samples per side (N), at least 2
  float sizeX = 0.0f;          // metres covered along x
  float sizeZ = 0.0f;          // metres covered along z
  float heightScale = 1.0f;    // metres at normalised height 1
  std::vector<float> heights;  // N*N normalised heights, row-major by z

  // Makes a flat field of N×N samples at normalised height `level`.
  static HeightfieldData Flat(int resolution, float sizeX, float sizeZ, float heightScale, float level = 0.0f);
  bool valid() const;                // resolution >= 2, positive sizes, N*N heights
  float At(int col, int row) const;  // normalised height, indices clamped to the grid
  float HeightAtSample(int col, int row) const { return At(col, row) * heightScale; }
  // Height in metres at local (x, z), bilinear between samples; clamped at the edges.
  float SampleHeight(float x, float z) const;
  // Unit surface normal at local (x, z) from the neighbouring samples.
  glm::vec3 SampleNormal(float x, float z) const;
  float cellSizeX() const { return resolution > 1 ? sizeX / float(resolution - 1) : 0.0f; }
  float cellSizeZ() const { return resolution > 1 ? sizeZ / float(resolution - 1) : 0.0f; }
  float MinHeight() const;  // metres
  float MaxHeight() const;  // metres
};

class Texture;  // platform/texture.h

// The ground's materials as a level paints them, one entry per heightfield sample (same order as
// the heights): the colour the sample shows and how much of each of the four detail patterns of
// the terrain's `detailTexture` (its r, g, b and a channels) shows there, 0..255 each (a byte
// apiece keeps a big level's paint small). The weights of a sample add up to 255.
struct GroundPaint {
  std::vector<glm::u8vec4> colours;
  std::vector<glm::u8vec4> detail;
  bool valid(const HeightfieldData& data) const {
    const std::size_t n = data.heights.size();
    return colours.size() == n && detail.size() == n;
  }
};

// A terrain in the scene: the data plus how the renderer should shade it.
class Terrain final : public Component {
  ML_COMPONENT(Terrain)
 public:
  std::shared_ptr<const HeightfieldData> terrainData;
  // Ground shading: grass on gentle slopes, rock on steep ones, sand near the water line.
  glm::vec4 grassColor{0.33f, 0.45f, 0.20f, 1.0f};
  glm::vec4 rockColor{0.45f, 0.40f, 0.36f, 1.0f};
  glm::vec4 sandColor{0.72f, 0.64f, 0.46f, 1.0f};
  float waterLevel = -1000.0f;  // local height of the water surface (m); below the field = none
  glm::vec4 waterColor{0.18f, 0.32f, 0.38f, 0.75f};
  float rockSlopeDegrees = 35.0f;  // slopes steeper than this are drawn as rock
  bool drawWater = false;
  // Painted materials (optional): with them the colours above are not used. A paint that does
  // not match the heightfield is ignored.
  std::shared_ptr<const GroundPaint> paint;
  // Four tiling grey patterns, one per channel, 0.5 = the painted colour as it is; mip-mapped by
  // the renderer. Without one the ground shows a fine grain of the renderer's own.
  std::shared_ptr<Texture> detailTexture;
  float detailTiling = 4.0f;  // metres the detail texture covers before it repeats

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
  // Ground height (metres, relative to the terrain object) under a world position.
  float SampleHeight(const glm::vec3& worldPosition) const;
  glm::vec3 SampleNormal(const glm::vec3& worldPosition) const;
};

}  // namespace ml
