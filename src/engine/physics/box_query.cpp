/*
 * Casts one ray against a given list of objects, using a cheap box test to skip those it can't hit
 * before the exact shape test.
 */
#include "engine/physics/box_query.h"

#include <LinearMath/btAabbUtil2.h>

namespace ml {

void CastRayAgainst(const btVector3& from, const btVector3& to, const std::vector<const btCollisionObject*>& objects,
                    btCollisionWorld::RayResultCallback& callback) {
  btTransform fromT, toT;
  fromT.setIdentity();
  fromT.setOrigin(from);
  toT.setIdentity();
  toT.setOrigin(to);
  for (const btCollisionObject* o : objects) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    btScalar param = 1;
    btVector3 normal;
    // Objects without a broadphase proxy are skipped. param starts at 1, which limits the box test
    // to the segment's end.
    if (!proxy || !btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, param, normal)) continue;
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                    o->getWorldTransform(), callback);
  }
}

}  // namespace ml
