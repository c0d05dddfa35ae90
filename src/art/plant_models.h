// The plants and stones that clothe a level, as low-poly meshes built in code, each standing on
// its origin (y = 0 at the base) at a typical size in metres, coloured by vertex. Levels place
// many copies of each (ScatteredMeshes) at their own scale, turn and shade.
//
// Each comes in two forms: the near one, and a far one of the same outline, colours and size
// in fewer triangles (rounder parts with fewer sides, hidden boughs left out), for the copies a
// hundred pixels tall or less.
#pragma once

#include "platform/mesh.h"

namespace ml {

enum class PlantForm { Near, Far };

Mesh ConiferMesh(PlantForm form = PlantForm::Near);    // a spruce: trunk, three tiers of needles, ~9 m
Mesh BroadleafMesh(PlantForm form = PlantForm::Near);  // an oak-like tree: trunk, boughs, clumped crown, ~8 m
Mesh DeadTreeMesh(PlantForm form = PlantForm::Near);   // a bare grey trunk with broken branches, ~7 m
Mesh BushMesh(PlantForm form = PlantForm::Near);       // a low shrub of three clumps, ~1.4 m tall
Mesh GrassTuftMesh(PlantForm form = PlantForm::Near);  // seven blades, ~0.5 m tall (draw it two-sided)
Mesh BoulderMesh(PlantForm form = PlantForm::Near);    // a lumpy boulder with a mossy top, ~1.6 m across

}  // namespace ml
