// Mudlark platform seam: physics.
//
// What it offers
//   Rigid bodies (`Rigidbody`), colliders (box, sphere, capsule, triangle mesh, heightfield
//   terrain), trigger volumes, collision callbacks, ray and line casts against a layer mask, and
//   raycast wheels (`WheelCollider`) with suspension, tyre friction, motor and brake torque.
//
// Who calls it
//   Game components add these components to objects and read or set them every frame. The
//   engine steps the world once per fixed step (0.02 s of game time), right after every
//   FixedUpdate, and then calls OnTriggerEnter/Stay/Exit and OnCollisionEnter on the components
//   of the objects involved (events are gathered during the step and delivered after it, so a
//   callback may destroy or hide anything).
//
// How bodies are made
//   A `Rigidbody` moves its object. Every enabled collider on that object or on its children
//   (down to the next object with its own Rigidbody) is a part of that body's shape. A collider
//   with no Rigidbody above it is static; moving its transform teleports it. Colliders marked
//   `isTrigger` never push anything; they report overlaps with colliders of other bodies, and a
//   trigger event needs a Rigidbody on at least one side (kinematic is fine), as usual.
//   Wheels are not shapes: each `WheelCollider` casts a ray down from its transform along the
//   body's up direction and pushes the body it belongs to.
//
// Triggers and callbacks
//   Enter is delivered in the step where the overlap starts, Stay in every step while it lasts
//   (including the first), Exit in the step after it ended. A fast body that crosses a thin
//   trigger within one step still gets Enter (that step) and Exit (the next). When a collider is
//   disabled or hidden while overlapping, the side that is still there gets Exit at the next
//   step; a destroyed collider ends its overlaps without Exit (there is nothing left to pass).
//   Callbacks go to enabled components of active objects: the collider's own object, and the
//   object of its Rigidbody when the collider sits on a child.
//
// Engine side: nothing moves unless a PhysicsWorld (engine/physics/physics_world.h) serves the
// runtime; the app makes one, and a test makes its own after its Runtime.
//
// Units: metres, kilograms, seconds, newtons; angles in degrees where a field says so.
// Layers: `GameObject::layer` (0..31); a layer mask has bit (1 << layer) set for each layer hit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/mesh.h"  // Bounds
#include "platform/scene.h"

namespace ml {

class Rigidbody;
class Collider;
class TerrainCollider;
struct HeightfieldData;

// Opaque slot in the physics world (index + generation), so game code never holds engine objects.
struct PhysicsHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = no slot yet
  bool valid() const { return generation != 0; }
};

// Layer masks (bits of GameObject::layer).
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int AllLayers = ~0;
// What a cast hits when no mask is given: everything but the "Ignore Raycast" layer.
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycast);
constexpr int MaskOf(int layer) { return 1 << layer; }
}  // namespace Layers

// How AddForce / AddTorque values are taken.
enum class ForceMode {
  Force,          // newtons, applied over the next step (mass-dependent)
  Acceleration,   // m/s², applied over the next step (mass-independent)
  Impulse,        // N·s, at once (mass-dependent)
  VelocityChange  // m/s, at once (mass-independent)
};

// Whether a cast may hit trigger colliders. Casts ignore triggers unless asked, so a camera
// occlusion test or a ground probe never stops at an invisible volume.
enum class QueryTriggers { Ignore, Collide };

// ---------------------------------------------------------------------------------------------
// Rigid body: mass, velocity and forces of one moving object.
class Rigidbody final : public Component {
  ML_COMPONENT(Rigidbody)
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass = 1.0f;          // kg (clamped to >= 0.0001)
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;       // moved by its transform / MovePosition only, pushes others
  bool detectCollisions = true;   // false: no contacts and no trigger events at all
  float maxAngularVelocity = 50;  // rad/s cap, keeps light bodies from spinning up without bound

  void Fields(FieldVisitor& v) override;
  void StateFields(FieldVisitor& v) override;  // velocity, angularVelocity
  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // World-space linear velocity (m/s) and angular velocity (rad/s).
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  // Velocity of the body at a world point (includes rotation).
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  // Centre of mass in the object's local space. Until set it follows the colliders' centre;
  // setting it pins it there (ResetCenterOfMass returns to the automatic one).
  glm::vec3 centerOfMass() const;
  void SetCenterOfMass(const glm::vec3& local);
  void ResetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

  // Kinematic bodies: move to this pose during the next step (others are pushed along).
  // On a dynamic body these teleport at the next step.
  void MovePosition(const glm::vec3& worldPosition);
  void MoveRotation(const glm::quat& worldRotation);

  void WakeUp();
  void Sleep();
  bool IsSleeping() const;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsHandle handle_;
  // State kept while no engine body exists yet (or to carry into a copy).
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 centerOfMass_{0.0f};
  bool centerOfMassSet_ = false;
  // Forces gathered until the next step: linear and angular impulse (N·s) and velocity changes.
  glm::vec3 pendingImpulse_{0.0f};
  glm::vec3 pendingAngularImpulse_{0.0f};
  glm::vec3 pendingForce_{0.0f};   // N, integrated over the step
  glm::vec3 pendingTorque_{0.0f};  // N·m, integrated over the step
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  glm::vec3 movePosition_{0.0f};
  glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool wakeRequested_ = false, sleepRequested_ = false;
};

// ---------------------------------------------------------------------------------------------
// Common base of every shape. `enabled()` / SetEnabled() switch it on and off.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger = false;
  float friction = 0.6f;    // Coulomb coefficient used with the other side's (product of roots)
  float bounciness = 0.0f;  // 0 = no bounce, 1 = full

  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The body this collider is a part of (its own object's or the nearest parent's), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds of the shape (from the engine after the first step; estimated before).
  Bounds bounds() const;
  // The nearest point of the shape to `worldPoint` (the point itself when inside); for
  // non-convex shapes (mesh, terrain) the bounds are used.
  glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;
  // Casts a ray against this collider only.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, struct RaycastHit& hit, float maxDistance) const;

 protected:
  void ColliderFields(FieldVisitor& v);
  // Local-space bounds of the shape before scale (used before the engine has built it).
  virtual Bounds LocalBounds() const = 0;
  // The shape changed (size, mesh, ...): rebuild it at the next step.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsHandle handle_;
  std::uint64_t shapeVersion_ = 1;  // bumped by MarkShapeDirty
  // attachedRigidbody as last found, good while the scene's structure stays as it was then
  // (trigger and collision callbacks ask for it every step).
  mutable Rigidbody* attached_ = nullptr;
  mutable std::uint64_t attachedStructure_ = ~std::uint64_t{0};
};

class BoxCollider final : public Collider {
  ML_COMPONENT(BoxCollider)
 public:
  glm::vec3 center{0.0f};  // local offset of the box centre
  glm::vec3 size{1.0f};    // full size in local units
  void Fields(FieldVisitor& v) override;
  void SetSize(const glm::vec3& s) {
    size = s;
    MarkShapeDirty();
  }

 protected:
  Bounds LocalBounds() const override { return {center - size * 0.5f, center + size * 0.5f}; }
};

class SphereCollider final : public Collider {
  ML_COMPONENT(SphereCollider)
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  void Fields(FieldVisitor& v) override;

 protected:
  Bounds LocalBounds() const override { return {center - glm::vec3(radius), center + glm::vec3(radius)}; }
};

class CapsuleCollider final : public Collider {
  ML_COMPONENT(CapsuleCollider)
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;  // full height including both caps
  Axis direction = Axis::Y;
  void Fields(FieldVisitor& v) override;

 protected:
  Bounds LocalBounds() const override;
};

// Triangle list for a mesh collider (positions in the object's local space).
struct CollisionMesh {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;  // three per triangle
};

// Static triangle mesh (or, with `convex`, its convex hull, which may also be dynamic).
class MeshCollider final : public Collider {
  ML_COMPONENT(MeshCollider)
 public:
  bool convex = false;
  void Fields(FieldVisitor& v) override;
  // Sets the triangles; out-of-range indices and degenerate triangles are dropped.
  void SetMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices);
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
  const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }

 protected:
  Bounds LocalBounds() const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
};

// Heightfield ground from terrain data (see terrain.h). The object's position is the terrain's
// corner; the field extends along +x and +z. Always static.
class TerrainCollider final : public Collider {
  ML_COMPONENT(TerrainCollider)
 public:
  std::shared_ptr<const HeightfieldData> terrainData;
  void Fields(FieldVisitor& v) override;
  void SetTerrainData(std::shared_ptr<const HeightfieldData> data) {
    terrainData = std::move(data);
    MarkShapeDirty();
  }

 protected:
  Bounds LocalBounds() const override;
};

// ---------------------------------------------------------------------------------------------
// Contacts and callbacks.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // points from the other collider towards this one
  float separation = 0.0f;             // negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter gets; everything refers to the *other* side. Pointers are valid for the
// duration of the callback.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other side's body, or nullptr when static
  Transform* transform = nullptr;
  glm::vec3 relativeVelocity{0.0f};  // other minus this at the first contact (m/s)
  glm::vec3 impulse{0.0f};           // total impulse of the contact this step (N·s)
  std::vector<ContactPoint> contacts;
  bool CompareTag(std::string_view t) const { return gameObject && gameObject->CompareTag(t); }
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

// ---------------------------------------------------------------------------------------------
// Raycast wheels.

// Tyre grip as a function of slip, as wheel colliders of this kind describe it: grip rises to
// `extremumValue` at `extremumSlip`, then falls to `asymptoteValue` at `asymptoteSlip` and stays.
// Slip is dimensionless (slip speed over road speed, with a small floor at very low speed).
// The values are coefficients of the normal load; `stiffness` scales the whole curve.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
  void Fields(FieldVisitor& v);
  float Evaluate(float slip) const;  // grip coefficient at |slip|
};

// The suspension: force = preload + spring × compression + damper × compression speed.
// The preload is just enough that the body's own weight never sinks a wheel past
// `targetPosition` of its travel: a light body rests at load / spring of compression, a heavy
// one at targetPosition.
struct JointSpring {
  float spring = 35000.0f;      // N/m
  float damper = 4500.0f;       // N·s/m
  float targetPosition = 0.5f;  // 0 fully extended .. 1 fully compressed
  void Fields(FieldVisitor& v);
};

// The ground under a wheel, from the last step.
struct WheelHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 forwardDir{0.0f, 0.0f, 1.0f};
  glm::vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
  float force = 0.0f;  // suspension load pushing the wheel onto the ground (N)
  // Slip speed over road speed (road speed floored at 1 m/s), as wheel colliders of this kind
  // report it: forward + when braking (tyre slower than the road), - when spinning up;
  // sideways + when the contact slides to the wheel's right.
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;  // what the wheel stands on (valid this frame)
};

// One wheel of a body: suspension along the body's -up from this object's position (+ center),
// a tyre of `radius`, spun by `motorTorque` and held back by `brakeTorque`; steering turns it
// about the suspension axis. Torques and steer angle are read at every step, so set them from
// Update or FixedUpdate. Moving this object's local position moves the wheel's mount.
class WheelCollider final : public Component {
  ML_COMPONENT(WheelCollider)
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider& other);
  ~WheelCollider() override;

  glm::vec3 center{0.0f};           // local offset of the mount
  float mass = 20.0f;               // kg of the wheel (sets its spin inertia)
  float radius = 0.5f;              // m
  float wheelDampingRate = 0.25f;   // N·m·s of spin damping
  float suspensionDistance = 0.3f;  // m of travel
  // Tyre forces act this far above the contact point along the suspension (m); raising it
  // towards the centre of mass lessens body roll in turns.
  float forceAppPointDistance = 0.0f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;  // N·m, + drives forward
  float brakeTorque = 0.0f;  // N·m, >= 0
  float steerAngle = 0.0f;   // degrees, + turns right (about the body's up)

  void Fields(FieldVisitor& v) override;
  void StateFields(FieldVisitor& v) override;  // rpm, isGrounded
  bool WantsFrameCalls() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Spin in revolutions per minute (+ rolling forward).
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // Compression of the suspension, 0 (fully extended) .. suspensionDistance (m).
  float compression() const { return compression_; }
  // Where the wheel centre is and how it is turned (steer and spin), for drawing it.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
  // The ground contact of the last step; false (hit untouched) when in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // The body this wheel pushes (its own object's or the nearest parent's), or nullptr.
  Rigidbody* attachedRigidbody() const;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;
  PhysicsHandle handle_;
  // Last step's state, written by the engine.
  float rpm_ = 0.0f;
  float spinAngle_ = 0.0f;        // degrees, for the pose
  float angularVelocity_ = 0.0f;  // rad/s
  bool grounded_ = false;
  float compression_ = 0.0f;
  WheelHit hit_;
  std::shared_ptr<bool> hitColliderLife_;
  glm::vec3 poseOffset_{0.0f};  // wheel centre in the body frame when last stepped
  bool posed_ = false;
};

// ---------------------------------------------------------------------------------------------
namespace Physics {
// First hit along the ray within maxDistance (direction need not be normalised).
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
             int layerMask = Layers::DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = 1e6f,
             int layerMask = Layers::DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = 1e6f,
                                   int layerMask = Layers::DefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);
// First hit on the segment start -> end.
bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
              int layerMask = Layers::DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
bool Linecast(const glm::vec3& start, const glm::vec3& end, int layerMask = Layers::DefaultRaycastLayers,
              QueryTriggers triggers = QueryTriggers::Ignore);
// Colliders whose shape overlaps the sphere.
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask = Layers::AllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);

glm::vec3 gravity();  // default (0, -9.81, 0)
void SetGravity(const glm::vec3& g);
}  // namespace Physics

}  // namespace ml
