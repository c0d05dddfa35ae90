// The physics world's frame hook and its records: registration and the step, stage by stage.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/world_impl.h"

namespace ml {

namespace {
PhysicsWorld* g_current = nullptr;

// Bullet pairs only what can push something: never triggers (their overlaps are tested by
// hand after the step), never bodies with collisions off, and never two non-dynamic objects.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int fa = a->getUserIndex(), fb = b->getUserIndex();
    if ((fa | fb) & (kFlagTrigger | kFlagNoContact)) return false;
    return ((fa | fb) & kFlagDynamic) != 0;
  }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsWorld (the runtime system)

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<PhysicsWorldImpl>(runtime)), previous_(g_current) {
  g_current = this;
  runtime_.AddSystem(this);
  // Components enabled before the world existed register now.
  auto found = runtime_.FindComponents(false, [](Component* c) {
    return dynamic_cast<Rigidbody*>(c) || dynamic_cast<Collider*>(c) || dynamic_cast<WheelCollider*>(c);
  });
  for (Component* c : found) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* rb = dynamic_cast<Rigidbody*>(c)) impl_->Register(*rb);
    if (auto* col = dynamic_cast<Collider*>(c)) impl_->Register(*col);
    if (auto* w = dynamic_cast<WheelCollider*>(c)) impl_->Register(*w);
  }
}

PhysicsWorld::~PhysicsWorld() {
  runtime_.RemoveSystem(this);
  if (g_current == this) g_current = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

void PhysicsWorld::SceneSwitched(Scene&) {
  // The old scene's components have all unregistered by now; build the new one's objects
  // before anything casts a ray in the new scene's first frame.
  impl_->Prepare(true);
}

glm::mat4 PhysicsWorld::RenderMatrix(const Transform& t) const {
  glm::vec3 p;
  glm::quat r;
  if (!RenderPose(t, p, r)) return t.localToWorldMatrix();
  glm::mat4 m = glm::mat4_cast(r);
  m[3] = glm::vec4(p, 1.0f);
  const glm::vec3 s = t.lossyScale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  return m;
}

bool PhysicsWorld::RenderPose(const Transform& t, glm::vec3& position, glm::quat& rotation) const {
  // Find the body this transform rides on, then carry t's offset from that body over to the
  // body's drawn pose.
  for (const Transform* up = &t; up; up = up->parent()) {
    const BodyRecord* b = impl_->BodyOfObject(up->gameObject());
    if (!b) continue;
    Pose drawn;
    if (!impl_->InterpolatedObjectPose(up->gameObject(), drawn)) return false;
    const Pose bodyNow{up->position(), up->rotation()};
    const Pose self{t.position(), t.rotation()};
    const Pose out = drawn * (bodyNow.Inverse() * self);
    position = out.position;
    rotation = out.rotation;
    return true;
  }
  return false;
}

std::uint64_t PhysicsWorld::StateHash() const { return impl_->StateHash(); }
int PhysicsWorld::bodyCount() const { return impl_->liveBodies(); }
int PhysicsWorld::colliderCount() const { return impl_->liveColliders(); }
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps(); }
std::int64_t PhysicsWorld::bodyBuilds() const { return impl_->bodyBuilds(); }

// ---------------------------------------------------------------------------------------------
// PhysicsWorldImpl: setup

namespace {
// Bullet's default pools hold 4 096 contact manifolds and pair algorithms (about 4 MB) from the
// start. A level touches a few dozen at a time; past the pool Bullet takes blocks from the heap.
btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(Runtime& runtime)
    : runtime_(runtime),
      config_(std::make_unique<btDefaultCollisionConfiguration>(CollisionPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      filter_(std::make_unique<PairFilter>()) {
  // Gravity is applied by hand before the wheels run, so the tyres see (and can hold against)
  // this step's pull; Bullet itself integrates no gravity.
  world_->setGravity(btVector3(0, 0, 0));
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  InstallTerrainCulling(*dispatcher_);
  world_->getSolverInfo().m_numIterations = 10;
  // Static colliders are re-boxed by hand when they move; Bullet need not redo them all each step.
  world_->setForceUpdateAllAabbs(false);
  stepClock_ = runtime.gameTime();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Leave the components as if they were never registered; drop Bullet objects before the world.
  for (auto& b : bodies_) {
    if (!b->live) continue;
    if (*b->life && b->rb) {
      if (b->body) {
        b->rb->velocity_ = ToGlm(b->body->getLinearVelocity());
        b->rb->angularVelocity_ = ToGlm(b->body->getAngularVelocity());
      }
      b->rb->handle_ = {};
    }
    RemoveBulletBody(*b);
  }
  for (auto& c : colliders_) {
    if (!c->live) continue;
    if (*c->life && c->collider) c->collider->handle_ = {};
    RemoveColliderObject(*c);
  }
  for (auto& w : wheels_)
    if (w->live && *w->life && w->wheel) w->wheel->handle_ = {};
}

template <class R>
std::uint32_t PhysicsWorldImpl::Allocate(std::vector<std::unique_ptr<R>>& slots, std::vector<std::uint32_t>& free) {
  if (!free.empty()) {
    std::uint32_t i = free.back();
    free.pop_back();
    *slots[i] = R{};
    return i;
  }
  slots.push_back(std::make_unique<R>());
  return static_cast<std::uint32_t>(slots.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorldImpl::Register(Rigidbody& rb) {
  if (Body(rb.handle_)) return;
  const std::uint32_t i = Allocate(bodies_, freeBodies_);
  BodyRecord& b = *bodies_[i];
  b.rb = &rb;
  b.life = rb.LifeToken();
  b.generation = nextGeneration_++;
  b.live = true;
  rb.handle_ = {i, b.generation};
  bodyByObject_.try_emplace(&rb.gameObject(), i);
  structureDirty_ = true;
}

void PhysicsWorldImpl::Register(Collider& c) {
  if (ColliderRec(c.handle_)) return;
  const std::uint32_t i = Allocate(colliders_, freeColliders_);
  ColliderRecord& r = *colliders_[i];
  r.collider = &c;
  r.life = c.LifeToken();
  r.generation = nextGeneration_++;
  r.live = true;
  c.handle_ = {i, r.generation};
  structureDirty_ = true;
}

void PhysicsWorldImpl::Register(WheelCollider& w) {
  if (Wheel(w.handle_)) return;
  const std::uint32_t i = Allocate(wheels_, freeWheels_);
  WheelRecord& r = *wheels_[i];
  r.wheel = &w;
  r.life = w.LifeToken();
  r.generation = nextGeneration_++;
  r.live = true;
  w.handle_ = {i, r.generation};
  structureDirty_ = true;
}

void PhysicsWorldImpl::Unregister(Rigidbody& rb) {
  BodyRecord* b = Body(rb.handle_);
  if (!b) return;
  const std::uint32_t index = rb.handle_.index;
  if (b->body) {
    // Keep the motion, so showing the object again carries on where it was.
    rb.velocity_ = ToGlm(b->body->getLinearVelocity());
    rb.angularVelocity_ = ToGlm(b->body->getAngularVelocity());
  }
  for (std::uint32_t ci : std::vector<std::uint32_t>(b->parts)) DetachFromOwner(ci);
  for (std::uint32_t ci : std::vector<std::uint32_t>(b->triggers)) DetachFromOwner(ci);
  for (std::uint32_t wi : b->wheels) wheels_[wi]->owner = kNoRecord;
  RemoveBulletBody(*b);
  if (auto it = bodyByObject_.find(&rb.gameObject()); it != bodyByObject_.end() && it->second == index)
    bodyByObject_.erase(it);
  *b = BodyRecord{};
  freeBodies_.push_back(index);
  rb.handle_ = {};
  structureDirty_ = true;
}

void PhysicsWorldImpl::Unregister(Collider& c) {
  ColliderRecord* r = ColliderRec(c.handle_);
  if (!r) return;
  const std::uint32_t index = c.handle_.index;
  DetachFromOwner(index);
  RemoveColliderObject(*r);
  *r = ColliderRecord{};
  freeColliders_.push_back(index);
  c.handle_ = {};
  structureDirty_ = true;
}

void PhysicsWorldImpl::Unregister(WheelCollider& w) {
  WheelRecord* r = Wheel(w.handle_);
  if (!r) return;
  const std::uint32_t index = w.handle_.index;
  if (r->owner != kNoRecord) {
    auto& list = bodies_[r->owner]->wheels;
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
  }
  *r = WheelRecord{};
  freeWheels_.push_back(index);
  w.handle_ = {};
  w.grounded_ = false;
  structureDirty_ = true;
}

void PhysicsWorldImpl::MarkBodyDirty(const Rigidbody& rb) {
  if (BodyRecord* b = Body(rb.handle_)) b->dirty = true;
}

BodyRecord* PhysicsWorldImpl::Body(const PhysicsHandle& h) {
  if (!h.valid() || h.index >= bodies_.size()) return nullptr;
  BodyRecord* b = bodies_[h.index].get();
  return (b->live && b->generation == h.generation) ? b : nullptr;
}
const BodyRecord* PhysicsWorldImpl::Body(const PhysicsHandle& h) const {
  return const_cast<PhysicsWorldImpl*>(this)->Body(h);
}
ColliderRecord* PhysicsWorldImpl::ColliderRec(const PhysicsHandle& h) {
  if (!h.valid() || h.index >= colliders_.size()) return nullptr;
  ColliderRecord* c = colliders_[h.index].get();
  return (c->live && c->generation == h.generation) ? c : nullptr;
}
const ColliderRecord* PhysicsWorldImpl::ColliderRec(const PhysicsHandle& h) const {
  return const_cast<PhysicsWorldImpl*>(this)->ColliderRec(h);
}
WheelRecord* PhysicsWorldImpl::Wheel(const PhysicsHandle& h) {
  if (!h.valid() || h.index >= wheels_.size()) return nullptr;
  WheelRecord* w = wheels_[h.index].get();
  return (w->live && w->generation == h.generation) ? w : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorldImpl::Step(float dt) {
  Prepare(true);
  for (auto& b : bodies_) {
    if (!b->live || !b->body) continue;
    const Pose objPose = BodyObjectPose(*b);
    ApplyBodySettings(*b, objPose);
    SyncBodyIn(*b, objPose, dt);
    if (b->wheels.empty()) ApplyGravity(*b, dt);  // wheeled bodies get it amid the suspension
    ApplyPendingForces(*b, dt);
  }
  for (auto& b : bodies_)
    if (b->live && b->body && !b->wheels.empty()) StepWheels(*b, dt);

  world_->stepSimulation(dt, 1, dt);

  for (auto& b : bodies_)
    if (b->live && b->body) WriteBodyOut(*b);
  // Triggers riding on bodies follow them before the overlap test.
  poseWatch_.BeginPass();
  for (std::uint32_t i : triggerList_) {
    ColliderRecord& c = *colliders_[i];
    if (c.live && c.object && c.owner != kNoRecord) PlaceStandalone(c, true);
  }

  std::vector<TriggerPairs::Pair> pairs;
  GatherTriggerPairs(pairs);
  GatherSweptTriggerPairs(pairs);
  GatherCollisions();
  ++steps_;
  stepClock_ += dt;
  // Trigger events are worked out from `pairs` inside DispatchEvents, after every record
  // is settled, so callbacks can change anything.
  pendingPairs_ = std::move(pairs);
  DispatchEvents();
}

float PhysicsWorldImpl::interpolationAlpha() const {
  const double ahead = runtime_.gameTime() - stepClock_;
  const double a = ahead / Runtime::kFixedDeltaTime;
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

bool PhysicsWorldImpl::InterpolatedObjectPose(const GameObject& object, Pose& pose) const {
  const BodyRecord* b = BodyOfObject(object);
  if (!b || !b->body || b->rb->isKinematic) return false;
  const float a = interpolationAlpha();
  pose.position = glm::mix(b->previous.position, b->current.position, a);
  pose.rotation = glm::slerp(b->previous.rotation, b->current.rotation, a);
  return true;
}

const BodyRecord* PhysicsWorldImpl::BodyOfObject(const GameObject& object) const {
  auto it = bodyByObject_.find(&object);
  if (it == bodyByObject_.end()) return nullptr;
  const BodyRecord* b = bodies_[it->second].get();
  return b->live ? b : nullptr;
}

int PhysicsWorldImpl::liveBodies() const {
  return int(std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b->live; }));
}
int PhysicsWorldImpl::liveColliders() const {
  return int(std::count_if(colliders_.begin(), colliders_.end(), [](auto& c) { return c->live; }));
}

}  // namespace ml
