// The physics world: Bullet 3 behind platform/physics.h.
//
// One PhysicsWorld serves one Runtime. Create it right after the Runtime (the app's loop does;
// a test writes `ml::Runtime rt; ml::PhysicsWorld physics;`) and it joins the runtime's frame:
// every fixed step (0.02 s game time, after all FixedUpdates) it
//   1. makes Bullet objects for newly enabled colliders, bodies and wheels, and places static
//      colliders and kinematic bodies where their transforms are,
//   2. applies gravity, queued forces and the wheels (suspension, tyres, motor, brakes),
//   3. steps Bullet once (one internal step of exactly dt: the runtime's accumulator is the
//      only clock),
//   4. writes dynamic bodies back into their transforms,
//   5. works out trigger overlaps (including bodies that crossed a thin trigger within the step)
//      and new contacts, and only then calls OnTriggerExit/Enter/Stay and OnCollisionEnter.
// Nothing here reads the wall clock or uses threads, so the same inputs give the same results.
//
// Drawing: dynamic bodies are drawn between their last two steps (RenderMatrix), so motion looks
// smooth when the frame rate and the 50 Hz step disagree. Game code sees the stepped transform.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/scene/runtime.h"
#include "platform/physics.h"

namespace ml {

class PhysicsWorldImpl;

class PhysicsWorld final : public RuntimeSystem {
 public:
  explicit PhysicsWorld(Runtime& runtime = Runtime::Current());
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world that components register with (the latest one created), or nullptr.
  static PhysicsWorld* Current();

  void FixedStep(float dt) override;
  void SceneSwitched(Scene& scene) override;

  // World matrix to draw `t` with: for a dynamic body (or anything riding on one) the pose
  // between the last two steps by how far game time has moved past the last step; otherwise
  // t.localToWorldMatrix().
  glm::mat4 RenderMatrix(const Transform& t) const;
  // The same as a pose (scale not included); false when `t` does not ride on a dynamic body.
  bool RenderPose(const Transform& t, glm::vec3& position, glm::quat& rotation) const;

  // One number for the whole simulated state: every body's pose, velocities and sleep, every
  // wheel's spin and suspension, and the steps taken (state_hash.cpp). Equal inputs give equal
  // hashes on every run and machine; `print hash` shows it.
  std::uint64_t StateHash() const;
  int bodyCount() const;
  int colliderCount() const;
  std::int64_t stepCount() const;
  // How many times a body has been (re)built since the world was made: once when it first
  // steps, and again when a part is added or removed, its mass, shape or centre of mass changed.
  std::int64_t bodyBuilds() const;

  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  Runtime& runtime_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
  PhysicsWorld* previous_ = nullptr;
};

}  // namespace ml
