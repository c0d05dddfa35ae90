// The Bullet side of the physics world. Engine-internal: only src/engine/physics includes it.
//
// Records mirror the scene's physics components. A component registers when it is enabled
// (OnEnable) and unregisters when disabled, hidden or destroyed (OnDisable); Bullet objects are
// made lazily at the next step (or query) from whatever is registered then. Records live in
// slot arrays with generations, so a component's PhysicsHandle can be checked cheaply and a
// stale handle never reaches a reused slot. Everything is walked in slot order, which keeps
// headless runs repeatable.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pose_watch.h"
#include "engine/physics/terrain_cull.h"
#include "engine/physics/trigger_pairs.h"
#include "platform/physics.h"

namespace ml {

// Kinds kept in btCollisionObject::getUserIndex(), read by the pair filter and the queries.
enum ObjectFlags : int {
  kFlagDynamic = 1,
  kFlagKinematic = 2,
  kFlagStatic = 4,
  kFlagTrigger = 8,
  kFlagNoContact = 16,  // detectCollisions off, or a body with no solid shape
};
// getUserIndex2(): which record owns the object.
enum class OwnerKind : int { Body = 1, Collider = 2 };
inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

struct ColliderRecord {
  // What the step reads of every static collider and trigger, together at the front.
  Collider* collider = nullptr;
  bool live = false;
  bool builtTrigger = false;
  bool asTrigger = false;           // the role it was filed under (isTrigger when resolved)
  std::uint32_t owner = kNoRecord;  // body record when part of (or riding with) a body
  std::uint64_t builtVersion = 0;   // the shape was built at this shape version
  // A static collider or a trigger has its own collision object.
  std::unique_ptr<btCollisionObject> object;
  // Its object's transform in the world's PoseWatch, and the version it was last placed at:
  // while the version stays, so does the world pose, and placing it again is skipped.
  std::uint32_t watchEntry = 0;
  std::uint32_t watchEpoch = 0;  // 0: not watched yet
  std::uint64_t placedVersion = 0;

  std::shared_ptr<bool> life;
  std::uint32_t generation = 0;

  // The shape, built with the object's scale baked in.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::vector<float> heights;                         // metres, for the heightfield
  std::unique_ptr<TerrainHeightBlocks> heightBlocks;  // quick clearance test above it
  glm::vec3 builtScale{0.0f};
  Pose shapeOffset;  // the shape in the collider object's (unscaled) frame

  Pose lastPose;  // collider object's pose when last placed
  // A volume riding on a body: the fixed colliders it overlapped at its last full test, and when
  // that was (its placed version, and the world's static epoch then).
  std::vector<std::uint32_t> staticPartners;
  std::uint64_t queriedVersion = 0;
  std::uint64_t queriedStaticEpoch = 0;
  // A volume riding on a moving body: the fixed objects whose boxes met its box grown by a margin,
  // at the world's static epoch then. While its box stays inside the grown one and nothing fixed
  // changed, these are all the fixed things it can meet, and the broadphase need not be asked.
  std::vector<const btCollisionObject*> nearby;
  btVector3 nearbyMin{0, 0, 0}, nearbyMax{0, 0, 0};
  std::uint64_t nearbyStaticEpoch = 0;
  int childIndex = -1;  // index in the owner's compound (solid parts)
  Pose relative;        // collider object's pose in the body object's frame
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  std::shared_ptr<bool> life;
  std::uint32_t generation = 0;
  bool live = false;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // stands in when the body has no solid shape
  std::unique_ptr<btRigidBody> body;
  std::vector<std::uint32_t> parts;     // solid collider records, in compound order
  std::vector<std::uint32_t> triggers;  // trigger collider records riding with the body
  std::vector<std::uint32_t> wheels;    // wheel records
  bool dirty = true;                    // parts, mass or centre of mass changed: rebuild the compound

  glm::vec3 com{0.0f};  // centre of mass in the object's frame (unscaled)
  float appliedMass = -1.0f;
  bool appliedKinematic = false;
  bool appliedDetect = true;
  float appliedDrag = -1.0f, appliedAngularDrag = -1.0f;

  Pose written;  // object pose we wrote last, to tell a teleport from our own write
  bool hasWritten = false;
  Pose previous, current;  // object poses of the last two steps, for drawing between them
  glm::vec3 comBeforeStep{0.0f};
  bool sweptValid = false;       // the body moved continuously this step (no teleport)
  bool hasSolid = false;         // at least one solid collider shapes it
  Pose kinematicTarget;          // where a kinematic body goes this step
  bool kinematicPlaced = false;  // Bullet's body stands at kinematicTarget (cleared by a rebuild)
  bool kinematicMoved = false;   // by MovePosition/MoveRotation (written back to the transform)
};

struct WheelRecord {
  WheelCollider* wheel = nullptr;
  std::shared_ptr<bool> life;
  std::uint32_t generation = 0;
  bool live = false;
  std::uint32_t owner = kNoRecord;
};

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(Runtime& runtime);
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // Registration (from the components' OnEnable / OnDisable).
  void Register(Rigidbody& rb);
  void Register(Collider& c);
  void Register(WheelCollider& w);
  void Unregister(Rigidbody& rb);
  void Unregister(Collider& c);
  void Unregister(WheelCollider& w);
  void MarkBodyDirty(const Rigidbody& rb);

  // Makes Bullet objects for everything registered and places them (before a step or a cast).
  void Prepare(bool syncTransforms);
  void Step(float dt);

  BodyRecord* Body(const PhysicsHandle& h);
  ColliderRecord* ColliderRec(const PhysicsHandle& h);
  WheelRecord* Wheel(const PhysicsHandle& h);
  const BodyRecord* Body(const PhysicsHandle& h) const;
  const ColliderRecord* ColliderRec(const PhysicsHandle& h) const;

  // Queries.
  bool RayClosest(const glm::vec3& from, const glm::vec3& to, int layerMask, QueryTriggers triggers, RaycastHit& hit);
  std::vector<RaycastHit> RayAll(const glm::vec3& from, const glm::vec3& to, int layerMask, QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask, QueryTriggers triggers);
  bool RayAgainst(const Collider& c, const glm::vec3& from, const glm::vec3& to, RaycastHit& hit);
  Bounds ColliderBounds(const Collider& c);

  // Which collider a hit on `object` (with compound child `childIndex`) means.
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
  std::uint32_t ColliderIndexOf(const btCollisionObject* object, int childIndex) const;

  // Drawing.
  bool InterpolatedObjectPose(const GameObject& object, Pose& pose) const;
  const BodyRecord* BodyOfObject(const GameObject& object) const;

  std::uint64_t StateHash() const;
  int liveBodies() const;
  int liveColliders() const;
  std::int64_t steps() const { return steps_; }
  std::int64_t bodyBuilds() const { return bodyBuilds_; }
  float interpolationAlpha() const;

  void SetGravity(const glm::vec3& g) { gravity_ = g; }
  glm::vec3 gravity() const { return gravity_; }

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  Runtime& runtime() { return runtime_; }
  std::vector<std::unique_ptr<ColliderRecord>>& colliders() { return colliders_; }
  std::vector<std::unique_ptr<BodyRecord>>& bodies() { return bodies_; }
  std::vector<std::unique_ptr<WheelRecord>>& wheels() { return wheels_; }

 private:
  template <class R>
  std::uint32_t Allocate(std::vector<std::unique_ptr<R>>& slots, std::vector<std::uint32_t>& free);

  // Structure and building (world_build.cpp).
  void ResolveOwners();
  bool PartRoleChanged() const;  // a body's part turned into a trigger since the owners
  // Places every static collider and trigger; false, stopping, at one whose trigger role changed.
  bool PlaceAllStandalone(bool sync);
  std::uint32_t FindBodyFor(const GameObject& g) const;
  void ConfigureBody(BodyRecord& b, bool force);
  void RebuildBody(std::uint32_t index);
  void RemoveBulletBody(BodyRecord& b);
  void RemoveColliderObject(ColliderRecord& c);
  void DetachFromOwner(std::uint32_t colliderIndex);
  // (Re)builds the shape when its settings or scale changed; true when it did.
  bool EnsureColliderShape(ColliderRecord& c, const glm::vec3& scale);
  void PlaceStandalone(ColliderRecord& c, bool force);
  // Where the body's object is before the step; read once and handed to the two below (neither
  // moves the object).
  Pose BodyObjectPose(const BodyRecord& b) const;
  void ApplyBodySettings(BodyRecord& b, const Pose& objPose);
  void SyncBodyIn(BodyRecord& b, Pose objPose, float dt);
  // A kinematic body that stays where Bullet has it this step and can touch nothing.
  bool RestsKinematic(const BodyRecord& b, const Pose& target) const;
  void UpdateCompoundChildren(BodyRecord& b, const Pose& objPose);
  void WriteBodyOut(BodyRecord& b);
  void PlaceRidingTriggers(BodyRecord& b);
  void ApplyPendingForces(BodyRecord& b, float dt);
  void ApplyGravity(BodyRecord& b, float dt);

  // Wheels (wheel_step.cpp).
  void StepWheels(BodyRecord& b, float dt);

  // Events (world_events.cpp).
  void GatherTriggerPairs(std::vector<TriggerPairs::Pair>& out);
  void GatherSweptTriggerPairs(std::vector<TriggerPairs::Pair>& out);
  void GatherCollisions();
  void DispatchEvents();

  Runtime& runtime_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<WheelRecord>> wheels_;
  std::vector<std::uint32_t> freeBodies_, freeColliders_, freeWheels_;
  std::unordered_map<const GameObject*, std::uint32_t> bodyByObject_;  // lookups only, never walked
  std::uint32_t nextGeneration_ = 1;
  bool structureDirty_ = true;
  // Made again with the owners (ResolveOwners), so the step walks only what it needs: the
  // colliders with their own collision object (static ones and triggers), and the triggers.
  std::vector<std::uint32_t> standalone_, triggerList_;
  PoseWatch poseWatch_;
  // Goes up whenever a fixed collider or trigger is made, moved, reshaped or removed, or owners
  // change: what a still volume found among fixed things holds while it stays.
  std::uint64_t staticEpoch_ = 1;

  TriggerPairs triggerPairs_;
  struct ContactKey {
    std::uint32_t a, ga, b, gb;  // collider index and generation, a < b
    auto operator<=>(const ContactKey&) const = default;
  };
  std::vector<ContactKey> touching_, touchingNext_;
  // This step's touching pairs, found in Bullet's manifolds. Kept from step to step with their
  // contact lists, so finding them allocates nothing once they have grown.
  struct FoundContact {
    ContactKey key;
    std::vector<ContactPoint> contacts;  // as seen from key.a
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
  };
  std::vector<FoundContact> found_;
  struct PendingCollision {
    Collider* self;
    std::shared_ptr<bool> selfLife;
    std::shared_ptr<bool> otherLife;
    Collision collision;
  };
  std::vector<PendingCollision> collisionEvents_;
  std::vector<TriggerPairs::Pair> pendingPairs_;  // this step's overlaps, turned into events

  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::int64_t steps_ = 0;
  std::int64_t bodyBuilds_ = 0;
  double stepClock_ = 0.0;  // game time that the steps have covered
};

}  // namespace ml
