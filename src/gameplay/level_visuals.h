// The drawn side of level objects: meshes built from primitives, water surfaces, particles and
// the shot cameras. Kept apart from the physics side of the same objects so that the files that
// add colliders need not see the renderer's types.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/scene.h"

namespace ml {

struct TriangleList {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
};

struct BoxShape {
  glm::vec3 size{1.0f};
  glm::vec3 centre{0.0f};
  glm::vec4 colour{1.0f};
};

// Many boxes as one mesh (one draw call), in the object's space.
void AddBoxesVisual(GameObject& g, const std::vector<BoxShape>& boxes);
// Shapes centred on `offset` in the object's space, in one colour.
void AddBoxVisual(GameObject& g, const glm::vec3& size, const glm::vec4& colour, const glm::vec3& offset = {});
void AddCylinderVisual(GameObject& g, float radius, float height, const glm::vec4& colour,
                       const glm::vec3& offset = {});
void AddConeVisual(GameObject& g, float radius, float height, const glm::vec4& colour, const glm::vec3& offset = {});
// A lumpy low-poly boulder of about `radius`; `seed` varies its shape.
void AddRockVisual(GameObject& g, float radius, const glm::vec4& colour, int seed);
// A ramp: full bottom, top rising from 0 at -z to size.y at +z; bottom face at the object's origin.
// Returns the triangles for a matching mesh collider.
TriangleList AddRampVisual(GameObject& g, const glm::vec3& size, const glm::vec4& colour);
// A water surface of `size` (x, z) at the object's height.
void AddWaterVisual(GameObject& g, const glm::vec2& size);
// A one-shot splash of water drops (shown when its object is shown).
void AddSplashVisual(GameObject& g);
// The finish sparkle over the finish point.
void AddSparkleVisual(GameObject& g);
// A scene camera drawn over the main camera while its object is shown (the final-jump shot).
void AddShotCamera(GameObject& g);

}  // namespace ml
