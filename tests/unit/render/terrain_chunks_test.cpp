// Ground pieces: at full detail they hold exactly the triangles of the whole grid, every level
// covers its piece's whole area facing up, and skirts appear only between pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/terrain_mesh.h"

namespace ml::render {
namespace {

Mesh Grid(int side, float cell) {
  Mesh m;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      m.positions.emplace_back(i * cell, 0.3f * static_cast<float>((i * 7 + j * 3) % 5), j * cell);
      m.normals.emplace_back(0, 1, 0);
      m.colours.emplace_back(1.0f);
      m.uvs.emplace_back(i * cell, j * cell);
    }
  return m;
}

// Area covered seen from above by the triangles of a range that face up, the count of those
// that stand vertical (skirts), and how many of those face into their own piece.
struct Coverage {
  float upArea = 0;
  int others = 0;
  int facingIn = 0;
  float lowestY = 1e30f;
};
Coverage Cover(const Mesh& m, const TerrainChunk::Range& r, const TerrainChunk& piece) {
  Coverage c;
  const glm::vec3 middle = (piece.min + piece.max) * 0.5f;
  for (std::uint32_t k = r.first; k < r.first + r.count; k += 3) {
    glm::vec3 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]], d = m.positions[m.indices[k + 2]];
    for (const glm::vec3& p : {a, b, d}) c.lowestY = std::min(c.lowestY, p.y);
    // The grid's winding (a, c, d) turns clockwise seen from above in X/Z; skirts are vertical.
    glm::vec2 ab(b.x - a.x, b.z - a.z), ad(d.x - a.x, d.z - a.z);
    float flat = -0.5f * (ab.x * ad.y - ab.y * ad.x);
    if (flat > 1e-6f) {
      c.upArea += flat;
      continue;
    }
    ++c.others;
    // A front face's normal is cross(b - a, d - a), as for the grid's own triangles.
    glm::vec3 n = glm::cross(b - a, d - a);
    glm::vec3 out = (a + b + d) / 3.0f - middle;
    if (n.x * out.x + n.z * out.z <= 0.0f) ++c.facingIn;
  }
  return c;
}

TEST(TerrainChunks, EveryLevelCoversEachPieceAndOnlyInnerEdgesHaveSkirts) {
  const int side = 65;  // 64 cells: 2 x 2 pieces of 32
  const float cell = 2.0f;
  Mesh whole = Grid(side, cell);
  Mesh m = Grid(side, cell);
  std::size_t gridVertices = m.positions.size();
  // The grid's own triangles, as BuildTerrainMesh makes them.
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i) {
      std::uint32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  float wholeUp = Cover(m, {0, static_cast<std::uint32_t>(m.indices.size())}, TerrainChunk{}).upArea;
  ASSERT_GT(wholeUp, 0.0f);

  std::vector<TerrainChunk> chunks = SplitTerrainIntoChunks(m, 32, 3.0f);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_GT(m.positions.size(), gridVertices);  // skirt vertices were added
  EXPECT_EQ(m.positions.size(), m.normals.size());
  EXPECT_EQ(m.positions.size(), m.colours.size());
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());

  const float pieceArea = 32 * cell * 32 * cell;
  for (const TerrainChunk& c : chunks) {
    EXPECT_FLOAT_EQ(c.max.x - c.min.x, 32 * cell);
    EXPECT_FLOAT_EQ(c.max.z - c.min.z, 32 * cell);
    EXPECT_LE(c.max.y, 1.2f + 1e-4f);
    for (int level = 0; level < TerrainChunk::kLevels; ++level) {
      Coverage cover = Cover(m, c.lod[level], c);
      EXPECT_NEAR(cover.upArea, pieceArea, 1e-2f) << "level " << level;
      // Each piece of a 2 x 2 split has two inner edges; at level L an edge has 32 >> L segments,
      // each with two skirt triangles facing out of the piece.
      EXPECT_EQ(cover.others, 2 * (32 >> level) * 2) << "level " << level;
      EXPECT_EQ(cover.facingIn, 0) << "level " << level;
      EXPECT_NEAR(cover.lowestY, -3.0f, 1e-4f);
    }
  }
  // Full detail is the whole grid's triangles, no more.
  float fullUp = 0;
  for (const TerrainChunk& c : chunks) fullUp += Cover(m, c.lod[0], c).upArea;
  EXPECT_NEAR(fullUp, wholeUp, 1e-2f);
}

// The height error of a level is what the renderer trusts to pick a coarser level far away: it
// must be zero on a plane (any slope) and catch a single sample that the coarser grid skips.
TEST(TerrainChunks, LevelErrorIsZeroOnAPlaneAndCatchesASkippedBump) {
  const int side = 33;  // one piece of 32 cells
  auto build = [&](auto height) {
    Mesh m;
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        m.positions.emplace_back(i * 2.0f, height(i, j), j * 2.0f);
        m.normals.emplace_back(0, 1, 0);
      }
    return SplitTerrainIntoChunks(m, 32, 1.0f);
  };
  std::vector<TerrainChunk> plane = build([](int i, int j) { return 0.25f * i - 0.1f * j + 3.0f; });
  ASSERT_EQ(plane.size(), 1u);
  for (int level = 0; level < TerrainChunk::kLevels; ++level) EXPECT_NEAR(plane[0].error[level], 0.0f, 1e-4f);

  // A 1.5 m bump on sample (5, 3): kept at level 0 (every sample), skipped by every coarser grid
  // (odd column), where the surface passes through its flat neighbours instead.
  std::vector<TerrainChunk> bump = build([](int i, int j) { return i == 5 && j == 3 ? 1.5f : 0.0f; });
  ASSERT_EQ(bump.size(), 1u);
  EXPECT_NEAR(bump[0].error[0], 0.0f, 1e-4f);
  for (int level = 1; level < TerrainChunk::kLevels; ++level) EXPECT_NEAR(bump[0].error[level], 1.5f, 1e-4f);
}

// Pieces are drawn nearest first so that near ground hides far ground before it is shaded. The
// camera is inside the bounding spheres of every piece round it; the order must still put the
// piece under it first and its neighbours before the rest, wherever the terrain is placed.
TEST(TerrainChunks, ThePieceUnderTheCameraAndThenItsNeighboursAreNearest) {
  Mesh m = Grid(65, 2.0f);  // 4 x 4 pieces of 16 cells, 32 m a side
  std::vector<TerrainChunk> chunks = SplitTerrainIntoChunks(m, 16, 1.0f);
  ASSERT_EQ(chunks.size(), 16u);
  for (const glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(-300.0f, 12.0f, 40.0f)}) {
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), offset);
    const glm::vec3 eye = offset + glm::vec3(41.0f, 5.0f, 70.0f);  // over piece (1, 2), near its (1, 1) side
    std::vector<int> order(chunks.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return ChunkDistance(chunks[a], model, eye) < ChunkDistance(chunks[b], model, eye);
    });
    EXPECT_EQ(order[0], 2 * 4 + 1);
    EXPECT_LT(ChunkDistance(chunks[order[0]], model, eye), ChunkDistance(chunks[order[1]], model, eye));
    EXPECT_NEAR(ChunkDistance(chunks[order[0]], model, eye), 5.0f - chunks[9].max.y, 1e-4f);
    // The next eight are the pieces round it.
    for (int k = 1; k < 9; ++k) {
      const int i = order[k] % 4, j = order[k] / 4;
      EXPECT_LE(std::abs(i - 1), 1) << "piece " << order[k];
      EXPECT_LE(std::abs(j - 2), 1) << "piece " << order[k];
    }
  }
}

TEST(TerrainChunks, ANonSquareMeshIsLeftAlone) {
  Mesh m = Grid(5, 1.0f);
  m.positions.pop_back();
  m.indices = {0, 1, 2};
  EXPECT_TRUE(SplitTerrainIntoChunks(m, 32, 1.0f).empty());
  EXPECT_EQ(m.indices.size(), 3u);
}

// A ground of more than 65536 vertices keeps 16-bit indices by counting each piece's from a
// band's first vertex: every range must still name the same triangles, once its base is added.
// A piece too wide for 16 bits from any band leaves the mesh as it was, and a ground that fits
// already keeps its indices and needs no band but the first.
TEST(TerrainChunks, ShortenedIndicesNameTheSameTrianglesFromEachBase) {
  struct Case {
    int side, chunkCells;
    bool fits, banded;
  };
  for (const Case& c : {Case{300, 16, true, true}, Case{300, 299, false, false}, Case{129, 16, true, false}}) {
    Mesh m = Grid(c.side, 1.0f);  // 300: 90 000 grid vertices; 129: 16 641
    const auto side = static_cast<std::uint32_t>(c.side);
    for (std::uint32_t j = 0; j + 1 < side; ++j)
      for (std::uint32_t i = 0; i + 1 < side; ++i) {
        std::uint32_t a = j * side + i, b = a + 1, d = a + side, e = d + 1;
        m.indices.insert(m.indices.end(), {a, d, e, a, e, b});
      }
    std::vector<TerrainChunk> chunks = SplitTerrainIntoChunks(m, c.chunkCells, 2.0f);
    const std::vector<std::uint32_t> before = m.indices;
    ASSERT_EQ(ShortenChunkIndices(m, chunks), c.fits) << c.side << " / " << c.chunkCells;
    if (!c.fits) {
      EXPECT_EQ(m.indices, before);
      continue;
    }
    std::uint32_t topBase = 0;
    for (const TerrainChunk& chunk : chunks)
      for (const TerrainChunk::Range& r : chunk.lod) {
        EXPECT_EQ(r.base % kTerrainBandVertices, 0u);
        topBase = std::max(topBase, r.base);
        for (std::uint32_t k = r.first; k < r.first + r.count; ++k) {
          ASSERT_LE(m.indices[k], 65535u);
          ASSERT_EQ(m.indices[k] + r.base, before[k]) << "index " << k;
        }
      }
    EXPECT_EQ(topBase > 0, c.banded) << c.side;
  }
}

}  // namespace
}  // namespace ml::render
