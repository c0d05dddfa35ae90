/*
 * Treats the route as a polyline and converts both ways between a world position and metres along
 * it. DistanceAlong and PoseAt both measure on the ground plane, so the result of one can be
 * passed to the other, while length() also counts the climbs and can come out longer on hilly
 * ground.
 */
#include "gameplay/level_route.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace ml {

namespace {
glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }
}  // namespace

float LevelRoute::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  return total;
}

}  // namespace ml

namespace ml {

float LevelRoute::DistanceAlong(const glm::vec3& position) const {
  const glm::vec2 p = Flat(position);
  float best = 1e30f, bestAlong = 0.0f, start = 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 a = Flat(points[i]), ab = Flat(points[i + 1]) - a;
    const float len = glm::length(ab);
    const float u = len > 1e-6f ? std::clamp(glm::dot(p - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
    const float off = glm::length(p - (a + ab * u));
    // The strict comparison keeps the earlier segment on a tie, as at a shared corner.
    if (off < best) {
      best = off;
      bestAlong = start + u * len;
    }
    start += len;
  }
  return bestAlong;
}

LevelRoute::Pose LevelRoute::PoseAt(float distance) const {
  Pose pose;
  if (points.empty()) return pose;
  pose.at = points.front();
  float left = std::max(0.0f, distance);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 ab = Flat(points[i + 1]) - Flat(points[i]);
    const float len = glm::length(ab);
    if (len < 1e-6f) continue;
    pose.heading = glm::vec3(ab.x / len, 0.0f, ab.y / len);
    // With legs of 10 m and 8 m, distance 14 leaves 4 on the second, so u is 0.5. The last leg
    // takes whatever is left and stops at its end.
    if (left <= len || i + 2 == points.size()) {
      const float u = std::min(left / len, 1.0f);
      pose.at = points[i] + (points[i + 1] - points[i]) * u;
      return pose;
    }
    left -= len;
  }
  return pose;
}

}  // namespace ml
