// The ground as a mesh: one vertex per heightfield sample (every other one at low detail), with
// the colours and detail weights the level painted, or, without a paint, coloured by slope and
// height (grass on gentle ground, rock on steep ground, sand at the water's edge); a little
// per-vertex variation keeps large fields from looking flat.
#pragma once

#include <cstdint>
#include <vector>

#include <memory>

#include "platform/mesh.h"
#include "platform/terrain.h"

namespace ml::render {

// `step` 1 uses every sample, 2 every other one (the last row and column are always kept).
std::shared_ptr<Mesh> BuildTerrainMesh(const Terrain& terrain, int step);

// A square piece of a terrain mesh drawn on its own: culled against the view and drawn with
// fewer triangles the farther it is. Each level of detail is a range of the mesh's index list
// (its own triangles plus a skirt hanging down from its edges, which hides the cracks where a
// neighbour uses another level).
struct TerrainChunk {
  glm::vec3 min{0.0f}, max{0.0f};  // bounds in the terrain's local space, skirts excluded
  struct Range {
    std::uint32_t first = 0, count = 0;
  };
  static constexpr int kLevels = 4;  // every sample, every 2nd, every 4th, every 8th
  Range lod[kLevels];
  // Metres: the largest height difference between the full-detail surface and each level's, so
  // the renderer can pick the coarsest level whose error stays under a pixel or so on screen.
  float error[kLevels] = {};
};

// Replaces the indices of a square grid mesh made by BuildTerrainMesh with per-chunk lists of
// `chunkCells` x `chunkCells` cells at each level of detail, adding the skirt vertices
// `skirtDepth` metres below the edges. Returns the chunks row by row.
std::vector<TerrainChunk> SplitTerrainIntoChunks(Mesh& mesh, int chunkCells, float skirtDepth);

// Colour of the ground at a local height and unit normal, before variation.
glm::vec4 GroundColour(const Terrain& terrain, float heightMetres, const glm::vec3& normal);

}  // namespace ml::render
