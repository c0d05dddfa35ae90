// The plants and stones that clothe a level, as low-poly meshes built in code, each standing on
// its origin (y = 0 at the base) at a typical size in metres, coloured by vertex. Levels place
// many copies of each (ScatteredMeshes) at their own scale, turn and shade.
#pragma once

#include "platform/mesh.h"

namespace ml {

Mesh ConiferMesh();    // a spruce: trunk and three tiers of needles, about 9 m tall
Mesh BroadleafMesh();  // an oak-like tree: trunk, two boughs and a clumped crown, about 8 m tall
Mesh DeadTreeMesh();   // a bare grey trunk with broken branches, about 7 m tall
Mesh BushMesh();       // a low shrub of three clumps, about 1.4 m tall
Mesh GrassTuftMesh();  // a tuft of seven blades, about 0.5 m tall (draw it two-sided)
Mesh BoulderMesh();    // a lumpy boulder with a mossy top, about 1.6 m across

}  // namespace ml
