// Making and placing Bullet objects from the registered components, and carrying poses and
// forces between the scene and Bullet around each step.
#include <algorithm>
#include <cmath>

#include <glm/gtx/norm.hpp>

#include "engine/physics/world_impl.h"
#include "platform/terrain.h"

namespace ml {

namespace {

Pose ObjectPose(const GameObject& g) {
  const Transform& t = g.transform();
  return {t.position(), t.rotation()};
}

bool UniformScale(const glm::vec3& s) { return s.x == s.y && s.y == s.z; }

// Where a solid part sits in its body's (unscaled) frame. A part hanging straight from the body's
// object, with no uneven scale above that, sits where its local values say (scaled as the body
// is): worked out through the world instead, rounding hundreds of metres from the origin made the
// vehicle's boxes seem to move by some micrometres nearly every step, and each time they were
// placed again in the compound.
Pose PartInBody(const GameObject& body, const GameObject& part, const Pose& bodyPose) {
  const Transform& b = body.transform();
  const Transform& p = part.transform();
  bool direct = p.parent() == &b;
  for (const Transform* up = b.parent(); direct && up; up = up->parent()) direct = UniformScale(up->localScale);
  if (direct) return {b.lossyScale() * p.localPosition, p.localRotation};
  return bodyPose.Inverse() * ObjectPose(part);
}

bool SamePose(const Pose& a, const Pose& b) {
  return glm::length2(a.position - b.position) < 1e-10f && std::fabs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f)));
}

// Bullet multiplies the two sides' friction; storing the square root makes that the geometric
// mean of the two coefficients, which keeps 0.6 against 0.6 at 0.6.
float BulletFriction(float f) { return std::sqrt(std::max(0.0f, f)); }

// Damping per second as Bullet wants it (the fraction of velocity lost in one second).
float BulletDamping(float perSecond) { return std::clamp(1.0f - std::exp(-std::max(0.0f, perSecond)), 0.0f, 1.0f); }

float ShapeVolume(const btCollisionShape& shape) {
  btVector3 lo, hi;
  btTransform id;
  id.setIdentity();
  shape.getAabb(id, lo, hi);
  const btVector3 d = hi - lo;
  return std::max(1e-6f, float(d.x() * d.y() * d.z()));
}

btVector3 InertiaOf(btCollisionShape& shape, float mass, bool solid) {
  btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a 1 m cube, for shapeless bodies
  if (solid) shape.calculateLocalInertia(mass, inertia);
  const float floor = mass * 1e-4f;  // a flat plate still needs some inertia about every axis
  return btVector3(std::max<btScalar>(inertia.x(), floor), std::max<btScalar>(inertia.y(), floor),
                   std::max<btScalar>(inertia.z(), floor));
}

glm::vec3 AngularVelocityBetween(const glm::quat& from, const glm::quat& to, float dt) {
  glm::quat d = glm::normalize(to * glm::inverse(from));
  if (d.w < 0) d = -d;
  const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
  if (s < 1e-6f) return glm::vec3(0.0f);
  const float angle = 2.0f * std::atan2(s, d.w);
  return glm::vec3(d.x, d.y, d.z) / s * (angle / dt);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Structure: which collider and wheel belongs to which body

std::uint32_t PhysicsWorldImpl::FindBodyFor(const GameObject& g) const {
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    auto it = bodyByObject_.find(&t->gameObject());
    if (it != bodyByObject_.end() && bodies_[it->second]->live) return it->second;
  }
  return kNoRecord;
}

void PhysicsWorldImpl::ResolveOwners() {
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    ColliderRecord& c = *colliders_[i];
    if (!c.live) continue;
    Collider& col = *c.collider;
    // Ground never moves with a body, whatever object it sits on.
    const std::uint32_t owner = dynamic_cast<TerrainCollider*>(&col) ? kNoRecord : FindBodyFor(col.gameObject());
    if (owner == c.owner && col.isTrigger == c.asTrigger) continue;
    DetachFromOwner(i);
    c.asTrigger = col.isTrigger;
    c.owner = owner;
    if (owner == kNoRecord) continue;
    BodyRecord& b = *bodies_[owner];
    if (c.asTrigger) {
      b.triggers.push_back(i);
    } else {
      RemoveColliderObject(c);  // a solid part lives in its body's compound
      b.parts.push_back(i);
      std::sort(b.parts.begin(), b.parts.end());
      b.dirty = true;
    }
  }
  for (auto& b : bodies_) b->wheels.clear();
  for (std::uint32_t i = 0; i < wheels_.size(); ++i) {
    WheelRecord& w = *wheels_[i];
    if (!w.live) continue;
    w.owner = FindBodyFor(w.wheel->gameObject());
    if (w.owner != kNoRecord) bodies_[w.owner]->wheels.push_back(i);
  }
  for (auto& b : bodies_) {
    if (!b->live || !b->body) continue;
    // Cars never fall asleep under the player.
    if (!b->wheels.empty()) b->body->setActivationState(DISABLE_DEACTIVATION);
  }
  // Entries of transforms long gone pile up as objects come and go: start afresh now and then
  // (every collider is then placed once more).
  if (poseWatch_.size() > 4 * colliders_.size() + 256) poseWatch_.Forget();
  ++staticEpoch_;
  standalone_.clear();
  triggerList_.clear();
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    const ColliderRecord& c = *colliders_[i];
    if (!c.live) continue;
    if (c.owner == kNoRecord || c.asTrigger) standalone_.push_back(i);
    if (c.asTrigger) triggerList_.push_back(i);
  }
}

bool PhysicsWorldImpl::PartRoleChanged() const {
  for (const auto& b : bodies_)
    if (b->live)
      for (std::uint32_t i : b->parts)
        if (colliders_[i]->collider->isTrigger) return true;
  return false;
}

void PhysicsWorldImpl::DetachFromOwner(std::uint32_t colliderIndex) {
  ColliderRecord& c = *colliders_[colliderIndex];
  if (c.owner == kNoRecord) return;
  BodyRecord& b = *bodies_[c.owner];
  auto drop = [&](std::vector<std::uint32_t>& list) {
    list.erase(std::remove(list.begin(), list.end(), colliderIndex), list.end());
  };
  if (c.asTrigger) {
    drop(b.triggers);
  } else {
    drop(b.parts);
    // The compound must not keep a shape that may be freed before the body is rebuilt.
    if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
    b.dirty = true;
  }
  c.owner = kNoRecord;
  c.childIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorldImpl::RemoveBulletBody(BodyRecord& b) {
  if (b.body && b.body->isInWorld()) world_->removeRigidBody(b.body.get());
  b.body.reset();
  b.compound.reset();
  b.placeholder.reset();
}

void PhysicsWorldImpl::RebuildBody(std::uint32_t index) {
  ++bodyBuilds_;
  BodyRecord& b = *bodies_[index];
  Rigidbody& rb = *b.rb;
  const Pose objPose = ObjectPose(rb.gameObject());
  b.kinematicPlaced = false;

  // Keep the motion across a rebuild (a part added, the centre of mass moved).
  const bool had = b.body != nullptr;
  glm::vec3 v = rb.velocity_, w = rb.angularVelocity_, oldCom{0.0f};
  if (had) {
    v = ToGlm(b.body->getLinearVelocity());
    w = ToGlm(b.body->getAngularVelocity());
    oldCom = ToGlm(b.body->getCenterOfMassPosition());
    world_->removeRigidBody(b.body.get());
  }

  // Parts: their shapes and where they sit on the body.
  glm::vec3 weighted{0.0f};
  float volume = 0.0f;
  for (std::uint32_t ci : b.parts) {
    ColliderRecord& c = *colliders_[ci];
    GameObject& g = c.collider->gameObject();
    EnsureColliderShape(c, g.transform().lossyScale());
    c.relative = PartInBody(rb.gameObject(), g, objPose);
    c.childIndex = -1;
    if (!c.shape) continue;
    const float vol = ShapeVolume(*c.shape);
    weighted += c.relative.Apply(c.shapeOffset.position) * vol;
    volume += vol;
  }
  b.com = rb.centerOfMassSet_ ? rb.centerOfMass_ : (volume > 0 ? weighted / volume : glm::vec3(0.0f));

  auto compound = std::make_unique<btCompoundShape>();
  const Pose toCom{-b.com, glm::quat(1, 0, 0, 0)};
  for (std::uint32_t ci : b.parts) {
    ColliderRecord& c = *colliders_[ci];
    if (!c.shape) continue;
    compound->addChildShape((toCom * c.relative * c.shapeOffset).ToBt(), c.shape.get());
    c.childIndex = compound->getNumChildShapes() - 1;
  }
  b.hasSolid = compound->getNumChildShapes() > 0;
  if (!b.hasSolid) {
    // Bullet needs some shape; this one never touches anything (see kFlagNoContact).
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
  }

  const float mass = std::max(rb.mass, 1e-4f);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), InertiaOf(*compound, mass, b.hasSolid));
  auto body = std::make_unique<btRigidBody>(info);
  const Pose bodyPose = objPose * Pose{b.com, glm::quat(1, 0, 0, 0)};
  body->setWorldTransform(bodyPose.ToBt());
  body->setInterpolationWorldTransform(bodyPose.ToBt());
  if (had) v += glm::cross(w, bodyPose.position - oldCom);
  body->setLinearVelocity(ToBt(v));
  body->setAngularVelocity(ToBt(w));
  if (!b.parts.empty()) {
    const Collider& first = *colliders_[b.parts.front()]->collider;
    body->setFriction(BulletFriction(first.friction));
    body->setRestitution(first.bounciness);
  }
  body->setSleepingThresholds(0.05f, 0.05f);
  body->setUserIndex2(int(OwnerKind::Body));
  body->setUserIndex3(int(index));
  // Fast small bodies sweep a sphere, so a rock does not tunnel through the ground at speed.
  if (b.hasSolid) {
    btVector3 lo, hi;
    compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = (hi - lo) * 0.5f;
    const float smallest = float(std::min({ext.x(), ext.y(), ext.z()}));
    body->setCcdMotionThreshold(std::max(0.01f, smallest * 0.5f));
    body->setCcdSweptSphereRadius(std::max(0.01f, smallest * 0.4f));
  }

  b.compound = std::move(compound);
  b.body = std::move(body);
  b.dirty = false;
  if (!had) {
    b.previous = b.current = b.written = objPose;
    b.hasWritten = true;
  }
  ConfigureBody(b, true);
  world_->addRigidBody(b.body.get(), 1, -1);
  if (!b.wheels.empty()) b.body->setActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorldImpl::ConfigureBody(BodyRecord& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const float mass = std::max(rb.mass, 1e-4f);
  if (force || rb.isKinematic != b.appliedKinematic || mass != b.appliedMass) {
    if (rb.isKinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setMassProps(mass, InertiaOf(*b.compound, mass, b.hasSolid));
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      if (b.wheels.empty()) body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
      if (b.appliedKinematic && !force) {
        // A body let go (a ragdoll part) starts from rest at its stepped pose.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
      }
    }
    body.updateInertiaTensor();
    b.appliedMass = mass;
    b.appliedKinematic = rb.isKinematic;
  }
  if (force || rb.drag != b.appliedDrag || rb.angularDrag != b.appliedAngularDrag) {
    body.setDamping(BulletDamping(rb.drag), BulletDamping(rb.angularDrag));
    b.appliedDrag = rb.drag;
    b.appliedAngularDrag = rb.angularDrag;
  }
  const int flags =
      (rb.isKinematic ? kFlagKinematic : kFlagDynamic) | ((!rb.detectCollisions || !b.hasSolid) ? kFlagNoContact : 0);
  if (body.getUserIndex() != flags) {
    body.setUserIndex(flags);
    if (body.isInWorld()) {
      // Pairs are decided when bodies meet in the broadphase: re-enter it under the new kind.
      world_->removeRigidBody(&body);
      world_->addRigidBody(&body, 1, -1);
    }
  }
  b.appliedDetect = rb.detectCollisions;
}

Pose PhysicsWorldImpl::BodyObjectPose(const BodyRecord& b) const { return ObjectPose(b.rb->gameObject()); }

void PhysicsWorldImpl::ApplyBodySettings(BodyRecord& b, const Pose& objPose) {
  ConfigureBody(b, false);
  UpdateCompoundChildren(b, objPose);
}

void PhysicsWorldImpl::UpdateCompoundChildren(BodyRecord& b, const Pose& objPose) {
  GameObject& self = b.rb->gameObject();
  const Pose toCom{-b.com, glm::quat(1, 0, 0, 0)};
  bool moved = false;
  for (std::uint32_t ci : b.parts) {
    ColliderRecord& c = *colliders_[ci];
    GameObject& g = c.collider->gameObject();
    const bool reshaped =
        c.builtVersion != c.collider->shapeVersion_ || !SameScale(c.builtScale, g.transform().lossyScale());
    if (reshaped) {
      b.dirty = true;
      break;
    }
    if (&g == &self || c.childIndex < 0) continue;
    const Pose rel = PartInBody(self, g, objPose);
    if (SamePose(rel, c.relative)) continue;
    c.relative = rel;
    b.compound->updateChildTransform(c.childIndex, (toCom * rel * c.shapeOffset).ToBt(), false);
    moved = true;
  }
  if (b.dirty) {
    RebuildBody(b.rb->handle_.index);
    return;
  }
  if (moved) {
    b.compound->recalculateLocalAabb();
    world_->updateSingleAabb(b.body.get());
  }
}

void PhysicsWorldImpl::SyncBodyIn(BodyRecord& b, Pose objPose, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const Pose toBody{b.com, glm::quat(1, 0, 0, 0)};
  b.sweptValid = true;

  if (rb.isKinematic) {
    Pose target = objPose;
    if (rb.hasMovePosition_) target.position = rb.movePosition_;
    if (rb.hasMoveRotation_) target.rotation = glm::normalize(rb.moveRotation_);
    b.kinematicMoved = rb.hasMovePosition_ || rb.hasMoveRotation_;
    if (RestsKinematic(b, target)) {
      // Still, and it can touch nothing: Bullet need not move, re-box or integrate it each step
      // (kinematic bodies never sleep on their own). A move wakes it below.
      if (body.getActivationState() != ISLAND_SLEEPING) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
      }
    } else {
      if (body.getActivationState() == ISLAND_SLEEPING) body.forceActivationState(DISABLE_DEACTIVATION);
      const Pose now = Pose::FromBt(body.getWorldTransform());
      const Pose next = target * toBody;
      // Velocities that carry it there, so whatever it pushes is pushed at the right speed.
      body.setLinearVelocity(ToBt((next.position - now.position) / dt));
      body.setAngularVelocity(ToBt(AngularVelocityBetween(now.rotation, next.rotation, dt)));
      body.setWorldTransform(next.ToBt());
      body.setInterpolationWorldTransform(next.ToBt());
    }
    b.kinematicTarget = target;
    b.kinematicPlaced = true;
  } else {
    const bool moves = rb.hasMovePosition_ || rb.hasMoveRotation_;
    if (moves || !SamePose(objPose, b.written)) {
      // Game code placed the object (a respawn, a reset): jump there, keep the velocity.
      if (rb.hasMovePosition_) objPose.position = rb.movePosition_;
      if (rb.hasMoveRotation_) objPose.rotation = glm::normalize(rb.moveRotation_);
      const btTransform t = (objPose * toBody).ToBt();
      body.setWorldTransform(t);
      body.setInterpolationWorldTransform(t);
      body.activate(true);
      world_->updateSingleAabb(&body);
      b.previous = b.current = b.written = objPose;
      b.sweptValid = false;
    }
  }
  rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
  if (rb.wakeRequested_) body.activate(true);
  if (rb.sleepRequested_ && !rb.isKinematic && b.wheels.empty()) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
  }
  rb.wakeRequested_ = rb.sleepRequested_ = false;
  b.comBeforeStep = ToGlm(body.getCenterOfMassPosition());
}

bool PhysicsWorldImpl::RestsKinematic(const BodyRecord& b, const Pose& target) const {
  // Only a body that meets nothing: a still kinematic body that touches others keeps waking them,
  // as Bullet means it to.
  const bool touches = (b.body->getUserIndex() & kFlagNoContact) == 0;
  return !touches && !b.kinematicMoved && b.kinematicPlaced && target.position == b.kinematicTarget.position &&
         target.rotation == b.kinematicTarget.rotation;
}

void PhysicsWorldImpl::ApplyGravity(BodyRecord& b, float dt) {
  if (b.rb->isKinematic || !b.rb->useGravity || !b.body->isActive()) return;
  b.body->setLinearVelocity(b.body->getLinearVelocity() + ToBt(gravity_ * dt));
}

void PhysicsWorldImpl::ApplyPendingForces(BodyRecord& b, float dt) {
  Rigidbody& rb = *b.rb;
  const glm::vec3 impulse = rb.pendingImpulse_ + rb.pendingForce_ * dt;
  const glm::vec3 angular = rb.pendingAngularImpulse_ + rb.pendingTorque_ * dt;
  rb.pendingImpulse_ = rb.pendingForce_ = rb.pendingAngularImpulse_ = rb.pendingTorque_ = glm::vec3(0.0f);
  if (rb.isKinematic) return;
  if (glm::length2(impulse) > 0 || glm::length2(angular) > 0) {
    b.body->activate(true);
    b.body->applyCentralImpulse(ToBt(impulse));
    b.body->applyTorqueImpulse(ToBt(angular));
  }
}

void PhysicsWorldImpl::WriteBodyOut(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  Transform& t = rb.transform();
  b.previous = b.current;
  if (rb.isKinematic) {
    if (b.kinematicMoved) t.SetPositionAndRotation(b.kinematicTarget.position, b.kinematicTarget.rotation);
    b.current = b.written = b.kinematicTarget;
    b.kinematicMoved = false;
    return;
  }
  btRigidBody& body = *b.body;
  // Keep light bodies from spinning up without bound.
  const btVector3 w = body.getAngularVelocity();
  const float cap = std::max(0.0f, rb.maxAngularVelocity);
  if (w.length2() > cap * cap) body.setAngularVelocity(w * (cap / w.length()));
  if (!body.isActive()) {
    b.current = b.written;
    return;
  }
  const Pose obj = Pose::FromBt(body.getWorldTransform()) * Pose{-b.com, glm::quat(1, 0, 0, 0)};
  t.SetPositionAndRotation(obj.position, obj.rotation);
  b.written = b.current = obj;
}

// ---------------------------------------------------------------------------------------------
// Static colliders and triggers (their own collision objects)

void PhysicsWorldImpl::RemoveColliderObject(ColliderRecord& c) {
  if (c.object) {
    ++staticEpoch_;
    world_->removeCollisionObject(c.object.get());
    c.object.reset();
  }
}

void PhysicsWorldImpl::PlaceStandalone(ColliderRecord& c, bool sync) {
  Collider& col = *c.collider;
  const GameObject& g = col.gameObject();
  const Transform& t = g.transform();
  if (c.watchEpoch != poseWatch_.epoch()) {
    c.watchEntry = poseWatch_.Watch(t);
    c.watchEpoch = poseWatch_.epoch();
    c.placedVersion = 0;
  }
  const std::uint64_t version = poseWatch_.Version(c.watchEntry);
  if (c.object && c.builtVersion == col.shapeVersion_ && c.builtTrigger == col.isTrigger) {
    // Nothing moved since it was placed; or a query, which keeps the placed pose until the next
    // step, and the size is still right.
    if (version == c.placedVersion || (!sync && SameScale(c.builtScale, t.lossyScale()))) return;
  }
  if (c.owner == kNoRecord) ++staticEpoch_;  // made, moved or reshaped
  const int flags = c.asTrigger ? kFlagTrigger : kFlagStatic;
  const glm::vec3 scale = t.lossyScale();
  if (EnsureColliderShape(c, scale)) RemoveColliderObject(c);
  if (!c.shape) return;
  const Pose pose{t.position(), t.rotation()};
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    int cf = btCollisionObject::CF_STATIC_OBJECT;
    if (c.asTrigger) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(cf);
    c.object->setFriction(BulletFriction(col.friction));
    c.object->setRestitution(col.bounciness);
    c.object->setUserIndex(flags);
    c.object->setUserIndex2(int(OwnerKind::Collider));
    c.object->setUserIndex3(int(col.handle_.index));
    c.object->setWorldTransform((pose * c.shapeOffset).ToBt());
    // Ground, walls and trigger volumes count as asleep, as Bullet does for its own static
    // bodies: a resting body against them is left alone until something wakes it, and Bullet
    // does not box them anew every step (they are re-boxed here when they move).
    c.object->setActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(c.object.get(), 1, -1);
    c.lastPose = pose;
    c.placedVersion = version;
    return;
  }
  if (c.object->getUserIndex() != flags) c.object->setUserIndex(flags);
  if (!sync) return;
  if (!SamePose(pose, c.lastPose)) {
    c.object->setWorldTransform((pose * c.shapeOffset).ToBt());
    world_->updateSingleAabb(c.object.get());
    c.lastPose = pose;
  }
  c.placedVersion = version;
}

// ---------------------------------------------------------------------------------------------

bool PhysicsWorldImpl::PlaceAllStandalone(bool sync) {
  for (std::uint32_t i : standalone_) {
    ColliderRecord& c = *colliders_[i];
    if (!c.live) continue;
    if (c.collider->isTrigger != c.asTrigger) return false;
    PlaceStandalone(c, sync);
  }
  return true;
}

void PhysicsWorldImpl::Prepare(bool sync) {
  poseWatch_.BeginPass();
  // The lists are good until something registers or leaves, which marks the structure dirty, or
  // a collider turns into a trigger or back, which placing them finds.
  for (bool placed = false; !placed;) {
    if (structureDirty_ || PartRoleChanged()) {
      structureDirty_ = false;
      ResolveOwners();
    }
    for (std::uint32_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i]->live && (!bodies_[i]->body || bodies_[i]->dirty)) RebuildBody(i);
    placed = PlaceAllStandalone(sync);
    if (!placed) structureDirty_ = true;
  }
}

}  // namespace ml
