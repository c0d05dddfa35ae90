// Four-legged animals made from code: a low-poly body (torso, head, tail, four legs) rigged for
// the animator, with the crossing components (AnimalMove switched off, RagdollToggle) and the
// physics: one rigid body whose box spans the animal from hooves to back, and loose-able head and
// tail. A second, trigger box on the animal is its sensing zone: the vehicle driving into it
// starts the crossing. The animal faces the way it will walk (its local +z).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "platform/scene.h"

namespace ml {

struct AnimalShape {
  float length = 1.3f;  // torso, metres
  float width = 0.45f;
  float depth = 0.5f;  // torso height
  float leg = 0.8f;    // hip to hoof
  float mass = 90.0f;  // kg
  glm::vec3 colour{0.55f, 0.38f, 0.22f};
};

// "deer", "cow" or "sheep"; anything else is a deer.
AnimalShape AnimalShapeOf(const std::string& kind);

// `zone`: metres of the sensing zone along the road (the animal's local x) and across it, centred
// `walk` / 2 ahead of the animal (on the road it will cross).
GameObject* BuildAnimal(Scene& scene, GameObject* parent, const std::string& kind, const glm::vec3& position,
                        float yawDegrees, float walk, const glm::vec2& zone);

}  // namespace ml
