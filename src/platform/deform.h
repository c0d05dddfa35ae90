// Mudlark platform seam: mesh deformation on impact.
//
// A `MeshDeformer` on a rigid body's object turns hard knocks into dents. The strength of a knock
// is its jolt: how much the body's velocity changed in the physics step of a new contact (or in
// the step before, when the solver parted the two before the contact was recorded), beyond what
// gravity gave it, in m/s. Two kinds of knock:
//  - a contact with anything but the ground counts with the whole jolt, against
//    `impactThreshold`: a crash into a rock, a tree, a wall;
//  - a contact with the ground (objects tagged `groundTag`), and a jolt that no new contact
//    explains (the body's wheels hitting their bump stops), count with the upward part of the
//    jolt only, against `groundImpactThreshold`: a landing. Whatever the ground does to the
//    body's horizontal speed is friction, not a blow; a vehicle built to land takes a jump on its
//    wheels and breaks only in a fall.
// A knock above its threshold pushes the vertices of the target's meshes near the contact point
// inwards (a landing on the wheels dents nothing) and raises one deform event. The event carries
// the knock's structural damage: how much it hurt the structure, 0 (a graze) to 1 (a wreck),
// growing with the jolt above the threshold. Listeners (for example the broken-window reaction)
// read `structuralDamage()` in the event. A step in which the body was placed rather than moved
// (a respawn, a teleport) is no knock.
//
// Without a rigid body on the object, a contact's jolt is its impulse over `mass`.
//
// Meshes: every MeshRenderer on `target` and its children (the deformer's own object when
// `target` is empty). The first dent gives each renderer a copy of its mesh, so other objects
// that shared the mesh keep theirs. No vertex moves farther than `maxDeformation` from where it
// started. Units: metres, m/s, N·s.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ml {

class Mesh;
class MeshRenderer;
struct Collision;

class MeshDeformer : public Component {
  ML_COMPONENT(MeshDeformer)

 public:
  using DeformListener = std::function<void(MeshDeformer&)>;

  MeshDeformer() = default;
  // A spawned copy keeps the settings; it has no listeners and dents its own meshes.
  MeshDeformer(const MeshDeformer& other);

  Ref<GameObject> target;              // whose meshes are dented (empty: this object)
  float impactThreshold = 2.0f;        // m/s of jolt below which a contact is no knock
  std::string groundTag;               // contacts with objects of this tag are landings (empty: none)
  float groundImpactThreshold = 2.0f;  // m/s of upward jolt below which a landing is no knock
  float damagePerSpeed = 0.02f;        // structural damage per m/s above the threshold
  float deformRadius = 0.7f;           // m around the contact point in which vertices move
  float dentPerSpeed = 0.03f;          // m of dent at the contact point per m/s of impact
  float maxDeformation = 0.3f;         // m, the farthest any vertex moves from where it started
  float mass = 0.0f;                   // kg used when the object has no Rigidbody (0: 1000)

  void Fields(FieldVisitor& v) override;
  void OnCollisionEnter(const Collision& collision) override;
  void FixedUpdate() override;

  // Structural damage of the latest impact (0 before the first), and of all impacts together.
  float structuralDamage() const { return damage_; }
  float totalDamage() const { return totalDamage_; }
  int impactCount() const { return impacts_; }

  // Subscribes to the deform event; the id removes it again. Listeners run in subscription order.
  int AddDeformListener(DeformListener listener);
  void RemoveDeformListener(int id);
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // An impact at a world point: `worldImpulse` is the impulse the other side gave this body (N·s,
  // pointing into it); its jolt is the impulse over the body's mass, against `impactThreshold`.
  // Dents and raises the event when it is above the threshold; returns whether it counted. Tests
  // and scripted hits call it directly.
  bool Impact(const glm::vec3& worldPoint, const glm::vec3& worldImpulse);

 private:
  struct Dented {
    Ref<Component> renderer;          // the MeshRenderer (kept as a Component so this header
                                      // needs no renderer types)
    std::shared_ptr<Mesh> mesh;       // our own copy
    std::vector<glm::vec3> original;  // positions before the first dent
  };
  // What the physics steps did to the body's velocity, for the jolts.
  struct StepJolt {
    glm::vec3 jolt{0.0f};  // m/s beyond gravity
    bool spent = true;     // a knock already used it, or it is not a knock (placed, no body)
  };
  float BodyMass() const;
  StepJolt CurrentStepJolt() const;
  // Raises the knock when `speed` is above `threshold`; dents at `worldPoint` (pushing along
  // `worldDirection`) when `dent` is set.
  bool Knock(float speed, float threshold, bool dent, const glm::vec3& worldPoint, const glm::vec3& worldDirection);
  void Dent(const glm::vec3& worldPoint, const glm::vec3& worldDirection, float depth);
  Dented* OwnMesh(MeshRenderer& renderer);

  std::vector<std::pair<int, DeformListener>> listeners_;
  int nextListenerId_ = 1;
  std::vector<Dented> dented_;
  float damage_ = 0.0f;
  float totalDamage_ = 0.0f;
  int impacts_ = 0;
  bool tracking_ = false;              // the fields below hold a step start
  glm::vec3 stepStartVelocity_{0.0f};  // at the last fixed update, before its physics step
  glm::vec3 stepStartPosition_{0.0f};
  bool currentSpent_ = false;  // a contact of the current step used its jolt
  StepJolt previous_;          // the step before the current one
};

}  // namespace ml
