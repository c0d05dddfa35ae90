// Bullet shapes from collider settings. The object's scale is baked into the shape's size, so a
// scaled crate collides at the size it is drawn.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/world_impl.h"
#include "platform/terrain.h"

namespace ml {

namespace {

// The tolerance is absolute and per axis, so rounding noise does not rebuild a shape. The caller
// compares with the scale of the last build, so slow drift still adds up to a rebuild.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f)));
}

float MaxAbs(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

std::unique_ptr<btCollisionShape> MakeBox(const BoxCollider& box, const glm::vec3& scale) {
  // Half extents must be positive even for a mirrored object: size 2 at scale -3 gives 3. The
  // floor keeps a flat box from having no thickness.
  glm::vec3 half = glm::max(glm::abs(box.size * scale) * 0.5f, glm::vec3(0.001f));
  auto shape = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
  return shape;
}

// Bullet wants the length between the cap centres, while the collider's height includes the caps.
// Height 2 and radius 0.5 along Y at scale (1, 2, 1) give r 0.5 and a cylinder of 4 - 1 = 3.
std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& cap, const glm::vec3& scale) {
  const glm::vec3 s = glm::abs(scale);
  const int axis = static_cast<int>(cap.direction);
  const float along = s[axis];
  // A capsule stays round, so the larger of the two cross-axis scales wins.
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = std::max(0.001f, cap.radius * across);
  // A height below the diameter leaves a sphere: height 1 with r 0.8 gives -0.6, raised to 0.
  const float cylinder = std::max(0.0f, cap.height * along - 2.0f * r);
  switch (cap.direction) {
    case CapsuleCollider::Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case CapsuleCollider::Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace

// Returns true whenever the old shape was dropped, even if nothing could be built, so callers must
// check `c.shape` for null. A record without a shape is tried again on every call.
bool PhysicsWorldImpl::EnsureColliderShape(ColliderRecord& c, const glm::vec3& scale) {
  Collider& col = *c.collider;
  if (c.shape && c.builtVersion == col.shapeVersion_ && SameScale(scale, c.builtScale) &&
      c.builtTrigger == col.isTrigger)
    return false;
  // Bullet's shapes keep raw pointers into the mesh interface, the vectors and the height blocks,
  // so the shape goes first and its data after it.
  c.shape.reset();
  c.meshInterface.reset();
  c.meshVertices.clear();
  c.meshIndices.clear();
  c.heights.clear();
  c.heightBlocks.reset();
  c.shapeOffset = Pose{};
  c.builtVersion = col.shapeVersion_;
  c.builtScale = scale;
  c.builtTrigger = col.isTrigger;

  if (auto* box = dynamic_cast<BoxCollider*>(&col)) {
    c.shape = MakeBox(*box, scale);
    // The centre keeps the sign of the scale, unlike the size: centre x 1 at scale -2 moves to -2.
    c.shapeOffset.position = box->center * scale;
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&col)) {
    c.shape = std::make_unique<btSphereShape>(std::max(0.001f, sphere->radius * MaxAbs(scale)));
    c.shapeOffset.position = sphere->center * scale;
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&col)) {
    c.shape = MakeCapsule(*cap, scale);
    c.shapeOffset.position = cap->center * scale;
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(&col)) {
    const CollisionMesh* m = mesh->mesh().get();
    if (!m || m->positions.empty()) return true;
    // A moving body cannot carry a triangle soup; it collides with the hull instead.
    const bool hull = mesh->convex || mesh->attachedRigidbody() != nullptr;
    if (hull) {
      auto shape = std::make_unique<btConvexHullShape>();
      // False puts off the bounds update, which would otherwise run for each point; the call after
      // the loop does it once.
      for (const glm::vec3& p : m->positions) shape->addPoint(ToBt(p * scale), false);
      shape->recalcLocalAabb();
      shape->setMargin(0.01f);
      c.shape = std::move(shape);
    } else {
      for (const glm::vec3& p : m->positions) {
        const glm::vec3 q = p * scale;
        c.meshVertices.insert(c.meshVertices.end(), {q.x, q.y, q.z});
      }
      const std::size_t count = m->positions.size();
      for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const std::uint32_t a = m->indices[t], b = m->indices[t + 1], d = m->indices[t + 2];
        // An index past the vertices would make Bullet read outside the buffer, so that triangle
        // is left out.
        if (a >= count || b >= count || d >= count) continue;
        c.meshIndices.insert(c.meshIndices.end(), {int(a), int(b), int(d)});
      }
      const int triangles = static_cast<int>(c.meshIndices.size() / 3);
      if (triangles == 0) return true;
      // The interface keeps these pointers and copies nothing, so both vectors must stay unchanged
      // while the shape lives.
      c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          triangles, c.meshIndices.data(), 3 * int(sizeof(int)), static_cast<int>(m->positions.size()),
          c.meshVertices.data(), 3 * int(sizeof(btScalar)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true);
    }
  } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&col)) {
    const HeightfieldData* data = terrain->terrainData.get();
    if (!data || !data->valid()) return true;
    const int n = data->resolution;
    c.heights.resize(std::size_t(n) * n);
    for (std::size_t i = 0; i < c.heights.size(); ++i) c.heights[i] = data->heights[i] * data->heightScale;
    float lo = data->MinHeight(), hi = data->MaxHeight();
    if (hi - lo < 0.01f) hi = lo + 0.01f;  // a flat field still needs some height range
    auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, c.heights.data(), lo, hi, 1, false);
    const glm::vec3 s = glm::abs(scale);
    // Bullet's grid has samples one unit apart; the scaling stretches that to the cell size.
    shape->setLocalScaling(btVector3(data->cellSizeX() * s.x, s.y, data->cellSizeZ() * s.z));
    shape->buildAccelerator();
    // Bullet centres the field on its bounds; the object's position is the field's corner.
    c.shapeOffset.position = glm::vec3(0.5f * data->sizeX * s.x, 0.5f * (lo + hi) * s.y, 0.5f * data->sizeZ * s.z);
    // Needs the offset set just above. The shape gets only a raw pointer to the blocks, so the
    // record owns them.
    c.heightBlocks = std::make_unique<TerrainHeightBlocks>(c.heights, n, data->cellSizeX() * s.x,
                                                           data->cellSizeZ() * s.z, s.y, ToBt(c.shapeOffset.position));
    shape->setUserPointer(c.heightBlocks.get());
    c.shape = std::move(shape);
  }
  return true;
}

}  // namespace ml
