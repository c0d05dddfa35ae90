// Ray, line and sphere casts, and the Physics namespace of the seam.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/world_impl.h"

namespace ml {

namespace {

// A hit on `object` with compound child `child`, if the collider's layer and kind are wanted.
struct CastFilter {
  const PhysicsWorldImpl& world;
  int layerMask;
  bool hitTriggers;
  const btCollisionObject* only = nullptr;  // cast against this object alone

  // Runs from needsCollision, before any shape is tested, so it can go only by the flags of the
  // whole object. kFlagNoContact turns an object down even when triggers are wanted.
  bool WantsObject(const btCollisionObject* o) const {
    if (only && o != only) return false;
    const int f = o->getUserIndex();
    if ((f & kFlagNoContact) || (!hitTriggers && (f & kFlagTrigger))) return false;
    return true;
  }
  // The layer is checked per hit and not per object, because the parts of one body can belong to
  // game objects on different layers.
  Collider* Accept(const btCollisionObject* o, int child) const {
    Collider* c = world.ColliderOf(o, child);
    if (!c) return nullptr;
    // The mask with 31 keeps the shift inside 32 bits: layer 3 tests bit 3, and 33 would test bit
    // 1.
    if (!(layerMask & (1 << (c->gameObject().layer & 31)))) return nullptr;
    return c;
  }
};

// Only a body has a compound whose child index can be looked up. For a collider's own object the
// same Bullet field may hold a mesh triangle, so -1 is passed on instead.
int ChildOf(const btCollisionWorld::LocalRayResult& r) {
  return (r.m_localShapeInfo && r.m_collisionObject->getUserIndex2() == int(OwnerKind::Body))
             ? r.m_localShapeInfo->m_triangleIndex
             : -1;
}

struct RayHitRecord {
  // Share of the way along the ray, 0 at its start and 1 at its end.
  float fraction;
  btVector3 normal;
  Collider* collider;
};

struct FilteredRay final : btCollisionWorld::RayResultCallback {
  CastFilter filter;
  bool all;
  std::vector<RayHitRecord> hits;

  FilteredRay(CastFilter f, bool everyHit) : filter(f), all(everyHit) {
    // The default cast against convex shapes is off by up to the collision margin.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.WantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  // Bullet goes on with m_closestHitFraction as its limit and passes over what lies farther, so
  // what is stored there decides which hits are still reported.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = filter.Accept(r.m_collisionObject, ChildOf(r));
    // An unwanted collider leaves the limit as it was, so the ray passes through it and can still
    // hit something behind.
    if (!c) return m_closestHitFraction;
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The limit stays at its starting value here, so a near hit never hides a far one. Hits arrive
    // in no useful order and callers must sort or search them.
    if (all) {
      hits.push_back({float(r.m_hitFraction), n, c});
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // Replaces the earlier hit, so at most one record is left, the nearest accepted so far.
    hits.assign(1, {float(r.m_hitFraction), n, c});
    return r.m_hitFraction;
  }
};

// The ends must be the ones the ray was cast with, since the fraction is relative to them. From
// (0,10,0) to (0,0,0), a fraction of 0.25 gives the point (0,7.5,0) and a distance of 2.5.
RaycastHit MakeHit(const RayHitRecord& h, const glm::vec3& from, const glm::vec3& to) {
  RaycastHit hit;
  hit.point = glm::mix(from, to, h.fraction);
  hit.normal = glm::normalize(ToGlm(h.normal));
  hit.distance = glm::distance(from, to) * h.fraction;
  hit.collider = h.collider;
  hit.rigidbody = h.collider->attachedRigidbody();
  return hit;
}

PhysicsWorldImpl* World() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? &w->impl() : nullptr;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool PhysicsWorldImpl::RayClosest(const glm::vec3& from, const glm::vec3& to, int layerMask, QueryTriggers triggers,
                                  RaycastHit& hit) {
  // Colliders registered since the last step get their Bullet objects here; without it the ray
  // would miss them.
  Prepare(false);
  FilteredRay cb({*this, layerMask, triggers == QueryTriggers::Collide}, false);
  world_->rayTest(ToBt(from), ToBt(to), cb);
  if (cb.hits.empty()) return false;
  hit = MakeHit(cb.hits.front(), from, to);
  return true;
}

std::vector<RaycastHit> PhysicsWorldImpl::RayAll(const glm::vec3& from, const glm::vec3& to, int layerMask,
                                                 QueryTriggers triggers) {
  Prepare(false);
  FilteredRay cb({*this, layerMask, triggers == QueryTriggers::Collide}, true);
  world_->rayTest(ToBt(from), ToBt(to), cb);
  // Nearest first; hits at equal fractions keep the order in which Bullet reported them.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
  std::vector<RaycastHit> out;
  for (const RayHitRecord& h : cb.hits) out.push_back(MakeHit(h, from, to));
  return out;
}

// Casts at the one Bullet object that holds this collider, then picks out the hits that belong to
// the collider itself.
bool PhysicsWorldImpl::RayAgainst(const Collider& c, const glm::vec3& from, const glm::vec3& to, RaycastHit& hit) {
  Prepare(false);
  const ColliderRecord* rec = ColliderRec(c.handle_);
  if (!rec || !rec->shape) return false;
  const btCollisionObject* object = rec->object.get();
  // A solid part of a body has no object of its own, so the ray goes against the body with all its
  // parts.
  if (!object && rec->owner != kNoRecord) object = bodies_[rec->owner]->body.get();
  if (!object) return false;
  // Every hit is gathered because another part of the same body may lie in front; keeping only the
  // closest would lose the collider asked for. Layer and trigger limits are opened for the same
  // reason: the caller has already chosen the collider.
  FilteredRay cb({*this, Layers::AllLayers, true, object}, true);
  world_->rayTest(ToBt(from), ToBt(to), cb);
  const RayHitRecord* best = nullptr;
  for (const RayHitRecord& h : cb.hits)
    if (h.collider == &c && (!best || h.fraction < best->fraction)) best = &h;
  if (!best) return false;
  hit = MakeHit(*best, from, to);
  return true;
}

std::vector<Collider*> PhysicsWorldImpl::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                       QueryTriggers triggers) {
  Prepare(false);
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe is never added to the world. It points at the sphere above, so both must live until
  // contactTest returns.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

  struct Overlaps final : btCollisionWorld::ContactResultCallback {
    CastFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    Overlaps(CastFilter f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return filter.WantsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // Bullet also reports points that are near but still apart, with a positive distance.
      // Exactly touching, at 0, counts as an overlap.
      if (cp.getDistance() > 0) return 0;
      // The probe can come as either side of the pair, so the other side supplies both the object
      // and the child index.
      const bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      // One collider can give several contact points, so it is listed only the first time.
      if (Collider* c = filter.Accept(o, firstIsProbe ? i1 : i0))
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
      return 0;
    }
  } cb({*this, layerMask, triggers == QueryTriggers::Collide}, &probe);
  world_->contactTest(&probe, cb);
  return cb.found;
}

// Does not call Prepare, so the box reflects where Bullet's objects stand now. A collider with no
// shape or no object built yet gives a default Bounds.
Bounds PhysicsWorldImpl::ColliderBounds(const Collider& c) {
  const ColliderRecord* rec = ColliderRec(c.handle_);
  btVector3 lo, hi;
  if (rec && rec->shape && rec->object) {
    rec->shape->getAabb(rec->object->getWorldTransform(), lo, hi);
  } else if (rec && rec->shape && rec->owner != kNoRecord && rec->childIndex >= 0 && bodies_[rec->owner]->body) {
    const BodyRecord& b = *bodies_[rec->owner];
    // The child's transform is relative to the compound, so the body's comes first: an unrotated
    // body at x = 5 with a child at x = 1 puts the part at x = 6.
    const btTransform t = b.body->getWorldTransform() * b.compound->getChildTransform(rec->childIndex);
    rec->shape->getAabb(t, lo, hi);
  } else {
    return Bounds{};
  }
  return {ToGlm(lo), ToGlm(hi)};
}

// ---------------------------------------------------------------------------------------------
// The seam

namespace Physics {

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggers triggers) {
  PhysicsWorldImpl* w = World();
  const float len = glm::length(direction);
  // Written as !(maxDistance > 0) so that NaN is refused along with zero and negatives. The length
  // check guards the division below.
  if (!w || len < 1e-9f || !(maxDistance > 0) || !Finite(origin) || !Finite(direction)) return false;
  // An infinite maxDistance passes the check above, and this cap keeps the ray's end finite. With
  // direction (0,0,2) and maxDistance 5, the end is origin + (0,0,5), as the direction's length
  // does not count.
  const float reach = std::min(maxDistance, 1e6f);
  return w->RayClosest(origin, origin + direction / len * reach, layerMask, triggers, hit);
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
             QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   int layerMask, QueryTriggers triggers) {
  PhysicsWorldImpl* w = World();
  const float len = glm::length(direction);
  if (!w || len < 1e-9f || !(maxDistance > 0) || !Finite(origin) || !Finite(direction)) return {};
  const float reach = std::min(maxDistance, 1e6f);
  return w->RayAll(origin, origin + direction / len * reach, layerMask, triggers);
}

bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, int layerMask, QueryTriggers triggers) {
  PhysicsWorldImpl* w = World();
  // Ends that coincide give no direction to cast along, so they count as no hit.
  if (!w || !Finite(start) || !Finite(end) || glm::distance(start, end) < 1e-9f) return false;
  return w->RayClosest(start, end, layerMask, triggers, hit);
}

bool Linecast(const glm::vec3& start, const glm::vec3& end, int layerMask, QueryTriggers triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask, QueryTriggers triggers) {
  PhysicsWorldImpl* w = World();
  if (!w || !Finite(center) || !(radius > 0)) return {};
  return w->OverlapSphere(center, radius, layerMask, triggers);
}

namespace {
// Answers gravity() while there is no current world.
glm::vec3 g_gravity{0.0f, -9.81f, 0.0f};
}

glm::vec3 gravity() {
  PhysicsWorldImpl* w = World();
  return w ? w->gravity() : g_gravity;
}

void SetGravity(const glm::vec3& g) {
  // Stored even when a world exists, so that the last value set here is still returned once that
  // world is gone.
  g_gravity = g;
  if (PhysicsWorldImpl* w = World()) w->SetGravity(g);
}

}  // namespace Physics

}  // namespace ml
