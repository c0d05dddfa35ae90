// Dents: moving the vertices of the target's meshes near an impact.
// (Kept apart from the collision side so this file needs only the mesh and renderer seams.)
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/deform.h"
#include "platform/mesh.h"
#include "platform/render.h"

namespace ml {

namespace {
float AverageScale(const Transform& t) {
  const glm::vec3 s = glm::abs(t.lossyScale());
  const float avg = (s.x + s.y + s.z) / 3.0f;
  return avg > 1e-6f ? avg : 1.0f;
}
}  // namespace

MeshDeformer::Dented* MeshDeformer::OwnMesh(MeshRenderer& renderer) {
  for (Dented& d : dented_)
    if (d.renderer.get() == static_cast<Component*>(&renderer)) {
      // Someone gave the renderer another mesh since: start again from that one.
      if (renderer.mesh != d.mesh) break;
      return &d;
    }
  if (!renderer.mesh || renderer.mesh->empty()) return nullptr;
  Component* self = &renderer;
  std::erase_if(dented_, [self](const Dented& d) { return d.renderer.get() == self || !d.renderer; });
  auto copy = std::make_shared<Mesh>(*renderer.mesh);
  renderer.mesh = copy;
  dented_.push_back(Dented{&renderer, copy, copy->positions});
  return &dented_.back();
}

void MeshDeformer::Dent(const glm::vec3& worldPoint, const glm::vec3& worldDirection, float depth) {
  GameObject& root = target ? *target.get() : gameObject();
  depth = std::min(depth, maxDeformation);
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
    Transform& t = renderer->transform();
    // Quick reject: the contact is far outside this part's mesh.
    const float scale = AverageScale(t);
    const glm::vec3 local = t.InverseTransformPoint(worldPoint);
    const float radius = deformRadius / scale;
    if (!renderer->mesh) continue;
    const Bounds& b = renderer->mesh->bounds();
    const glm::vec3 nearest = glm::clamp(local, b.min, b.max);
    if (glm::length(nearest - local) > radius) continue;

    Dented* d = OwnMesh(*renderer);
    if (!d) continue;
    glm::vec3 dir = t.InverseTransformDirection(worldDirection);
    if (glm::length(dir) < 1e-6f) continue;
    dir = glm::normalize(dir);
    bool moved = false;
    for (std::size_t i = 0; i < d->mesh->positions.size(); ++i) {
      glm::vec3& p = d->mesh->positions[i];
      const float dist = glm::length(p - local);
      if (dist >= radius) continue;
      const float falloff = (1.0f - dist / radius) * (1.0f - dist / radius);
      glm::vec3 moved_to = p + dir * (depth / scale) * falloff;
      // Never farther than maxDeformation from where the vertex started.
      glm::vec3 offset = moved_to - d->original[i];
      const float limit = maxDeformation / scale;
      if (glm::length(offset) > limit) offset = glm::normalize(offset) * limit;
      p = d->original[i] + offset;
      moved = true;
    }
    if (moved) {
      d->mesh->RecalculateNormals();
      d->mesh->MarkChanged();
    }
  }
}

}  // namespace ml
