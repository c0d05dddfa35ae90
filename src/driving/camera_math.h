// Small maths shared by the camera behaviours: clamped interpolation, spherical interpolation of
// positions, orbiting a point. Angles in degrees, Y up, Z forward.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ml::cam {

// Linear interpolation with `t` held to 0..1, so a long frame never overshoots.
float Lerp(float from, float to, float t);
glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t);
// Spherical interpolation of rotations, `t` held to 0..1.
glm::quat Slerp(const glm::quat& from, const glm::quat& to, float t);
// Spherical interpolation of two positions seen as vectors from the world origin: the direction
// turns by the fraction `t` of the angle between them, the length changes linearly.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t);
// Rotation from pitch (x), yaw (y) and roll (z) in degrees: roll first, then pitch, then yaw.
glm::quat Euler(float pitch, float yaw, float roll);
// `point` turned by `degrees` about the line through `pivot` along `axis`.
glm::vec3 RotateAround(const glm::vec3& point, const glm::vec3& pivot, const glm::vec3& axis, float degrees);

}  // namespace ml::cam
