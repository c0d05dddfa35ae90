#include "engine/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>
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

  mesh->positions.reserve(side * side);
  mesh->normals.reserve(side * side);
  mesh->colours.reserve(side * side);
  mesh->uvs.reserve(side * side);
  for (int r : cols) {
    for (int c : cols) {
      float x = c * data->cellSizeX(), z = r * data->cellSizeZ();
      float h = data->HeightAtSample(c, r);
      glm::vec3 nrm = data->SampleNormal(x, z);
      glm::vec4 col = GroundColour(terrain, h, nrm);
      // Higher ground a touch lighter, and a patchy variation so a meadow is not one flat colour.
      float shade = 0.92f + 0.12f * ((h - lo) / span) + 0.05f * Hash(c, r) + 0.04f * Hash(c / 7, r / 7);
      col = glm::vec4(glm::vec3(col) * shade, 1.0f);
      mesh->positions.emplace_back(x, h, z);
      mesh->normals.push_back(nrm);
      mesh->colours.push_back(col);
      mesh->uvs.emplace_back(x, z);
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

}  // namespace ml::render
