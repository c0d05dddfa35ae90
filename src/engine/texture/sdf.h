// Signed distance shapes for pictures drawn by code. Distances are negative inside a shape;
// the rasteriser turns them into anti-aliased coverage one pixel wide.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/texture.h"

namespace ml::sdf {

float Circle(glm::vec2 p, glm::vec2 centre, float radius);
// Box with half sides `half` and corners rounded by `radius`.
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius = 0.0f);
// A thick line with round ends.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness);
// Any simple polygon (convex or not), vertices in order.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& vertices);
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }

// Draws `shape` (distance in pixels at pixel centres, measured in pixel units) in `color`,
// blended over what the texture holds.
void Paint(Texture& t, glm::vec4 color, const std::function<float(glm::vec2)>& shape);

}  // namespace ml::sdf
