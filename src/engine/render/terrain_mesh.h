// The ground as a mesh: one vertex per heightfield sample (every other one at low detail), coloured
// by slope and height (grass on gentle ground, rock on steep ground, sand at the water's edge),
// with a little per-vertex variation so large fields do not look flat.
#pragma once

#include <memory>

#include "platform/mesh.h"
#include "platform/terrain.h"

namespace ml::render {

// `step` 1 uses every sample, 2 every other one (the last row and column are always kept).
std::shared_ptr<Mesh> BuildTerrainMesh(const Terrain& terrain, int step);

// Colour of the ground at a local height and unit normal, before variation.
glm::vec4 GroundColour(const Terrain& terrain, float heightMetres, const glm::vec3& normal);

}  // namespace ml::render
