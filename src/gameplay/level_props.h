// The solid things of a level: rocks, trees, fences, bridges, ramps, logs, signs, huts, barrels,
// reeds; the rock-fall templates; the animals' stop lines. Each gets its drawn shape and, where the
// vehicle can touch it, a collider.
#pragma once

#include <string>

#include "gameplay/level_definition.h"
#include "gameplay/level_terrain.h"
#include "platform/scene.h"

namespace ml {

// World position of a placement: its height is above the ground there unless it is absolute.
glm::vec3 PlacedPosition(const Placement& p, const GeneratedTerrain& ground);

// Builds one prop under `parent`. An unknown kind builds nothing and sets `error`.
GameObject* BuildProp(Scene& scene, GameObject& parent, const PropDefinition& prop, const GeneratedTerrain& ground,
                      std::string& error);

// A rock-fall template: `rocks` boulders spread around its origin, each with a splash for water,
// cleared 10 s of real time after a copy of it starts.
GameObject* BuildRockFallTemplate(Scene& scene, GameObject& parent, int rocks, float radius, int seed);

// The stop line of an animal crossing: a low fence across the animal's path, tagged "AnimalStop".
GameObject* BuildStopLine(Scene& scene, GameObject& parent, const glm::vec3& position, float yawDegrees);

}  // namespace ml
