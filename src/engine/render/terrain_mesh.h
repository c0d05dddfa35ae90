// The ground as a mesh: one vertex per heightfield sample (every other one at low detail), with
// the colours and detail weights the level painted, or, without a paint, coloured by slope and
// height (grass on gentle ground, rock on steep ground, sand at the water's edge); a little
// per-vertex variation keeps large fields from looking flat.
#pragma once

#include <cstdint>
#include <vector>

#include <memory>

#include <glm/mat4x4.hpp>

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
    std::uint32_t base = 0;  // vertex added to each of the range's indices (ShortenChunkIndices)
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
// The vertices are numbered in the order the pieces first use them, so each piece's lie close
// together.
std::vector<TerrainChunk> SplitTerrainIntoChunks(Mesh& mesh, int chunkCells, float skirtDepth);

// Vertices per band of a shortened ground: every range's base is a whole number of bands, so a
// renderer needs one vertex layout per band (OpenGL ES 3.0 has no base vertex for a draw).
inline constexpr std::uint32_t kTerrainBandVertices = 32768;

// Makes each range's indices count from a base (a whole number of bands, kept as the range's
// `base`) when every range then fits in 16 bits: a ground of more than 65536 vertices then takes
// half the index memory. A ground that fits already keeps every base at 0. The index list is then only meaningful range
// by range, with each base added. False, with nothing changed, when some range spans too many vertices.
bool ShortenChunkIndices(Mesh& mesh, std::vector<TerrainChunk>& chunks);

// Metres from `eye` to the nearest point of the piece's box in the world (0 inside it), which
// orders the pieces nearest first. Their bounding spheres would not: the camera is inside those
// of all the pieces round it, which are most of what is on screen.
float ChunkDistance(const TerrainChunk& chunk, const glm::mat4& model, const glm::vec3& eye);

// Colour of the ground at a local height and unit normal, before variation.
glm::vec4 GroundColour(const Terrain& terrain, float heightMetres, const glm::vec3& normal);

}  // namespace ml::render
