// Animals that cross the road.
//
// An animal stands by the road with its `AnimalMove` switched off. When the vehicle reaches the
// animal's crossing, the mission triggers set its animator's "Run" and switch `AnimalMove` on, and
// it walks straight ahead until it bumps into its stop line (an object tagged "AnimalStop" on the
// far side of the road) and idles there, or until the vehicle hits it and it falls apart into
// loose body parts (`RagdollToggle`). Either way it is hidden 5 s of real time later.
#pragma once

#include <vector>

#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace ml {

class AnimalMove : public Component {
  ML_COMPONENT(AnimalMove)

 public:
  static constexpr float kWalkSpeed = 5.0f;    // units per second of game time
  static constexpr float kHideSeconds = 5.0f;  // real seconds from stopping to disappearing

  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  // The animal has stopped for good (at its line, or hit).
  bool isReached() const { return IsReached; }
  // It was hit and has gone loose.
  bool isDown() const { return down_; }

 private:
  void StopAtLine();
  void HitByVehicle();
  Routine HideLater();

  bool IsReached = false;
  bool down_ = false;
};

// Switches an animal between its animated body (one rigid body moved by the animation) and loose
// physics body parts.
class RagdollToggle : public Component {
  ML_COMPONENT(RagdollToggle)

 public:
  float explodedforce = 300.0f;  // N along the animal's facing, given to every part when it goes loose

  void Fields(FieldVisitor& v) override { v.Field("explodedforce", explodedforce); }
  void Awake() override;
  void Start() override;
  bool WantsFrameCalls() const override { return false; }

  // true: loose body parts; false: the animated body. The animator is switched off either way
  // (Start switches it back on for the animated body).
  void RagdollActive(bool active);

 protected:
  Ref<ml::Animator> Animator;                     // the object's animator
  std::vector<Ref<Collider>> ChildrenCollider;    // every collider of the object and its children
  std::vector<Ref<Rigidbody>> ChildrenRigidbody;  // every rigid body of the object and its children
};

// True when the collision's other side is tagged `tag`, on the collider's object or on the object
// of the body it belongs to (vehicles keep their colliders on child objects).
bool CollisionTagged(const Collision& collision, std::string_view tag);

}  // namespace ml
