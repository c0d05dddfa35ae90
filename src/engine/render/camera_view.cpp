/*
 * Collects a camera's matrices, axes and frustum planes into one value, and tests bounds against
 * those planes. The planes come out of projection times view, so they are in world space;
 * MeshInPlanes therefore places a mesh's bounding sphere in the world before SphereInPlanes
 * compares it.
 */
#include "engine/render/camera_view.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace ml::render {

CameraView MakeCameraView(const Camera& camera) {
  CameraView v;
  v.view = camera.worldToCameraMatrix();
  v.projection = camera.projectionMatrix();
  v.viewProjection = v.projection * v.view;
  const Transform& t = camera.transform();
  v.position = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.farClip = camera.effectiveFarClip();
  ExtractPlanes(v.viewProjection, v.planes);
  return v;
}

void ExtractPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
  // glm indexes column first, so m[c][r] with r fixed gathers a row. A point is inside when -w <=
  // x <= w, hence row3 + row0 and row3 - row0.
  glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = row3 + row0;
  planes[1] = row3 - row0;
  planes[2] = row3 + row1;
  planes[3] = row3 - row1;
  planes[4] = row3 + row2;
  planes[5] = row3 - row2;
  // Unit normals make the dot product a true distance, which SphereInPlanes compares with a
  // radius.
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

float MaxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

bool SphereInPlanes(const glm::vec4 planes[6], const glm::vec3& centre, float radius) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(glm::vec3(planes[i]), centre) + planes[i].w < -radius) return false;
  return true;
}

bool MeshInPlanes(const glm::vec4 planes[6], const Mesh& mesh, const glm::mat4& model) {
  const Bounds& b = mesh.bounds();
  glm::vec3 c = glm::vec3(model * glm::vec4(b.center(), 1.0f));
  // Extents (1, 2, 2) are 3 long; a largest scale of 2 makes the radius 6.
  float r = glm::length(b.extents()) * MaxScale(model);
  return SphereInPlanes(planes, c, r);
}

}  // namespace ml::render
