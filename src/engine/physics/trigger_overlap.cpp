#include "engine/physics/trigger_overlap.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace ml {

namespace {

enum class Meet { No, Yes, Unknown };

// GJK on the shapes without their margins: they meet when the cores come within the two margins
// of each other, or cross.
Meet ConvexMeet(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r))
    return r.distance <= a.getMargin() + b.getMargin() ? Meet::Yes : Meet::No;
  return r.status == btGjkEpaSolver2::sResults::Penetrating ? Meet::Yes : Meet::Unknown;
}

bool BoxesMeet(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
  return minA.x() <= maxB.x() && minB.x() <= maxA.x() && minA.y() <= maxB.y() && minB.y() <= maxA.y() &&
         minA.z() <= maxB.z() && minB.z() <= maxA.z();
}

// The triangles of a mesh or heightfield under the volume's box, each met by GJK as Bullet's own
// contact test meets them (a triangle carries the shape's margin); the walk stops at the first
// triangle the volume meets. Worked in the concave shape's own frame, where its triangles are.
struct TrianglesMet final : btTriangleCallback {
  const btConvexShape& volume;
  btTransform volumePose;  // in the concave shape's frame
  btScalar triangleMargin;
  Meet meet = Meet::No;

  TrianglesMet(const btConvexShape& v, const btTransform& pose, btScalar margin)
      : volume(v), volumePose(pose), triangleMargin(margin) {}

  void processTriangle(btVector3* corners, int, int) override {
    if (meet != Meet::No) return;
    btTriangleShape triangle(corners[0], corners[1], corners[2]);
    triangle.setMargin(triangleMargin);
    meet = ConvexMeet(volume, volumePose, triangle, btTransform::getIdentity());
  }
};

Meet ConcaveMeet(const btConvexShape& volume, const btTransform& tv, const btConcaveShape& concave,
                 const btTransform& tc) {
  TrianglesMet met(volume, tc.inverse() * tv, concave.getMargin());
  btVector3 lo, hi;
  volume.getAabb(met.volumePose, lo, hi);
  concave.processAllTriangles(&met, lo, hi);
  return met.meet;
}

// Whether the volume meets one convex or concave part, or Unknown for what neither test takes.
Meet PartMeet(const btConvexShape& volume, const btTransform& tv, const btCollisionShape& part, const btTransform& tp) {
  if (part.isConvex()) return ConvexMeet(volume, tv, static_cast<const btConvexShape&>(part), tp);
  if (part.isConcave()) return ConcaveMeet(volume, tv, static_cast<const btConcaveShape&>(part), tp);
  return Meet::Unknown;
}

// Bullet's own test, for what GJK alone cannot settle.
struct Contacts final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* trigger;
  const std::function<void(int)>& overlapping;
  Contacts(const btCollisionObject* t, const std::function<void(int)>& o) : trigger(t), overlapping(o) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper*, int, int i1) override {
    if (cp.getDistance() <= 0) overlapping(w0->getCollisionObject() == trigger ? i1 : i0);
    return 0;
  }
};

}  // namespace

void TriggerOverlap(btCollisionWorld& world, btCollisionObject& trigger, btCollisionObject& other,
                    const std::function<void(int child)>& overlapping) {
  const btCollisionShape* ts = trigger.getCollisionShape();
  const btCollisionShape* os = other.getCollisionShape();
  auto bullet = [&] {
    Contacts contacts(&trigger, overlapping);
    world.contactPairTest(&trigger, &other, contacts);
  };
  if (!ts->isConvex()) return bullet();
  const auto& convex = static_cast<const btConvexShape&>(*ts);
  const btTransform& tt = trigger.getWorldTransform();
  if (!os->isCompound()) {
    const Meet m = PartMeet(convex, tt, *os, other.getWorldTransform());
    if (m == Meet::Unknown) return bullet();
    if (m == Meet::Yes) overlapping(-1);
    return;
  }
  const auto& compound = static_cast<const btCompoundShape&>(*os);
  btVector3 triggerMin, triggerMax;
  ts->getAabb(tt, triggerMin, triggerMax);
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    const btCollisionShape& child = *compound.getChildShape(i);
    const btTransform tc = other.getWorldTransform() * compound.getChildTransform(i);
    btVector3 childMin, childMax;
    child.getAabb(tc, childMin, childMax);
    if (!BoxesMeet(triggerMin, triggerMax, childMin, childMax)) continue;
    const Meet m = PartMeet(convex, tt, child, tc);
    if (m == Meet::Unknown) return bullet();
    if (m == Meet::Yes) overlapping(i);
  }
}

}  // namespace ml
