// Mudlark platform seam: mesh deformation on impact.
//
// A `MeshDeformer` on a rigid body's object turns hard contacts into dents: every collision whose
// impact (the contact impulse over the body's mass, as a change of speed in m/s) is above
// `impactThreshold` pushes the vertices of the target's meshes near the contact point inwards
// and raises one deform event. The event carries the impact's structural damage: how much that
// impact hurt the structure, 0 (a graze) to 1 (a wreck), growing with the impact above the
// threshold. Listeners (for example the broken-window reaction) read `structuralDamage()` in the
// event.
//
// Meshes: every MeshRenderer on `target` and its children (the deformer's own object when
// `target` is empty). The first dent gives each renderer a copy of its mesh, so other objects
// that shared the mesh keep theirs. No vertex moves farther than `maxDeformation` from where it
// started. Units: metres, m/s, N·s.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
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

  Ref<GameObject> target;        // whose meshes are dented (empty: this object)
  float impactThreshold = 2.0f;  // m/s of speed change below which a contact is no impact
  float damagePerSpeed = 0.02f;  // structural damage per m/s above the threshold
  float deformRadius = 0.7f;     // m around the contact point in which vertices move
  float dentPerSpeed = 0.03f;    // m of dent at the contact point per m/s of impact
  float maxDeformation = 0.3f;   // m, the farthest any vertex moves from where it started
  float mass = 0.0f;             // kg used when the object has no Rigidbody (0: 1000)

  void Fields(FieldVisitor& v) override;
  void OnCollisionEnter(const Collision& collision) override;

  // Structural damage of the latest impact (0 before the first), and of all impacts together.
  float structuralDamage() const { return damage_; }
  float totalDamage() const { return totalDamage_; }
  int impactCount() const { return impacts_; }

  // Subscribes to the deform event; the id removes it again. Listeners run in subscription order.
  int AddDeformListener(DeformListener listener);
  void RemoveDeformListener(int id);
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // An impact at a world point: `worldImpulse` is the impulse the other side gave this body (N·s,
  // pointing into it). Dents and raises the event when it is above the threshold; returns whether
  // it counted. Collisions come here; tests and scripted hits may call it directly.
  bool Impact(const glm::vec3& worldPoint, const glm::vec3& worldImpulse);

 private:
  struct Dented {
    Ref<Component> renderer;          // the MeshRenderer (kept as a Component so this header
                                      // needs no renderer types)
    std::shared_ptr<Mesh> mesh;       // our own copy
    std::vector<glm::vec3> original;  // positions before the first dent
  };
  float BodyMass() const;
  void Dent(const glm::vec3& worldPoint, const glm::vec3& worldDirection, float depth);
  Dented* OwnMesh(MeshRenderer& renderer);

  std::vector<std::pair<int, DeformListener>> listeners_;
  int nextListenerId_ = 1;
  std::vector<Dented> dented_;
  float damage_ = 0.0f;
  float totalDamage_ = 0.0f;
  int impacts_ = 0;
};

}  // namespace ml
