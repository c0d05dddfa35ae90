// One camera's view as every pass of its frame reads it, and the frustum tests that keep what
// it cannot see from costing a draw.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/camera.h"
#include "platform/mesh.h"

namespace ml::render {

struct CameraView {
  glm::mat4 view, projection, viewProjection;
  glm::vec3 position, forward, right, up;
  float farClip;
  glm::vec4 planes[6];           // frustum, normals pointing inwards
  float pixelsPerRadian = 1.0f;  // viewport pixels per radian of view, vertically
};

// Everything but pixelsPerRadian, which waits for the viewport.
CameraView MakeCameraView(const Camera& camera);

// The six planes of the box a view-projection matrix maps to clip space, normalised, facing in.
void ExtractPlanes(const glm::mat4& viewProjection, glm::vec4 planes[6]);

// The largest of a model matrix's three axis scales: how much a bounding sphere grows.
float MaxScale(const glm::mat4& model);

// False only when the sphere lies wholly outside one of the planes: a cheap test that lets
// through a few things at the corners, never one that shows.
bool SphereInPlanes(const glm::vec4 planes[6], const glm::vec3& centre, float radius);

// The mesh's bounding sphere placed by `model`, tested against the planes.
bool MeshInPlanes(const glm::vec4 planes[6], const Mesh& mesh, const glm::mat4& model);

}  // namespace ml::render
