// The ground of a level: seeded noise, the hand-placed features of the level file, and a road
// flattened along the route so every level can be driven from start to finish.
//
// Order of shaping: noise, then the features in file order, then a rim of hills rising over the
// last fifty metres to each edge (the level closes in slopes, not a drop), then the road. The road follows the
// land but is pinned where the route says (a ford through a river, the shore at the ramp) and never
// gets steeper than the level's grade, so it cuts through what the features raised and fills what
// they dug.
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <vector>

#include "gameplay/level_definition.h"
#include "platform/terrain.h"

namespace ml {

// Metres from the map's edge within which a vehicle is out of play: it is up on the rim of hills
// that closes the level, and is brought back to the track.
inline constexpr float kPlayAreaMargin = 24.0f;

struct GeneratedTerrain {
  std::shared_ptr<HeightfieldData> data;  // normalised heights for the terrain components
  float minHeight = 0.0f;                 // world y of the terrain object (the lowest sample)
  int resolution = 0;
  float size = 0.0f;
  std::vector<float> metres;  // world heights, row-major by z

  // World height of the ground at (x, z), bilinear; clamped at the edges.
  float HeightAt(float x, float z) const;
};

// A bridge deck the ground must stay under: its centre (x, z), the world height of its top, its
// size across (x) and along (z) and its yaw in degrees.
struct DeckClearance {
  glm::vec2 at{0.0f};
  float top = 0.0f;
  glm::vec2 size{0.0f};
  float thickness = 0.5f;
  float yaw = 0.0f;
};
// Metres the ground keeps below the underside of a deck.
inline constexpr float kDeckClearance = 0.35f;

// `decks`: after the road, the ground under each deck is lowered to clear its underside, so no
// grass shows through a bridge (but for its last sample at each end, where the road meets it).
GeneratedTerrain GenerateTerrain(const TerrainDefinition& terrain, const std::vector<RoutePoint>& route,
                                 const std::vector<DeckClearance>& decks = {});

// Seeded smooth noise in -1..1 (fractal value noise), for the ground and tests.
float TerrainNoise(int seed, float x, float z);

}  // namespace ml
