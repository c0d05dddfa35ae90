#include "engine/physics/trigger_overlap.h"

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
  if (os->isConvex()) {
    const Meet m = ConvexMeet(convex, tt, static_cast<const btConvexShape&>(*os), other.getWorldTransform());
    if (m == Meet::Unknown) return bullet();
    if (m == Meet::Yes) overlapping(-1);
    return;
  }
  if (!os->isCompound()) return bullet();
  const auto& compound = static_cast<const btCompoundShape&>(*os);
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    if (!compound.getChildShape(i)->isConvex()) return bullet();
  btVector3 triggerMin, triggerMax;
  ts->getAabb(tt, triggerMin, triggerMax);
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    const auto& child = static_cast<const btConvexShape&>(*compound.getChildShape(i));
    const btTransform tc = other.getWorldTransform() * compound.getChildTransform(i);
    btVector3 childMin, childMax;
    child.getAabb(tc, childMin, childMax);
    if (!BoxesMeet(triggerMin, triggerMax, childMin, childMax)) continue;
    const Meet m = ConvexMeet(convex, tt, child, tc);
    if (m == Meet::Unknown) return bullet();
    if (m == Meet::Yes) overlapping(i);
  }
}

}  // namespace ml
