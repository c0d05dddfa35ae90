/*
 * Turns angles and progress fractions into camera positions and rotations, keeping no state
 * between calls. The interpolations hold their fraction to 0..1 first, so a caller can pass frame
 * time times a rate directly. SlerpVector treats direction and length apart and falls back to a
 * straight blend where a direction or turn axis is ill-defined.
 */
#include "driving/camera_math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace ml::cam {

namespace {
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }

glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t) { return from + (to - from) * Clamp01(t); }

glm::quat Slerp(const glm::quat& from, const glm::quat& to, float t) {
  return glm::normalize(glm::slerp(from, to, Clamp01(t)));
}

glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
  t = Clamp01(t);
  if (t >= 1.0f) return to;  // exactly there, without the rounding of the turn
  const float lenFrom = glm::length(from);
  const float lenTo = glm::length(to);
  if (lenFrom < 1e-6f || lenTo < 1e-6f) return Lerp(from, to, t);
  const glm::vec3 a = from / lenFrom;
  const glm::vec3 b = to / lenTo;
  // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
  const float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float length = lenFrom + (lenTo - lenFrom) * t;
  if (angle < 1e-5f) return glm::normalize(Lerp(a, b, t)) * length;
  // Turn about the axis perpendicular to both; opposite vectors pick any perpendicular axis.
  glm::vec3 axis = glm::cross(a, b);
  if (glm::dot(axis, axis) < 1e-12f) {
    axis = glm::cross(a, glm::vec3(0, 1, 0));
    if (glm::dot(axis, axis) < 1e-12f) axis = glm::cross(a, glm::vec3(1, 0, 0));
  }
  // From (2,0,0) to (0,0,4) at t 0.5, the angle is 90 degrees, so the direction turns 45 and the
  // length is 3: about (2.12, 0, 2.12).
  const glm::quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return (turn * a) * length;
}

glm::quat Euler(float pitch, float yaw, float roll) {
  return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
}

glm::vec3 RotateAround(const glm::vec3& point, const glm::vec3& pivot, const glm::vec3& axis, float degrees) {
  // The axis may have any length except zero, which cannot be normalized.
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  return pivot + q * (point - pivot);
}

}  // namespace ml::cam
