// Trigger overlaps and new contacts, found after the step and delivered once the world is
// settled. Nothing here runs game code until DispatchEvents, and DispatchEvents only follows
// pointers whose life tokens say they are still there.
#include <algorithm>
#include <span>

#include "engine/physics/box_query.h"
#include "engine/physics/trigger_overlap.h"
#include "engine/physics/world_impl.h"

namespace ml {

namespace {

// Calls `call` on every enabled component of the collider's object that takes events of this
// kind (`kind`, a Component::EventCall) and, when the collider sits on a child of a body, of the
// body's object too.
template <class Call>
void DeliverTo(Collider& self, unsigned kind, Call&& call) {
  GameObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  for (GameObject* g : targets) {
    if (!g || !g->Alive() || !g->activeInHierarchy()) continue;
    // A callback may add or remove components: walk a copy. The copies are stacked on one list
    // kept from step to step, so delivering allocates nothing once it has grown.
    static std::vector<std::pair<Component*, std::shared_ptr<bool>>> list;
    const std::size_t from = list.size();
    for (auto& c : g->components())
      if (c->EventCallMask() & kind) list.emplace_back(c.get(), c->LifeToken());
    for (std::size_t i = from; i < list.size(); ++i) {
      auto& [c, life] = list[i];
      if (!*life || !c->Alive() || !c->isActiveAndEnabled()) continue;
      call(*c);
    }
    list.resize(from);
  }
}

bool Usable(const TriggerPairs::Side& s) { return s.collider && s.life && *s.life && s.collider->Alive(); }

}  // namespace

// ---------------------------------------------------------------------------------------------

std::uint32_t PhysicsWorldImpl::ColliderIndexOf(const btCollisionObject* object, int childIndex) const {
  if (!object) return kNoRecord;
  const int kind = object->getUserIndex2();
  const int index = object->getUserIndex3();
  if (kind == int(OwnerKind::Collider)) {
    if (index < 0 || std::size_t(index) >= colliders_.size() || !colliders_[index]->live) return kNoRecord;
    return std::uint32_t(index);
  }
  if (kind != int(OwnerKind::Body) || index < 0 || std::size_t(index) >= bodies_.size()) return kNoRecord;
  const BodyRecord& b = *bodies_[index];
  if (!b.live) return kNoRecord;
  for (std::uint32_t ci : b.parts)
    if (colliders_[ci]->childIndex == childIndex) return ci;
  return b.parts.size() == 1 ? b.parts.front() : kNoRecord;
}

Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
  const std::uint32_t i = ColliderIndexOf(object, childIndex);
  return i == kNoRecord ? nullptr : colliders_[i]->collider;
}

// ---------------------------------------------------------------------------------------------
// Triggers

namespace {

// Which body (record index) an object moves with, or kNoRecord for static things.
std::uint32_t BodyOfObject(const btCollisionObject* o, const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
  const int kind = o->getUserIndex2();
  const int index = o->getUserIndex3();
  if (kind == int(OwnerKind::Body)) return std::uint32_t(index);
  if (kind == int(OwnerKind::Collider) && index >= 0 && std::size_t(index) < colliders.size())
    return colliders[index]->owner;
  return kNoRecord;
}

// What a trigger overlaps: the broadphase gives what its box touches, the filter below keeps what
// may take part in a trigger event, and TriggerOverlap settles the rest.
struct TriggerQuery final : btBroadphaseAabbCallback {
  const PhysicsWorldImpl& world;
  btCollisionWorld& bullet;
  const std::vector<std::unique_ptr<ColliderRecord>>& colliders;
  btCollisionObject* trigger;
  std::uint32_t triggerBody;
  btVector3 triggerMin, triggerMax;
  std::vector<std::uint32_t> found;

  TriggerQuery(const PhysicsWorldImpl& w, btCollisionWorld& b, const std::vector<std::unique_ptr<ColliderRecord>>& c,
               btCollisionObject* t, std::uint32_t body)
      : world(w), bullet(b), colliders(c), trigger(t), triggerBody(body) {
    t->getCollisionShape()->getAabb(t->getWorldTransform(), triggerMin, triggerMax);
  }

  void Run() { bullet.getBroadphase()->aabbTest(triggerMin, triggerMax, *this); }
  // Run's answer from a volume's remembered fixed neighbours and the boxes of what moves.
  template <class Movers>
  void RunAmong(const std::vector<const btCollisionObject*>& fixed, const Movers& movers) {
    for (const btCollisionObject* o : fixed)
      if (const btBroadphaseProxy* p = o->getBroadphaseHandle(); p && BoxesMeet(p->m_aabbMin, p->m_aabbMax))
        Consider(o);
    for (const auto& m : movers)
      if (m.Overlaps(triggerMin, triggerMax)) Consider(m.object);
  }
  bool BoxesMeet(const btVector3& lo, const btVector3& hi) const {
    return lo.x() <= triggerMax.x() && triggerMin.x() <= hi.x() && lo.y() <= triggerMax.y() &&
           triggerMin.y() <= hi.y() && lo.z() <= triggerMax.z() && triggerMin.z() <= hi.z();
  }

  bool process(const btBroadphaseProxy* proxy) override {
    Consider(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  void Consider(const btCollisionObject* o) {
    if (!Wanted(o)) return;
    TriggerOverlap(bullet, *trigger, *const_cast<btCollisionObject*>(o), [&](int child) { Found(o, child); });
  }

 private:
  bool Wanted(const btCollisionObject* o) {
    if (o == trigger || (o->getUserIndex() & kFlagNoContact)) return false;
    const std::uint32_t body = BodyOfObject(o, colliders);
    if (triggerBody != kNoRecord && body == triggerBody) return false;  // its own body
    // A trigger event needs a body on at least one side.
    if (triggerBody == kNoRecord && body == kNoRecord) return false;
    // A volume against the terrain is judged on heights, not hundreds of triangle tests.
    const int ground = BoxReachesGround(o, triggerMin, triggerMax);
    if (ground >= 0) {
      if (ground == 1) Found(o, -1);
      return false;
    }
    return true;
  }
  void Found(const btCollisionObject* o, int child) {
    const std::uint32_t ci = world.ColliderIndexOf(o, child);
    if (ci != kNoRecord) found.push_back(ci);
  }
};

// Every trigger the segment crosses (for bodies too fast to be caught overlapping one).
struct TriggersAlong final : btCollisionWorld::RayResultCallback {
  const std::vector<std::unique_ptr<ColliderRecord>>& colliders;
  std::uint32_t body;
  std::vector<std::uint32_t> found;

  TriggersAlong(const std::vector<std::unique_ptr<ColliderRecord>>& c, std::uint32_t b) : colliders(c), body(b) {}

  bool Wanted(const btCollisionObject* o) const {
    return (o->getUserIndex() & kFlagTrigger) && BodyOfObject(o, colliders) != body;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    if (r.m_collisionObject->getUserIndex2() == int(OwnerKind::Collider))
      found.push_back(std::uint32_t(r.m_collisionObject->getUserIndex3()));
    return m_closestHitFraction;  // keep going: every crossing counts
  }
};

// Collects the fixed objects (those with no body) whose boxes meet a query box.
struct FixedInBox final : btBroadphaseAabbCallback {
  const std::vector<std::unique_ptr<ColliderRecord>>& colliders;
  std::vector<const btCollisionObject*>& out;
  FixedInBox(const std::vector<std::unique_ptr<ColliderRecord>>& c, std::vector<const btCollisionObject*>& o)
      : colliders(c), out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (BodyOfObject(o, colliders) == kNoRecord) out.push_back(o);
    return true;
  }
};

// How far a riding volume's box may travel before its fixed neighbours are looked for again
// (an animal's zone walks a few centimetres a step).
constexpr float kNearbyMargin = 2.0f;

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
  return outerLo.x() <= lo.x() && outerLo.y() <= lo.y() && outerLo.z() <= lo.z() && hi.x() <= outerHi.x() &&
         hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

struct Box {
  btVector3 min, max;
  const btCollisionObject* object;
  bool Overlaps(const btVector3& lo, const btVector3& hi) const {
    return min.x() <= hi.x() && lo.x() <= max.x() && min.y() <= hi.y() && lo.y() <= max.y() && min.z() <= hi.z() &&
           lo.z() <= max.z();
  }
};

void AddBroadphaseBox(const btCollisionObject* o, std::vector<Box>& out) {
  if (const btBroadphaseProxy* p = o ? o->getBroadphaseHandle() : nullptr)
    out.push_back({p->m_aabbMin, p->m_aabbMax, o});
}

}  // namespace

void PhysicsWorldImpl::GatherTriggerPairs(std::vector<TriggerPairs::Pair>& out) {
  // A trigger fixed in the world can only meet what moves with a body (see TriggerQuery), so
  // it is tested only where one of those is: most of a level's volumes lie far from the vehicle,
  // and a test of each against the world every step was most of the step.
  static std::vector<Box> movers;  // scratch, reused every step (single-threaded)
  movers.clear();
  // A body that makes no contact takes no part in trigger events (TriggerQuery passes it over).
  for (const auto& b : bodies_)
    if (b->live && b->body && !(b->body->getUserIndex() & kFlagNoContact)) AddBroadphaseBox(b->body.get(), movers);
  for (std::uint32_t i : triggerList_)
    if (colliders_[i]->live && colliders_[i]->owner != kNoRecord) AddBroadphaseBox(colliders_[i]->object.get(), movers);
  // What a riding volume found among fixed things, for the steps its body stays still.
  auto rememberFixedPartners = [this](ColliderRecord& t, const std::vector<std::uint32_t>& found) {
    t.staticPartners.clear();
    for (std::uint32_t ci : found)
      if (colliders_[ci]->owner == kNoRecord) t.staticPartners.push_back(ci);
    t.queriedVersion = t.placedVersion;
    t.queriedStaticEpoch = staticEpoch_;
  };
  for (std::uint32_t i : triggerList_) {
    ColliderRecord& t = *colliders_[i];
    if (!t.live || !t.asTrigger || !t.object) continue;
    if (t.owner != kNoRecord && !bodies_[t.owner]->rb->detectCollisions) continue;
    // The broadphase box holds the shape's box (and a little more), so it is a safe first test.
    const btBroadphaseProxy* proxy = t.object->getBroadphaseHandle();
    if (t.owner == kNoRecord && proxy && std::none_of(movers.begin(), movers.end(), [&](const Box& m) {
          return m.Overlaps(proxy->m_aabbMin, proxy->m_aabbMax);
        }))
      continue;
    TriggerQuery query(*this, *world_, colliders_, t.object.get(), t.owner);
    if (t.owner != kNoRecord && t.queriedVersion == t.placedVersion && t.queriedStaticEpoch == staticEpoch_) {
      // A volume on a body that has not moved since its last full test, among fixed things that
      // have not changed either (an animal's sensing zone, the animal asleep): what it found of
      // those still holds, and only what moves with the other bodies is tested again.
      query.found = t.staticPartners;
      for (const Box& m : movers)
        if (m.Overlaps(query.triggerMin, query.triggerMax)) query.Consider(m.object);
    } else if (t.owner != kNoRecord && t.nearbyStaticEpoch == staticEpoch_ &&
               Inside(query.triggerMin, query.triggerMax, t.nearbyMin, t.nearbyMax)) {
      // A volume on a moving body, still within reach of the fixed things found around it.
      query.RunAmong(t.nearby, movers);
      rememberFixedPartners(t, query.found);
    } else {
      query.Run();
      if (t.owner != kNoRecord) {
        const btVector3 grow(kNearbyMargin, kNearbyMargin, kNearbyMargin);
        t.nearbyMin = query.triggerMin - grow;
        t.nearbyMax = query.triggerMax + grow;
        t.nearby.clear();
        FixedInBox near(colliders_, t.nearby);
        world_->getBroadphase()->aabbTest(t.nearbyMin, t.nearbyMax, near);
        t.nearbyStaticEpoch = staticEpoch_;
        rememberFixedPartners(t, query.found);
      }
    }
    const TriggerPairs::Side self{t.collider, t.life, {i, t.generation}};
    for (std::uint32_t ci : query.found) {
      const ColliderRecord& o = *colliders_[ci];
      out.push_back(TriggerPairs::Pair::Make(self, {o.collider, o.life, {ci, o.generation}}));
    }
  }
}

void PhysicsWorldImpl::GatherSweptTriggerPairs(std::vector<TriggerPairs::Pair>& out) {
  for (std::uint32_t bi = 0; bi < bodies_.size(); ++bi) {
    BodyRecord& b = *bodies_[bi];
    if (!b.live || !b.body || !b.sweptValid || !b.rb->detectCollisions) continue;
    const glm::vec3 to = ToGlm(b.body->getCenterOfMassPosition());
    if (glm::distance(b.comBeforeStep, to) < 0.01f) continue;
    // The body is represented by its first shape (what an overlap would have reported).
    std::uint32_t rep = kNoRecord;
    for (std::uint32_t ci : b.parts)
      if (colliders_[ci]->shape) {
        rep = ci;
        break;
      }
    if (rep == kNoRecord) continue;
    TriggersAlong cb(colliders_, bi);
    const btVector3 from = ToBt(b.comBeforeStep), end = ToBt(to);
    btVector3 lo = from, hi = from;
    lo.setMin(end);
    hi.setMax(end);
    static std::vector<const btCollisionObject*> crossed;  // scratch, reused every step
    crossed.clear();
    ObjectsInBox(
        *world_->getBroadphase(), lo, hi, [&](const btCollisionObject* o) { return cb.Wanted(o); }, crossed);
    CastRayAgainst(from, end, crossed, cb);
    const ColliderRecord& r = *colliders_[rep];
    for (std::uint32_t ti : cb.found) {
      const ColliderRecord& t = *colliders_[ti];
      if (!t.live) continue;
      out.push_back(TriggerPairs::Pair::Make({t.collider, t.life, {ti, t.generation}},
                                             {r.collider, r.life, {rep, r.generation}}));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void PhysicsWorldImpl::GatherCollisions() {
  std::size_t count = 0;  // found_[0, count) are this step's
  auto velocityAt = [](const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb ? ToGlm(rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition())) : glm::vec3(0.0f);
  };

  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    for (int j = 0; j < man->getNumContacts(); ++j) {
      const btManifoldPoint& cp = man->getContactPoint(j);
      if (cp.getDistance() > 0.01f) continue;
      std::uint32_t i0 = ColliderIndexOf(o0, cp.m_index0), i1 = ColliderIndexOf(o1, cp.m_index1);
      if (i0 == kNoRecord || i1 == kNoRecord || i0 == i1) continue;
      const bool flip = i1 < i0;
      const std::uint32_t a = flip ? i1 : i0, b = flip ? i0 : i1;
      const ContactKey key{a, colliders_[a]->generation, b, colliders_[b]->generation};
      const auto end = found_.begin() + static_cast<std::ptrdiff_t>(count);
      auto it = std::find_if(found_.begin(), end, [&](const FoundContact& f) { return f.key == key; });
      if (it == end) {
        if (count == found_.size()) found_.emplace_back();
        it = found_.begin() + static_cast<std::ptrdiff_t>(count++);
        it->key = key;
        it->contacts.clear();
        it->impulseOnA = glm::vec3(0.0f);
        const btVector3 p = cp.getPositionWorldOnB();
        it->velocityA = velocityAt(flip ? o1 : o0, p);
        it->velocityB = velocityAt(flip ? o0 : o1, p);
      }
      // Bullet's normal points from body 1 to body 0.
      const glm::vec3 n = ToGlm(cp.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
      ContactPoint point;
      point.point = ToGlm(cp.getPositionWorldOnB());
      point.normal = n;
      point.separation = float(cp.getDistance());
      point.thisCollider = colliders_[a]->collider;
      point.otherCollider = colliders_[b]->collider;
      it->contacts.push_back(point);
      it->impulseOnA += n * float(cp.getAppliedImpulse());
    }
  }
  const auto found = std::span(found_).first(count);
  std::sort(found.begin(), found.end(), [](const FoundContact& l, const FoundContact& r) { return l.key < r.key; });

  touchingNext_.clear();
  collisionEvents_.clear();
  auto otherBody = [&](std::uint32_t ci) -> Rigidbody* {
    const std::uint32_t owner = colliders_[ci]->owner;
    return owner == kNoRecord ? nullptr : bodies_[owner]->rb;
  };
  for (FoundContact& f : found) {
    touchingNext_.push_back(f.key);
    if (std::binary_search(touching_.begin(), touching_.end(), f.key)) continue;
    const ColliderRecord& A = *colliders_[f.key.a];
    const ColliderRecord& B = *colliders_[f.key.b];
    Collision seenByA;
    seenByA.collider = B.collider;
    seenByA.gameObject = &B.collider->gameObject();
    seenByA.rigidbody = otherBody(f.key.b);
    seenByA.transform = &B.collider->transform();
    seenByA.relativeVelocity = f.velocityB - f.velocityA;
    seenByA.impulse = f.impulseOnA;
    seenByA.contacts = f.contacts;
    Collision seenByB;
    seenByB.collider = A.collider;
    seenByB.gameObject = &A.collider->gameObject();
    seenByB.rigidbody = otherBody(f.key.a);
    seenByB.transform = &A.collider->transform();
    seenByB.relativeVelocity = f.velocityA - f.velocityB;
    seenByB.impulse = -f.impulseOnA;
    for (ContactPoint p : f.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
      seenByB.contacts.push_back(p);
    }
    collisionEvents_.push_back({A.collider, A.life, B.life, std::move(seenByA)});
    collisionEvents_.push_back({B.collider, B.life, A.life, std::move(seenByB)});
  }
  touching_.swap(touchingNext_);
}

// ---------------------------------------------------------------------------------------------

void PhysicsWorldImpl::DispatchEvents() {
  const auto triggerEvents = triggerPairs_.Update(std::move(pendingPairs_));
  pendingPairs_.clear();
  auto collisions = std::move(collisionEvents_);
  collisionEvents_.clear();

  for (const auto& e : triggerEvents) {
    const TriggerPairs::Side* sides[2] = {&e.pair.a, &e.pair.b};
    for (int s = 0; s < 2; ++s) {
      const TriggerPairs::Side& self = *sides[s];
      const TriggerPairs::Side& other = *sides[1 - s];
      if (!Usable(self) || !other.collider || !other.life || !*other.life) continue;
      // Entering and staying need the other side to take part still (a callback may have
      // hidden it); leaving may follow its hiding.
      if (e.kind != TriggerPairs::Kind::Exit && !other.collider->isActiveAndEnabled()) continue;
      Collider& o = *other.collider;
      DeliverTo(*self.collider, Component::kTriggerCalls, [&](Component& c) {
        switch (e.kind) {
          case TriggerPairs::Kind::Enter: c.OnTriggerEnter(o); break;
          case TriggerPairs::Kind::Stay: c.OnTriggerStay(o); break;
          case TriggerPairs::Kind::Exit: c.OnTriggerExit(o); break;
        }
      });
    }
  }
  for (PendingCollision& pc : collisions) {
    if (!*pc.selfLife || !*pc.otherLife || !pc.self->Alive()) continue;
    DeliverTo(*pc.self, Component::kCollisionCalls, [&](Component& c) { c.OnCollisionEnter(pc.collision); });
  }
}

}  // namespace ml
