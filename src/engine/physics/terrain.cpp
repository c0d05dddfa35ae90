// Heightfield sampling and the Terrain component.
#include "platform/terrain.h"

#include <algorithm>
#include <cmath>

namespace ml {

// Heights are stored unscaled, so a level of 0.5 with heightScale 20 samples as 10. A negative
// resolution allocates no heights but is kept as given, so valid() rejects the result.
HeightfieldData HeightfieldData::Flat(int resolution, float sizeX, float sizeZ, float heightScale, float level) {
  HeightfieldData d;
  d.resolution = resolution;
  d.sizeX = sizeX;
  d.sizeZ = sizeZ;
  d.heightScale = heightScale;
  d.heights.assign(std::size_t(std::max(resolution, 0)) * std::size_t(std::max(resolution, 0)), level);
  return d;
}

// Two samples a side make the smallest cell, which SampleHeight's index limit of resolution - 2
// relies on. The resolution test also comes first so that a negative one never reaches the
// unsigned size product.
bool HeightfieldData::valid() const {
  return resolution >= 2 && sizeX > 0 && sizeZ > 0 && std::isfinite(heightScale) &&
         heights.size() == std::size_t(resolution) * std::size_t(resolution);
}

// Returns the stored value without heightScale; indices past an edge read the edge sample.
float HeightfieldData::At(int col, int row) const {
  if (!valid()) return 0.0f;
  col = std::clamp(col, 0, resolution - 1);
  row = std::clamp(row, 0, resolution - 1);
  return heights[std::size_t(row) * resolution + col];
}

float HeightfieldData::SampleHeight(float x, float z) const {
  if (!valid()) return 0.0f;
  const float fx = std::clamp(x / cellSizeX(), 0.0f, float(resolution - 1));
  const float fz = std::clamp(z / cellSizeZ(), 0.0f, float(resolution - 1));
  // The cell stops one short of the last sample so c + 1 and r + 1 exist. With resolution 5 and fx
  // = 4, c is 3 and tx is 1, which takes the far sample whole.
  const int c = std::min(int(fx), resolution - 2), r = std::min(int(fz), resolution - 2);
  const float tx = fx - c, tz = fz - r;
  const float h00 = At(c, r), h10 = At(c + 1, r), h01 = At(c, r + 1), h11 = At(c + 1, r + 1);
  const float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
  return h * heightScale;
}

glm::vec3 HeightfieldData::SampleNormal(float x, float z) const {
  if (!valid()) return {0.0f, 1.0f, 0.0f};
  // Central differences one cell either side, on the bilinear surface.
  const float dx = cellSizeX(), dz = cellSizeZ();
  const float hl = SampleHeight(x - dx, z), hr = SampleHeight(x + dx, z);
  const float hd = SampleHeight(x, z - dz), hu = SampleHeight(x, z + dz);
  // SampleHeight clamps at the border, so the divisor must shrink too: at x = 0 with dx = 2 the
  // heights are 2 apart, not 4. Well outside the field the span goes negative and the slope counts
  // as 0.
  const float spanX = std::min(x + dx, sizeX) - std::max(x - dx, 0.0f);
  const float spanZ = std::min(z + dz, sizeZ) - std::max(z - dz, 0.0f);
  const float sx = spanX > 0 ? (hr - hl) / spanX : 0.0f;
  const float sz = spanZ > 0 ? (hu - hd) / spanZ : 0.0f;
  return glm::normalize(glm::vec3(-sx, 1.0f, -sz));
}

float HeightfieldData::MinHeight() const {
  if (heights.empty()) return 0.0f;
  return *std::min_element(heights.begin(), heights.end()) * heightScale;
}

float HeightfieldData::MaxHeight() const {
  if (heights.empty()) return 0.0f;
  return *std::max_element(heights.begin(), heights.end()) * heightScale;
}

void Terrain::Fields(FieldVisitor& v) {
  v.Field("grassColor", grassColor);
  v.Field("rockColor", rockColor);
  v.Field("sandColor", sandColor);
  v.Field("waterLevel", waterLevel);
  v.Field("waterColor", waterColor);
  v.Field("rockSlopeDegrees", rockSlopeDegrees);
  v.Field("drawWater", drawWater);
  v.Field("detailTiling", detailTiling);
}

// The result is measured from the terrain's origin, whose world y is not added: local height 3
// under a y scale of 2 gives 6 wherever the terrain stands.
float Terrain::SampleHeight(const glm::vec3& worldPosition) const {
  if (!terrainData) return 0.0f;
  const glm::vec3 local = transform().InverseTransformPoint(worldPosition);
  return terrainData->SampleHeight(local.x, local.z) * transform().lossyScale().y;
}

glm::vec3 Terrain::SampleNormal(const glm::vec3& worldPosition) const {
  if (!terrainData) return {0.0f, 1.0f, 0.0f};
  const glm::vec3 local = transform().InverseTransformPoint(worldPosition);
  return glm::normalize(transform().TransformDirection(terrainData->SampleNormal(local.x, local.z)));
}

}  // namespace ml
