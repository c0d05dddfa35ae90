// The physics components' members: fields, registration with the world, and reads/writes that
// go to the Bullet body when there is one and to the component's own state before that.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/world_impl.h"
#include "platform/terrain.h"

namespace ml {

namespace {

// Null while there is no current world, so callers check it before use.
PhysicsWorldImpl* World() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? &w->impl() : nullptr;
}

// Null without a world, a record for the handle or a Bullet body in that record. Callers then fall
// back to the component's own state.
btRigidBody* BulletBody(const PhysicsHandle& h) {
  PhysicsWorldImpl* w = World();
  if (!w) return nullptr;
  BodyRecord* b = w->Body(h);
  return b ? b->body.get() : nullptr;
}

Bounds FromCentre(const glm::vec3& c, const glm::vec3& e) { return {c - e, c + e}; }

// Bounds of a local box under a transform (with scale).
Bounds TransformBounds(const Transform& t, const Bounds& local) {
  const glm::mat4 m = t.localToWorldMatrix();
  const glm::vec3 c = glm::vec3(m * glm::vec4(local.center(), 1.0f));
  const glm::vec3 le = local.extents();
  glm::vec3 e(0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * le[j];
  return FromCentre(c, e);
}

constexpr const char* kAxisNames[] = {"X", "Y", "Z"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rigidbody

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      detectCollisions(other.detectCollisions),
      maxAngularVelocity(other.maxAngularVelocity),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()),
      centerOfMass_(other.centerOfMass_),
      centerOfMassSet_(other.centerOfMassSet_) {}

// Covers a component destroyed while still registered, so the world isn't left with a reference to
// it. The world may already be gone by then.
Rigidbody::~Rigidbody() {
  if (handle_.valid())
    if (PhysicsWorldImpl* w = World()) w->Unregister(*this);
}

void Rigidbody::Fields(FieldVisitor& v) {
  v.Field("mass", mass);
  v.Field("drag", drag);
  v.Field("angularDrag", angularDrag);
  v.Field("useGravity", useGravity);
  v.Field("isKinematic", isKinematic);
  v.Field("detectCollisions", detectCollisions);
  v.Field("maxAngularVelocity", maxAngularVelocity);
}

void Rigidbody::StateFields(FieldVisitor& v) {
  // Local copies, as the live values may sit in the Bullet body; whatever the visitor does to them
  // doesn't reach the body.
  glm::vec3 linear = velocity(), angular = angularVelocity();
  v.Field("velocity", linear);
  v.Field("angularVelocity", angular);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorldImpl* w = World()) w->Register(*this);
}
void Rigidbody::OnDisable() {
  if (PhysicsWorldImpl* w = World()) w->Unregister(*this);
}

glm::vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = BulletBody(handle_)) return ToGlm(b->getLinearVelocity());
  return velocity_;
}

// The component's copy is updated even when a body exists or is kinematic, but a kinematic body
// isn't given the velocity.
void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  if (btRigidBody* b = BulletBody(handle_); b && !isKinematic) {
    b->setLinearVelocity(ToBt(v));
    // Bullet doesn't move a sleeping body, so a non-zero velocity has to wake it. Setting zero
    // leaves a resting body asleep.
    if (glm::length(v) > 0) b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BulletBody(handle_)) return ToGlm(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = BulletBody(handle_); b && !isKinematic) {
    b->setAngularVelocity(ToBt(w));
    if (glm::length(w) > 0) b->activate(true);
  }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  // The spin adds angular velocity cross offset from the centre of mass: turning at (0, 2, 0), a
  // point 1 unit along X gains (0, 0, -2).
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// A centre set by hand wins, then the one in the world's record if there is a body, and otherwise
// the local origin.
glm::vec3 Rigidbody::centerOfMass() const {
  if (centerOfMassSet_) return centerOfMass_;
  if (PhysicsWorldImpl* w = World())
    if (const BodyRecord* b = w->Body(handle_); b && b->body) return b->com;
  return glm::vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  centerOfMass_ = local;
  // A flag of its own, because zero is a valid centre and can't stand for "not set".
  centerOfMassSet_ = true;
  if (PhysicsWorldImpl* w = World()) w->MarkBodyDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (PhysicsWorldImpl* w = World()) w->MarkBodyDirty(*this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BulletBody(handle_)) return ToGlm(b->getCenterOfMassPosition());
  const Transform& t = transform();
  // Without a body the centre is placed by position and rotation only; the transform's scale is
  // not applied.
  return t.position() + t.rotation() * centerOfMass();
}

// Nothing reaches Bullet here: the four modes are reduced to two sums, a force and an impulse, to
// which calls add up. The mass-independent modes are multiplied by the mass, so with mass 2 a
// VelocityChange of 3 adds an impulse of 6. The lower limit keeps the factor positive when mass is
// zero or negative.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingForce_ += force * m; break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
    case ForceMode::VelocityChange: pendingImpulse_ += force * m; break;
  }
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // The lever arm runs from the centre of mass: a force (0, 0, 3) applied 1 unit along X adds the
  // torque (0, -3, 0), and one applied at the centre adds none.
  AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  // Mass-independent modes need the inertia: from the body when it exists, else a unit one.
  glm::vec3 scaled = torque;
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // A body with zero inverse mass has a zero inverse inertia tensor, which can't be inverted, so
    // the torque stays unscaled for it.
    if (btRigidBody* b = BulletBody(handle_); b && b->getInvMass() > 0) {
      const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
      scaled = ToGlm(inertia * ToBt(torque));
    }
  }
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: pendingTorque_ += scaled; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: pendingAngularImpulse_ += scaled; break;
  }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  AddTorque(transform().rotation() * localTorque, mode);
}

// Only notes the target; the body and the transform stay where they are during this call. A second
// call replaces the first. The flag is needed because every position, zero included, is a possible
// target.
void Rigidbody::MovePosition(const glm::vec3& worldPosition) {
  movePosition_ = worldPosition;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& worldRotation) {
  moveRotation_ = worldRotation;
  hasMoveRotation_ = true;
}

// WakeUp and Sleep cancel each other's request, so the last call counts. Waking also acts on the
// body at once, while Sleep only leaves its request.
void Rigidbody::WakeUp() {
  wakeRequested_ = true;
  sleepRequested_ = false;
  if (btRigidBody* b = BulletBody(handle_)) b->activate(true);
}

void Rigidbody::Sleep() {
  sleepRequested_ = true;
  wakeRequested_ = false;
}

// False when there is no body, so a component outside the world never counts as asleep.
bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BulletBody(handle_);
  return b && !b->isActive();
}

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), friction(other.friction), bounciness(other.bounciness) {}

Collider::~Collider() {
  if (handle_.valid())
    if (PhysicsWorldImpl* w = World()) w->Unregister(*this);
}

void Collider::ColliderFields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger);
  v.Field("friction", friction);
  v.Field("bounciness", bounciness);
}

void Collider::OnEnable() {
  if (PhysicsWorldImpl* w = World()) w->Register(*this);
}
void Collider::OnDisable() {
  if (PhysicsWorldImpl* w = World()) w->Unregister(*this);
}

// Finds the nearest Rigidbody on this object or its ancestors and caches the answer, including
// "none", until the structure version changes.
Rigidbody* Collider::attachedRigidbody() const {
  // Bodies come and go, and objects change parents, only with the scene's structure.
  if (attachedStructure_ == Runtime::structureVersion()) return attached_;
  attachedStructure_ = Runtime::structureVersion();
  attached_ = nullptr;
  // Terrain never attaches to a body, even when an ancestor has one.
  if (dynamic_cast<const TerrainCollider*>(this)) return nullptr;
  for (Transform* t = &transform(); t && !attached_; t = t->parent())
    attached_ = t->gameObject().GetComponent<Rigidbody>();
  return attached_;
}

Bounds Collider::bounds() const {
  if (PhysicsWorldImpl* w = World()) {
    Bounds b = w->ColliderBounds(*this);
    // A zero size is taken to mean the world has no bounds for this collider; the box is then
    // computed from the transform.
    if (b.size() != glm::vec3(0.0f)) return b;
  }
  return TransformBounds(transform(), LocalBounds());
}

// A point inside a box or sphere is returned as it is, apart from rounding. Shapes other than
// these two answer with the nearest point of their world-aligned bounds, not of their surface.
glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const {
  const Transform& t = transform();
  if (auto* box = dynamic_cast<const BoxCollider*>(this)) {
    // Clamping in local space lets the box's rotation and scale drop out; the result is
    // transformed back.
    const glm::vec3 local = t.InverseTransformPoint(worldPoint);
    const glm::vec3 half = box->size * 0.5f;
    return t.TransformPoint(glm::clamp(local, box->center - half, box->center + half));
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(this)) {
    const glm::vec3 c = t.TransformPoint(sphere->center);
    const glm::vec3 s = glm::abs(t.lossyScale());
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with scale
    // (1, 2, 1) gives 1.
    const float r = sphere->radius * std::max({s.x, s.y, s.z});
    const glm::vec3 d = worldPoint - c;
    const float len = glm::length(d);
    // The first case also covers a point at the exact centre, where dividing by len would fail.
    return len <= r ? worldPoint : c + d * (r / len);
  }
  const Bounds b = bounds();
  return glm::clamp(worldPoint, b.min, b.max);
}

bool Collider::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance) const {
  PhysicsWorldImpl* w = World();
  const float len = glm::length(direction);
  // Written as a negation so that a NaN distance is refused too.
  if (!w || len < 1e-9f || !(maxDistance > 0)) return false;
  // The direction is normalised, so its length doesn't affect the reach: (0, 0, 2) with a distance
  // of 10 ends 10 units along Z. The cap turns an infinite distance into a finite end point.
  return w->RayAgainst(*this, origin, origin + direction / len * std::min(maxDistance, 1e6f), hit);
}

// A counter rather than a flag: whoever remembers the last version seen can tell that the shape
// has changed since. Code that changes the mesh has to call this.
void Collider::MarkShapeDirty() { ++shapeVersion_; }

void BoxCollider::Fields(FieldVisitor& v) {
  ColliderFields(v);
  v.Field("center", center);
  v.Field("size", size);
}

void SphereCollider::Fields(FieldVisitor& v) {
  ColliderFields(v);
  v.Field("center", center);
  v.Field("radius", radius);
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  ColliderFields(v);
  v.Field("center", center);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("direction", direction, kAxisNames);
}

Bounds CapsuleCollider::LocalBounds() const {
  glm::vec3 e(radius);
  // The height includes the round ends. Radius 0.5 and height 2 reach 1 from the centre along the
  // axis; a height below twice the radius leaves a sphere, hence the max. The direction's value
  // serves as the vector index, so it must be 0 to 2.
  e[static_cast<int>(direction)] = std::max(radius, height * 0.5f);
  return FromCentre(center, e);
}

void MeshCollider::Fields(FieldVisitor& v) {
  ColliderFields(v);
  v.Field("convex", convex);
}

// Builds a new mesh instead of editing the current one, so anyone sharing the old mesh keeps it
// unchanged. All positions are kept, which lets the indices stay as they are.
void MeshCollider::SetMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->positions = std::move(positions);
  const std::size_t n = mesh->positions.size();
  // Keep whole triangles that point at real vertices and have some area.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    const glm::vec3& p = mesh->positions[a];
    const glm::vec3 cross = glm::cross(mesh->positions[b] - p, mesh->positions[c] - p);
    // The cross product's length is twice the area, so this drops triangles that are collapsed or
    // nearly so.
    if (glm::dot(cross, cross) <= 1e-14f) continue;
    mesh->indices.insert(mesh->indices.end(), {a, b, c});
  }
  mesh_ = std::move(mesh);
  MarkShapeDirty();
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  if (mesh) {
    // Goes through the other overload, so a shared mesh is copied and filtered like any other.
    // Null clears the mesh.
    SetMesh(mesh->positions, mesh->indices);
    return;
  }
  mesh_.reset();
  MarkShapeDirty();
}

Bounds MeshCollider::LocalBounds() const {
  if (!mesh_ || mesh_->positions.empty()) return {};
  // Inverted limits, so the first vertex sets both. The empty mesh has returned above, as it would
  // leave them inverted.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& p : mesh_->positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

void TerrainCollider::Fields(FieldVisitor& v) { ColliderFields(v); }

Bounds TerrainCollider::LocalBounds() const {
  if (!terrainData || !terrainData->valid()) return {};
  const float lo = terrainData->MinHeight(), hi = terrainData->MaxHeight();
  // The terrain starts at its local origin and extends towards positive X and Z; it is not
  // centred.
  return {glm::vec3(0.0f, lo, 0.0f), glm::vec3(terrainData->sizeX, hi, terrainData->sizeZ)};
}

// ---------------------------------------------------------------------------------------------
// Wheels

void WheelFrictionCurve::Fields(FieldVisitor& v) {
  v.Field("extremumSlip", extremumSlip);
  v.Field("extremumValue", extremumValue);
  v.Field("asymptoteSlip", asymptoteSlip);
  v.Field("asymptoteValue", asymptoteValue);
  v.Field("stiffness", stiffness);
}

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value;
  if (s <= extremumSlip) {
    value = extremumSlip > 0 ? extremumValue * (s / extremumSlip) : extremumValue;
  } else if (s < asymptoteSlip) {
    // The divisor is positive: this branch needs a slip above the extremum's and below the
    // asymptote's.
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * t;
  } else {
    value = asymptoteValue;
  }
  return std::max(0.0f, value * stiffness);
}

void JointSpring::Fields(FieldVisitor& v) {
  v.Field("spring", spring);
  v.Field("damper", damper);
  v.Field("targetPosition", targetPosition);
}

WheelCollider::WheelCollider(const WheelCollider& other)
    : Component(other),
      center(other.center),
      mass(other.mass),
      radius(other.radius),
      wheelDampingRate(other.wheelDampingRate),
      suspensionDistance(other.suspensionDistance),
      forceAppPointDistance(other.forceAppPointDistance),
      suspensionSpring(other.suspensionSpring),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle) {}

WheelCollider::~WheelCollider() {
  if (handle_.valid())
    if (PhysicsWorldImpl* w = World()) w->Unregister(*this);
}

void WheelCollider::Fields(FieldVisitor& v) {
  v.Field("center", center);
  v.Field("mass", mass);
  v.Field("radius", radius);
  v.Field("wheelDampingRate", wheelDampingRate);
  v.Field("suspensionDistance", suspensionDistance);
  v.Field("forceAppPointDistance", forceAppPointDistance);
  v.Field("suspensionSpring", suspensionSpring);
  v.Field("forwardFriction", forwardFriction);
  v.Field("sidewaysFriction", sidewaysFriction);
  v.Field("motorTorque", motorTorque);
  v.Field("brakeTorque", brakeTorque);
  v.Field("steerAngle", steerAngle);
}

void WheelCollider::StateFields(FieldVisitor& v) {
  float spin = rpm_;
  bool grounded = grounded_;
  v.Field("rpm", spin);
  v.Field("isGrounded", grounded);
}

void WheelCollider::OnEnable() {
  if (PhysicsWorldImpl* w = World()) w->Register(*this);
}
void WheelCollider::OnDisable() {
  if (PhysicsWorldImpl* w = World()) w->Unregister(*this);
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform& t = transform();
  const glm::quat rot = t.rotation();
  const glm::vec3 up = rot * glm::vec3(0, 1, 0);
  const glm::vec3 mount = t.position() + rot * center;
  const float travel = std::max(0.0f, suspensionDistance);
  // The wheel hangs below its mount by the travel not taken up: with a distance of 0.3 and
  // compression 0.1 it sits 0.2 down. Off the ground it hangs at full travel.
  position = mount - up * (travel - (grounded_ ? compression_ : 0.0f));
  // Read from right to left: spin about the axle, then steering about the up axis, then the
  // object's rotation. In another order the axle would not turn with the steering.
  rotation = rot * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
             glm::angleAxis(glm::radians(spinAngle_), glm::vec3(1, 0, 0));
}

// Leaves hit untouched when the wheel is off the ground.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  // The stored hit can outlast the collider it names, so the pointer is cleared once the life flag
  // reads false.
  if (hitColliderLife_ && !*hitColliderLife_) hit.collider = nullptr;
  return true;
}

// Walks up from this object on every call, with no cache, and returns the nearest Rigidbody or
// null.
Rigidbody* WheelCollider::attachedRigidbody() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

}  // namespace ml
