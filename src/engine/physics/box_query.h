// Asking the broadphase once for what lies in a box, then casting rays against just those: for
// a handful of short rays close together (a body's wheels, its sweep over one step) one walk of
// the tree costs less than a walk per ray. Engine-internal.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace ml {

// Appends to `out` every collision object whose broadphase box touches [lo, hi] and that
// `keep(object)` accepts, in the broadphase's order.
template <class Keep>
void ObjectsInBox(btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi, Keep keep,
                  std::vector<const btCollisionObject*>& out) {
  struct Collect final : btBroadphaseAabbCallback {
    Keep& keep;
    std::vector<const btCollisionObject*>& out;
    Collect(Keep& k, std::vector<const btCollisionObject*>& o) : keep(k), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (keep(o)) out.push_back(o);
      return true;
    }
  } collect(keep, out);
  broadphase.aabbTest(lo, hi, collect);
}

// The ray from `from` to `to` against each of `objects` whose broadphase box it crosses, with
// `callback` as btCollisionWorld::rayTest would call it (its needsCollision is not asked again).
void CastRayAgainst(const btVector3& from, const btVector3& to, const std::vector<const btCollisionObject*>& objects,
                    btCollisionWorld::RayResultCallback& callback);

}  // namespace ml
