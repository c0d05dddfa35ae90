#include "engine/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace ml::render {
namespace {

float Smooth(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Repeatable value noise per sample, -1..1.
float Hash(int x, int z) {
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xffff) / 32767.5f - 1.0f;
}

// Height of the coarse cell (a, b)-(a+1, b+1) of sample columns xs and rows zs at sample (i, j),
// on the same two triangles the index list draws: (v00, v01, v11) and (v00, v11, v10).
float CoarseHeight(const Mesh& mesh, int side, const std::vector<int>& xs, const std::vector<int>& zs, std::size_t a,
                   std::size_t b, int i, int j) {
  auto y = [&](int x, int z) { return mesh.positions[static_cast<std::size_t>(z) * side + x].y; };
  float u = static_cast<float>(i - xs[a]) / static_cast<float>(xs[a + 1] - xs[a]);
  float v = static_cast<float>(j - zs[b]) / static_cast<float>(zs[b + 1] - zs[b]);
  float h00 = y(xs[a], zs[b]), h10 = y(xs[a + 1], zs[b]), h01 = y(xs[a], zs[b + 1]), h11 = y(xs[a + 1], zs[b + 1]);
  // The diagonal runs from (0, 0) to (1, 1); above it (v > u) the triangle is v00, v01, v11.
  if (v >= u) return h00 + (h11 - h01) * u + (h01 - h00) * v;
  return h00 + (h10 - h00) * u + (h11 - h10) * v;
}

// The largest vertical distance between the samples of a piece and the coarse surface through
// the samples at columns xs and rows zs.
float LevelError(const Mesh& mesh, int side, const std::vector<int>& xs, const std::vector<int>& zs) {
  float worst = 0.0f;
  for (std::size_t b = 0; b + 1 < zs.size(); ++b)
    for (std::size_t a = 0; a + 1 < xs.size(); ++a)
      for (int j = zs[b]; j <= zs[b + 1]; ++j)
        for (int i = xs[a]; i <= xs[a + 1]; ++i) {
          float h = mesh.positions[static_cast<std::size_t>(j) * side + i].y;
          worst = std::max(worst, std::abs(h - CoarseHeight(mesh, side, xs, zs, a, b, i, j)));
        }
  return worst;
}

// Smooth value noise, -1..1, with lattice points one unit apart.
float SmoothNoise(float x, float z) {
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float tx = x - static_cast<float>(ix), tz = z - static_cast<float>(iz);
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  float a = Hash(ix, iz), b = Hash(ix + 1, iz), c = Hash(ix, iz + 1), d = Hash(ix + 1, iz + 1);
  return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
}

}  // namespace

glm::vec4 GroundColour(const Terrain& terrain, float heightMetres, const glm::vec3& normal) {
  float slope = glm::degrees(std::acos(std::clamp(normal.y, -1.0f, 1.0f)));
  float rock = Smooth(terrain.rockSlopeDegrees - 10.0f, terrain.rockSlopeDegrees + 4.0f, slope);
  glm::vec4 c = glm::mix(terrain.grassColor, terrain.rockColor, rock);
  float aboveWater = heightMetres - terrain.waterLevel;
  float sand = 1.0f - Smooth(0.4f, 1.6f, aboveWater);
  c = glm::mix(c, terrain.sandColor, sand * (1.0f - rock * 0.5f));
  c.a = 1.0f;
  return c;
}

std::shared_ptr<Mesh> BuildTerrainMesh(const Terrain& terrain, int step) {
  auto mesh = std::make_shared<Mesh>();
  const HeightfieldData* data = terrain.terrainData.get();
  if (!data || !data->valid()) return mesh;
  step = std::max(step, 1);
  const int n = data->resolution;
  std::vector<int> cols;
  for (int i = 0; i < n - 1; i += step) cols.push_back(i);
  cols.push_back(n - 1);
  const int side = static_cast<int>(cols.size());
  float lo = data->MinHeight(), hi = data->MaxHeight();
  float span = std::max(hi - lo, 0.01f);

  // Painted materials when the level gave a paint that fits, else shaded by slope and height
  // with the renderer's grain as the one detail pattern.
  const GroundPaint* paint = terrain.paint && terrain.paint->valid(*data) ? terrain.paint.get() : nullptr;
  mesh->positions.reserve(side * side);
  mesh->normals.reserve(side * side);
  mesh->colours.reserve(side * side);
  mesh->uvs.reserve(side * side);
  mesh->layerWeights.reserve(side * side);
  for (int r : cols) {
    for (int c : cols) {
      float x = c * data->cellSizeX(), z = r * data->cellSizeZ();
      float h = data->HeightAtSample(c, r);
      glm::vec3 nrm = data->SampleNormal(x, z);
      const std::size_t k = static_cast<std::size_t>(r) * n + c;
      glm::vec4 col = paint ? glm::vec4(paint->colours[k]) / 255.0f : GroundColour(terrain, h, nrm);
      // Higher ground a touch lighter, and patches tens of metres wide so a meadow is not one
      // flat colour (the ground shader adds only the fine grain on top).
      float shade = 0.92f + 0.12f * ((h - lo) / span) + 0.05f * Hash(c, r) + 0.09f * SmoothNoise(x / 40.0f, z / 40.0f);
      if (paint) shade = 0.97f + 0.03f * Hash(c, r);  // the paint has its own patches
      col = glm::vec4(glm::vec3(col) * shade, 1.0f);
      mesh->positions.emplace_back(x, h, z);
      mesh->normals.push_back(nrm);
      mesh->colours.push_back(col);
      mesh->uvs.emplace_back(x, z);
      mesh->layerWeights.push_back(paint ? glm::vec4(paint->detail[k]) / 255.0f : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
  }
  mesh->indices.reserve(static_cast<std::size_t>(side - 1) * (side - 1) * 6);
  for (int j = 0; j + 1 < side; ++j) {
    for (int i = 0; i + 1 < side; ++i) {
      std::uint32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
      // Seen from above (+Y) with X right and Z forward, (a, c, d) faces up.
      mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
    }
  }
  mesh->MarkChanged();
  return mesh;
}

float ChunkDistance(const TerrainChunk& chunk, const glm::mat4& model, const glm::vec3& eye) {
  const glm::vec3 a = glm::vec3(model * glm::vec4(chunk.min, 1.0f)), b = glm::vec3(model * glm::vec4(chunk.max, 1.0f));
  const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
  return glm::length(glm::max(lo - eye, glm::vec3(0.0f)) + glm::max(eye - hi, glm::vec3(0.0f)));
}

namespace {
// Renumbers the vertices in the order the index list first names them (the pieces' order), and
// drops any it never names.
void NumberByFirstUse(Mesh& mesh) {
  constexpr std::uint32_t kUnset = ~0u;
  std::vector<std::uint32_t> renamed(mesh.positions.size(), kUnset), order;
  order.reserve(mesh.positions.size());
  for (std::uint32_t& i : mesh.indices) {
    if (renamed[i] == kUnset) {
      renamed[i] = static_cast<std::uint32_t>(order.size());
      order.push_back(i);
    }
    i = renamed[i];
  }
  auto gather = [&order](auto& values) {
    if (values.empty()) return;
    std::remove_reference_t<decltype(values)> sorted;
    sorted.reserve(order.size());
    for (std::uint32_t i : order) sorted.push_back(values[i]);
    values = std::move(sorted);
  };
  gather(mesh.positions);
  gather(mesh.normals);
  gather(mesh.colours);
  gather(mesh.uvs);
  gather(mesh.layerWeights);
}
}  // namespace

std::vector<TerrainChunk> SplitTerrainIntoChunks(Mesh& mesh, int chunkCells, float skirtDepth) {
  std::vector<TerrainChunk> chunks;
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(mesh.positions.size()))));
  if (side < 2 || static_cast<std::size_t>(side) * side != mesh.positions.size()) return chunks;
  chunkCells = std::max(chunkCells, 4);
  const int cells = side - 1;
  auto at = [side](int i, int j) { return static_cast<std::uint32_t>(j * side + i); };
  // One lowered copy of each edge sample, shared by the chunks on both sides of the edge.
  std::vector<std::uint32_t> skirtOf(mesh.positions.size(), 0);
  auto skirt = [&](std::uint32_t v) {
    if (!skirtOf[v]) {
      skirtOf[v] = static_cast<std::uint32_t>(mesh.positions.size());
      glm::vec3 p = mesh.positions[v];
      mesh.positions.push_back(p - glm::vec3(0.0f, skirtDepth, 0.0f));
      mesh.normals.push_back(mesh.normals[v]);
      if (!mesh.colours.empty()) mesh.colours.push_back(mesh.colours[v]);
      if (!mesh.uvs.empty()) mesh.uvs.push_back(mesh.uvs[v]);
      if (!mesh.layerWeights.empty()) mesh.layerWeights.push_back(mesh.layerWeights[v]);
    }
    return skirtOf[v];
  };
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.indices.size() * 3 / 2);
  for (int j0 = 0; j0 < cells; j0 += chunkCells) {
    for (int i0 = 0; i0 < cells; i0 += chunkCells) {
      const int i1 = std::min(i0 + chunkCells, cells), j1 = std::min(j0 + chunkCells, cells);
      TerrainChunk chunk;
      chunk.min = glm::vec3(mesh.positions[at(i0, j0)].x, 1e30f, mesh.positions[at(i0, j0)].z);
      chunk.max = glm::vec3(mesh.positions[at(i1, j1)].x, -1e30f, mesh.positions[at(i1, j1)].z);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          float y = mesh.positions[at(i, j)].y;
          chunk.min.y = std::min(chunk.min.y, y);
          chunk.max.y = std::max(chunk.max.y, y);
        }
      for (int level = 0; level < TerrainChunk::kLevels; ++level) {
        const int stride = 1 << level;
        // The sample positions along each axis at this level; the chunk's far edge is always kept.
        auto steps = [stride](int from, int to) {
          std::vector<int> s;
          for (int k = from; k < to; k += stride) s.push_back(k);
          s.push_back(to);
          return s;
        };
        std::vector<int> xs = steps(i0, i1), zs = steps(j0, j1);
        chunk.error[level] = LevelError(mesh, side, xs, zs);
        TerrainChunk::Range& range = chunk.lod[level];
        range.first = static_cast<std::uint32_t>(indices.size());
        for (std::size_t b = 0; b + 1 < zs.size(); ++b)
          for (std::size_t a = 0; a + 1 < xs.size(); ++a) {
            std::uint32_t v00 = at(xs[a], zs[b]), v10 = at(xs[a + 1], zs[b]);
            std::uint32_t v01 = at(xs[a], zs[b + 1]), v11 = at(xs[a + 1], zs[b + 1]);
            // The same winding as the whole-grid mesh: (a, c, d) faces up.
            indices.insert(indices.end(), {v00, v01, v11, v00, v11, v10});
          }
        // Skirts facing out of the piece: a crack seen from above a piece's neighbour shows the
        // piece's own skirt, and the neighbour's skirt covers the view from the other side.
        // None on the terrain's outer border, where nothing lies next to it and a skirt would show.
        auto edge = [&](auto vertexAt, const std::vector<int>& along, bool border, glm::vec3 outward) {
          if (border) return;
          for (std::size_t k = 0; k + 1 < along.size(); ++k) {
            std::uint32_t a = vertexAt(along[k]), b = vertexAt(along[k + 1]);
            std::uint32_t sa = skirt(a), sb = skirt(b);
            // Front faces follow the grid's convention: cross(p1 - p0, p2 - p0) points out of them.
            glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[sb] - mesh.positions[a]);
            if (glm::dot(n, outward) > 0.0f)
              indices.insert(indices.end(), {a, b, sb, a, sb, sa});
            else
              indices.insert(indices.end(), {a, sb, b, a, sa, sb});
          }
        };
        edge([&](int i) { return at(i, j0); }, xs, j0 == 0, {0, 0, -1});
        edge([&](int i) { return at(i, j1); }, xs, j1 == cells, {0, 0, 1});
        edge([&](int j) { return at(i0, j); }, zs, i0 == 0, {-1, 0, 0});
        edge([&](int j) { return at(i1, j); }, zs, i1 == cells, {1, 0, 0});
        range.count = static_cast<std::uint32_t>(indices.size()) - range.first;
      }
      chunks.push_back(chunk);
    }
  }
  mesh.indices = std::move(indices);
  NumberByFirstUse(mesh);
  mesh.MarkChanged();
  return chunks;
}

bool ShortenChunkIndices(Mesh& mesh, std::vector<TerrainChunk>& chunks) {
  constexpr std::uint32_t kShortIndex = 65535;  // the largest index a 16-bit list holds
  // A ground that fits as it is needs no bases: it is drawn through one vertex layout.
  if (std::all_of(mesh.indices.begin(), mesh.indices.end(), [](std::uint32_t i) { return i <= kShortIndex; }))
    return true;
  // The range's base, or nothing when its vertices lie too far apart for 16 bits from any. The
  // lowest band that reaches its last vertex, so that neighbouring pieces share a band and the
  // renderer seldom switches layouts between them.
  auto baseOf = [&](const TerrainChunk::Range& r) -> std::optional<std::uint32_t> {
    if (r.count == 0) return 0u;
    auto begin = mesh.indices.begin() + r.first;
    auto [lo, hi] = std::minmax_element(begin, begin + r.count);
    const std::uint32_t bands =
        *hi <= kShortIndex ? 0 : (*hi - kShortIndex + kTerrainBandVertices - 1) / kTerrainBandVertices;
    const std::uint32_t base = bands * kTerrainBandVertices;
    if (base > *lo) return std::nullopt;
    return base;
  };
  for (const TerrainChunk& chunk : chunks)
    for (const TerrainChunk::Range& r : chunk.lod)
      if (r.base != 0 || !baseOf(r)) return false;  // already shortened, or too wide
  for (TerrainChunk& chunk : chunks)
    for (TerrainChunk::Range& r : chunk.lod) {
      r.base = *baseOf(r);
      for (std::uint32_t k = r.first; k < r.first + r.count; ++k) mesh.indices[k] -= r.base;
    }
  mesh.MarkChanged();
  return true;
}

}  // namespace ml::render
