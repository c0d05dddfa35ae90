// Mudlark platform seam: shapes for pictures drawn by code.
//
// What it offers: signed distance functions for a few plain shapes, three ways to combine them,
// and `Paint`, which rasterises any such shape into a Texture with smooth edges. A picture made
// this way is a function from a point to its distance from the shape's edge (negative inside);
// `Paint` samples it at every pixel centre and turns the distance into coverage one pixel wide,
// so edges are smooth at every size without supersampling.
//
// Who uses it: the engine's own generated pictures (platform/texture.h: rounded rectangles,
// circles) and game art drawn in code, such as the icon set.
//
// Units: whatever the caller measures in, as long as `Paint` receives distances in pixels. A
// shape designed on a unit square is painted as `[&](vec2 px) { return Shape(px / side) * side; }`.
// Coordinates have y down, like the texture's rows.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/texture.h"

namespace ml::sdf {

// Distance from `p` to a circle.
float Circle(glm::vec2 p, glm::vec2 centre, float radius);
// Box with half sides `half` and corners rounded by `radius` (held to the shorter half side).
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius = 0.0f);
// A thick line from `a` to `b` with round ends; `thickness` is its full width.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness);
// Any simple polygon (convex or not), vertices in order; fewer than three is empty everywhere.
// A picture asks this at every pixel: the vertices are only looked at, never copied.
float Polygon(glm::vec2 p, std::span<const glm::vec2> vertices);
inline float Polygon(glm::vec2 p, std::initializer_list<glm::vec2> vertices) {
  return Polygon(p, std::span<const glm::vec2>(vertices.begin(), vertices.size()));
}
// Both shapes together.
inline float Union(float a, float b) { return a < b ? a : b; }
// Shape `a` with `b` cut out of it.
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
// Only where both shapes are.
inline float Intersect(float a, float b) { return a > b ? a : b; }

// Draws `shape` (distance in pixels, asked at pixel centres) in `color`, blended "over" what the
// texture holds with straight alpha, so shapes painted one after another stack like layers.
void Paint(Texture& t, glm::vec4 color, const std::function<float(glm::vec2)>& shape);

}  // namespace ml::sdf
